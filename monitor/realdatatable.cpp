#include "realdatatable.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <cstring>

#include "csvtableexport.h"
#include "text_tables.h"

static_assert(RealDataTable::kColumnCount == LiveRecordText::kLastColumn + 1, "real-data columns");

RealDataTable::RealDataTable(QObject *parent)
    : QAbstractTableModel(parent), header(headTabRealJTZW())
{
}

void RealDataTable::attach(QTableView *tableView)
{
    view = tableView;
    view->setModel(this);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->setFocusPolicy(Qt::NoFocus);
    fitColumns();
}

// Every column as wide as its title and the widest value it can show; the
// coded columns as wide as their longest single name.
void RealDataTable::fitColumns()
{
    if (!view)
        return;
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
    const QFontMetrics metrics(view->font());
    const int padding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
    QHeaderView *heads = view->horizontalHeader();
    heads->ensurePolished();
    for (int column = 0; column < kColumnCount; ++column) {
        int width = heads->sectionSizeHint(column);
        for (const LiveRecordRow &sample : qAsConst(samples)) {
            const QString text = column == 0 ? QStringLiteral("999999")
                                             : LiveRecordText::cell(sample, column, LiveRecordText::Layout::Table);
            width = qMax(width, metrics.horizontalAdvance(text) + padding);
        }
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
    header = headTabRealJTZW();
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    fitColumns();
    if (!rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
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

QStringList RealDataTable::rowCells(int row) const
{
    QStringList cells;
    for (int column = 0; column < kColumnCount; ++column)
        cells << cellText(row, column);
    return cells;
}

QString RealDataTable::rowData(int row) const
{
    return CsvTableExport::rowText(rowCells(row));
}

int RealDataTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int RealDataTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant RealDataTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

QVariant RealDataTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return header.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
