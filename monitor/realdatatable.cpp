#include "monitor/realdatatable.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <cstring>

#include "core/text_tables.h"

static_assert(RealDataTable::kColumnCount == LiveRecordText::kLastColumn + 1, "real-data columns");

RealDataTable::RealDataTable(QObject *parent)
    : RecordTable(headTabRealJTZW, kColumnCount, parent)
{
}

void RealDataTable::attach(QTableView *tableView)
{
    RecordTable::attach(tableView);
    view = tableView;
    // Measured now, before the window is shown: widths set on the first paint
    // would lay out and draw the whole window a second time.
    fitColumns();
}

// Every column as wide as its title and the widest value it can show; the
// coded columns as wide as their longest single name, and as the names of
// every row held.
void RealDataTable::fitColumns()
{
    QList<LiveRecordRow> samples;
    for (const int byte : {0x00, 0xFF, 0x7F, 0x80}) {
        BmsBasicInfo record;
        std::memset(&record, byte, sizeof(record));
        record.protectBits[0] = record.protectBits[1] = 0;
        record.alarmBits[0] = record.alarmBits[1] = 0;
        record.mosBits = record.signalBits = 0;
        samples << LiveRecordText::row(record, 63, QDateTime::currentDateTime());
    }
    for (int bit = 0; bit < 32; ++bit) {
        LiveRecordRow single = samples.first();
        single.protectBits = single.alarmBits = 1u << bit;
        single.mosBits = single.signalBits = uint16_t(1u << (bit % 16));
        samples << single;
    }
    QHeaderView *heads = view->horizontalHeader();
    view->ensurePolished();
    widths.clear();
    for (int column = 0; column < kColumnCount; ++column) {
        int width = heads->sectionSizeHint(column);
        for (const LiveRecordRow &sample : qAsConst(samples)) {
            const QString text = column == 0 ? QStringLiteral("999999")
                                             : LiveRecordText::cell(sample, column, LiveRecordText::Layout::Table);
            width = qMax(width, cellWidth(text));
        }
        heads->resizeSection(column, width);
    }
    measuredCodes.clear();
    for (const LiveRecordRow &row : rows)
        widenFor(row);
}

// The samples and the rows of a day repeat their texts: each is measured once
// in the language in use.
int RealDataTable::cellWidth(const QString &text)
{
    auto known = widths.constFind(text);
    if (known != widths.constEnd())
        return *known;
    const int padding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
    return *widths.insert(text, view->fontMetrics().horizontalAdvance(text) + padding);
}

// A cell may name several protections or alarms at once: its column widens
// to show them all. Rows of a day mostly repeat their codes, and the other
// columns are as wide as their widest value already: each set of codes is
// measured once.
void RealDataTable::widenFor(const LiveRecordRow &row)
{
    if (!measuredCodes.insert({row.protectBits, row.alarmBits, row.mosBits, row.signalBits, row.packState}).second)
        return;
    QHeaderView *heads = view->horizontalHeader();
    for (int column = LiveRecordText::kFirstColumn; column <= LiveRecordText::kLastColumn; ++column) {
        const int width = cellWidth(LiveRecordText::cell(row, column, LiveRecordText::Layout::Table));
        if (width > heads->sectionSize(column))
            heads->resizeSection(column, width);
    }
}

void RealDataTable::addRow(const BmsBasicInfo &info, int addr, const QDateTime &time)
{
    if (rowCount() >= kMaxRows) {
        beginRemoveRows(QModelIndex(), rowCount() - 1, rowCount() - 1);
        rows.pop_front();
        ++dropped;
        endRemoveRows();
    }
    beginInsertRows(QModelIndex(), 0, 0);
    rows.push_back(LiveRecordText::row(info, addr, time));
    endInsertRows();
    if (view)
        widenFor(rows.back());
}

void RealDataTable::clear()
{
    beginResetModel();
    std::deque<LiveRecordRow>().swap(rows);
    dropped = 0;
    endResetModel();
}

void RealDataTable::refLanguage()
{
    RecordTable::refLanguage();
    if (view)
        fitColumns();
}

const LiveRecordRow &RealDataTable::rowAt(int row) const
{
    return rows[rows.size() - 1 - size_t(row)];
}

QString RealDataTable::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount)
        return QString();
    if (column == 0)
        return QString::number(dropped + rowCount() - row);
    return LiveRecordText::cell(rowAt(row), column, LiveRecordText::Layout::Table);
}

int RealDataTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

