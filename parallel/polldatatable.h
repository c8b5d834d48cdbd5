#ifndef POLLDATATABLE_H
#define POLLDATATABLE_H

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>
#include <deque>

#include "bms_records.h"

class QTableView;

// The parallel-data table of the parallel test page: one row per slave reply,
// newest at the top, 37 columns (row number, time, the replying unit's bus
// address and the reply's values). Rows keep the raw reply, so a day of
// polling stays small; texts are made for the rows shown or exported, in the
// language now loaded. Row numbers count the rows added since the last clear.
class PollDataTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 37;

    explicit PollDataTable(QObject *parent = nullptr);

    // Read-only, no vertical header, no keyboard focus, scrolled per pixel.
    void attach(QTableView *view);

    // Adds the reply `info` (its busAddr names the unit) at the top.
    void addRow(const SlaveInfo &info, const QDateTime &time = QDateTime::currentDateTime());
    void clear();
    void refLanguage();

    // Text of a cell; empty outside the table.
    QString cellText(int row, int column) const;
    QStringList rowCells(int row) const;
    // Every cell of a row followed by ",", then "\n".
    QString rowData(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        qint64 time;  // seconds since the epoch
        SlaveInfo info;
    };

    std::deque<Row> rows;  // oldest first; view row r is rows[size - 1 - r]
    QStringList header;
};

#endif
