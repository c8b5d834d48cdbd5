/*
 * Keeps a sheet in memory as sparse maps: cells under one key packed from row and column, sizes
 * under their column or row number. Writing and merging create cells on demand and widen the used
 * range; setting a width or height does not. Arguments are checked before anything changes, and a
 * refusal returns false.
 */
#include "paramfiles/xlsxworksheet.h"

namespace QXlsx {

Worksheet::Worksheet(const QString &name)
    : m_name(name)
{
}

bool Worksheet::write(int row, int column, const QVariant &value, const Format &format)
{
    // Must precede the map access: the key has 16 bits for the column, so row 2, column 65537
    // would land on row 3, column 1.
    if (!CellReference(row, column).isValid())
        return false;
    Cell &cell = m_cells[keyOf(row, column)];
    cell.setValue(value);
    if (format.isValid())
        cell.setFormat(format);
    m_dimension = m_dimension.extendedBy(row, column);
    return true;
}

bool Worksheet::write(const CellReference &cell, const QVariant &value, const Format &format)
{
    return write(cell.row(), cell.column(), value, format);
}

bool Worksheet::mergeCells(const CellRange &range, const Format &format)
{
    if (!range.isValid() || (range.rowCount() == 1 && range.columnCount() == 1))
        return false;
    for (const CellRange &merged : m_merged) {
        // Rows 1-3, columns 1-2 against rows 3-4, columns 2-5 fail all four tests, as both hold
        // row 3, column 2, so the merge is refused.
        const bool apart = range.lastRow() < merged.firstRow() || range.firstRow() > merged.lastRow()
            || range.lastColumn() < merged.firstColumn() || range.firstColumn() > merged.lastColumn();
        if (!apart)
            return false;
    }
    for (int row = range.firstRow(); row <= range.lastRow(); ++row) {
        for (int column = range.firstColumn(); column <= range.lastColumn(); ++column) {
            Cell &cell = m_cells[keyOf(row, column)];
            if (format.isValid())
                cell.setFormat(format);
            m_dimension = m_dimension.extendedBy(row, column);
        }
    }
    m_merged.push_back(range);
    return true;
}

bool Worksheet::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    if (firstColumn < 1 || lastColumn > CellReference::kMaxColumn || firstColumn > lastColumn || width < 0)
        return false;
    for (int column = firstColumn; column <= lastColumn; ++column)
        m_columnWidths[column] = width;
    return true;
}

bool Worksheet::setRowHeight(int firstRow, int lastRow, double height)
{
    if (firstRow < 1 || lastRow > CellReference::kMaxRow || firstRow > lastRow || height < 0)
        return false;
    for (int row = firstRow; row <= lastRow; ++row)
        m_rowHeights[row] = height;
    return true;
}

Cell *Worksheet::cellAt(int row, int column) const
{
    // Uses find, as operator[] would add a blank cell for a mere look-up. The pointer leads into
    // the map and stays valid while other cells are added.
    const auto it = m_cells.find(keyOf(row, column));
    return it == m_cells.end() ? nullptr : const_cast<Cell *>(&it->second);
}

Cell *Worksheet::cellAt(const CellReference &cell) const
{
    return cellAt(cell.row(), cell.column());
}

} // namespace QXlsx
