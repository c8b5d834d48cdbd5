#ifndef RECORDTABLE_H
#define RECORDTABLE_H

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class QTableView;

// A read-only table of device records kept raw, newest at the top: texts are
// made for the rows on screen or being exported, in the language now loaded.
// A subclass holds the rows and says what a cell shows.
class RecordTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Titles = QStringList (*)();

    RecordTable(Titles titles, int columns, QObject *parent = nullptr);

    // Read-only, no vertical header, no keyboard focus, scrolled per pixel; the
    // column header measured in its own font (PlainHeader).
    void attach(QTableView *view);
    // Titles and cell texts in the language now loaded.
    void refLanguage();

    // Text of a cell; empty outside the table.
    virtual QString cellText(int row, int column) const = 0;
    // The cell texts of a row, in column order.
    QStringList rowCells(int row) const;
    // Every cell of a row followed by ",", then "\n": a line of a table export.
    QString rowData(int row) const;
    // Every row's cells, newest first: what a table export writes.
    QList<QStringList> allRows() const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Titles titles;
    int columns;
    QStringList header;
};

#endif
