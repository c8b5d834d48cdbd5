/*
 * Serves rows held by a subclass to a Qt view and to the table export. Both the view, through
 * data(), and the export, through rowCells(), take their texts from cellText(), so they show the
 * same. The titles alone are cached: the function that makes them is kept, and refLanguage() calls
 * it again.
 */
#include "widgets/recordtable.h"

#include <QHeaderView>
#include <QTableView>

#include "widgets/csvtableexport.h"
#include "widgets/plainheader.h"

RecordTable::RecordTable(Titles titles, int columns, QObject *parent)
    : QAbstractTableModel(parent), titles(titles), columns(columns), header(titles())
{
}

void RecordTable::attach(QTableView *view)
{
    PlainHeader::install(view);
    view->setModel(this);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->setFocusPolicy(Qt::NoFocus);
}

void RecordTable::refLanguage()
{
    header = titles();
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    // Without rows there is no last index to name. Cell texts are not stored, so telling the view
    // to ask again is enough.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
}

QStringList RecordTable::rowCells(int row) const
{
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells << cellText(row, column);
    return cells;
}

QString RecordTable::rowData(int row) const
{
    return CsvTableExport::rowText(rowCells(row));
}

QList<QStringList> RecordTable::allRows() const
{
    QList<QStringList> rows;
    rows.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        rows << rowCells(r);
    return rows;
}

int RecordTable::columnCount(const QModelIndex &parent) const
{
    // A cell has no children: in a table model only the invalid root index has columns.
    return parent.isValid() ? 0 : columns;
}

QVariant RecordTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

QVariant RecordTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section beyond the titles gets an empty string from value(), not an out-of-range access.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return header.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
