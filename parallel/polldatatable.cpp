/*
 * Stores replies in arrival order and shows them reversed, building a cell's text only when it is
 * asked for; column 0 is numbered here and columns 1 to 36 come from SlaveDataText::cell().
 */
#include "parallel/polldatatable.h"

#include "core/text_tables.h"
#include "parallel/slavedatatext.h"

static_assert(PollDataTable::kColumnCount == SlaveDataText::kCellCount + 1, "parallel-data columns");

PollDataTable::PollDataTable(QObject *parent)
    : RecordTable(headTabPollJTZW, kColumnCount, parent)
{
}

void PollDataTable::addRow(const SlaveInfo &info, const QDateTime &time)
{
    beginInsertRows(QModelIndex(), 0, 0);
    rows.push_back({time.toSecsSinceEpoch(), info});
    endInsertRows();
}

void PollDataTable::clear()
{
    beginResetModel();
    // Swapping with an empty temporary releases the memory, which clear() need not do.
    std::deque<Row>().swap(rows);
    endResetModel();
}

QString PollDataTable::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount)
        return QString();
    if (column == 0)
        return QString::number(rowCount() - row);
    // With 5 rows, view row 0 reads rows[4] and is numbered 5.
    const Row &r = rows[rows.size() - 1 - size_t(row)];
    const int field = column - 1;
    const QDateTime time = field == 0 ? QDateTime::fromSecsSinceEpoch(r.time) : QDateTime();
    return SlaveDataText::cell(r.info, r.info.busAddr, time, field);
}

int PollDataTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}
