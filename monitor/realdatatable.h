#ifndef REALDATATABLE_H
#define REALDATATABLE_H

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>
#include <cstdint>
#include <deque>

#include "bms_records.h"
#include "liverecordtext.h"

class QTableView;

// The rows of the real-data table of the real-time page: one row per reply,
// newest at the top, 51 columns of live values with coded texts for the
// protection, alarm, switch and signal words. Row numbers count the rows added
// since the last clear. Texts follow the current language.
class RealDataTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 51;
    // A day at one reply a second; beyond it the oldest row goes.
    static constexpr int kMaxRows = 24 * 60 * 60;

    explicit RealDataTable(QObject *parent = nullptr);

    // Shows the table in `view` the way the page's table behaves: read-only,
    // no vertical header, no keyboard focus, scrolled per pixel.
    void attach(QTableView *view);

    // Adds the reply held in `info` of the BMS with the 0-based address index
    // `addr` at the top.
    void addRow(const BmsBasicInfo &info, int addr, const QDateTime &time = QDateTime::currentDateTime());
    void clear();
    // Header and coded texts in the language now loaded; the attached view's
    // columns are widened to show them whole.
    void refLanguage();

    // Text of a cell; empty outside the table.
    QString cellText(int row, int column) const;
    // The cell texts of a row, in column order.
    QStringList rowCells(int row) const;
    // Every cell of a row followed by ",", then "\n": a line of a table export.
    QString rowData(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const LiveRecordRow &rowAt(int row) const;
    void fitColumns();

    std::deque<LiveRecordRow> rows;
    // Rows dropped at the bottom since the last clear: the numbers go on.
    int dropped = 0;  // oldest first; view row r is rows[size - 1 - r]
    QStringList header;
    QTableView *view = nullptr;
};

#endif
