#ifndef POLLDATATABLE_H
#define POLLDATATABLE_H

#include <QDateTime>
#include <deque>

#include "protocol/bms_records.h"
#include "widgets/recordtable.h"

// The parallel-data table of the parallel test page: one row per slave reply,
// newest at the top, 37 columns (row number, time, the replying unit's bus
// address and the reply's values). Rows keep the raw reply, so a day of
// polling stays small. Row numbers count the rows added since the last clear.
class PollDataTable : public RecordTable
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 37;

    explicit PollDataTable(QObject *parent = nullptr);

    // Adds the reply `info` (its busAddr names the unit) at the top.
    void addRow(const SlaveInfo &info, const QDateTime &time = QDateTime::currentDateTime());
    void clear();

    QString cellText(int row, int column) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;

private:
    struct Row {
        qint64 time;  // seconds since the epoch
        SlaveInfo info;
    };

    std::deque<Row> rows;  // oldest first; view row r is rows[size - 1 - r]
};

#endif
