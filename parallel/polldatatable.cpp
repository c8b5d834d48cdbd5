#include "polldatatable.h"

#include <QHeaderView>
#include <QTableView>

#include "csvtableexport.h"
#include "slavedatatext.h"
#include "text_tables.h"

static_assert(PollDataTable::kColumnCount == SlaveDataText::kCellCount + 1, "parallel-data columns");

PollDataTable::PollDataTable(QObject *parent)
    : QAbstractTableModel(parent), header(headTabPollJTZW())
{
}

void PollDataTable::attach(QTableView *view)
{
    view->setModel(this);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->setFocusPolicy(Qt::NoFocus);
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
    std::deque<Row>().swap(rows);
    endResetModel();
}

void PollDataTable::refLanguage()
{
    header = headTabPollJTZW();
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    if (!rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

QString PollDataTable::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount)
        return QString();
    if (column == 0)
        return QString::number(rowCount() - row);
    const Row &r = rows[rows.size() - 1 - size_t(row)];
    const int field = column - 1;
    const QDateTime time = field == 0 ? QDateTime::fromSecsSinceEpoch(r.time) : QDateTime();
    return SlaveDataText::cell(r.info, r.info.busAddr, time, field);
}

QStringList PollDataTable::rowCells(int row) const
{
    QStringList cells;
    for (int column = 0; column < kColumnCount; ++column)
        cells << cellText(row, column);
    return cells;
}

QString PollDataTable::rowData(int row) const
{
    return CsvTableExport::rowText(rowCells(row));
}

int PollDataTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int PollDataTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PollDataTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

QVariant PollDataTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return header.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
