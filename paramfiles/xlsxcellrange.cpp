/*
 * Parses, checks, prints and grows a rectangle of cells, with CellReference handling the text and
 * bounds of each corner.
 */
#include "paramfiles/xlsxcellrange.h"

#include <algorithm>

namespace QXlsx {

CellRange::CellRange(int firstRow, int firstColumn, int lastRow, int lastColumn)
    : m_firstRow(firstRow), m_firstColumn(firstColumn), m_lastRow(lastRow), m_lastColumn(lastColumn)
{
}

CellRange::CellRange(const QString &range)
    : CellRange(fromText(range))
{
}

CellRange CellRange::fromText(QStringView range)
{
    // Without a colon the one cell serves as both corners: "B2" is a range of one cell, while
    // "B1:D1" spans row 1, columns 2 to 4.
    const qsizetype colon = range.indexOf(QLatin1Char(':'));
    const CellReference first = CellReference::fromText(colon < 0 ? range : range.left(colon));
    const CellReference last = colon < 0 ? first : CellReference::fromText(range.mid(colon + 1));
    const CellRange result(first.row(), first.column(), last.row(), last.column());
    // Corners in reverse order, as in "D1:B1", are not swapped; they fail isValid() and give a
    // null range.
    return first.isValid() && last.isValid() && result.isValid() ? result : CellRange();
}

bool CellRange::isValid() const
{
    return CellReference(m_firstRow, m_firstColumn).isValid()
        && CellReference(m_lastRow, m_lastColumn).isValid()
        && m_firstRow <= m_lastRow && m_firstColumn <= m_lastColumn;
}

QString CellRange::toString() const
{
    if (!isValid())
        return QString();
    const QString first = CellReference(m_firstRow, m_firstColumn).toString();
    if (m_firstRow == m_lastRow && m_firstColumn == m_lastColumn)
        return first;
    return first + QLatin1Char(':') + CellReference(m_lastRow, m_lastColumn).toString();
}

CellRange CellRange::extendedBy(int row, int column) const
{
    // A null range holds zeros, which std::min would keep as the first row and column, so the cell
    // itself starts the range. B2 extended by row 5, column 1 becomes A2:B5.
    if (!isValid())
        return CellRange(row, column, row, column);
    return CellRange(std::min(m_firstRow, row), std::min(m_firstColumn, column),
                     std::max(m_lastRow, row), std::max(m_lastColumn, column));
}

} // namespace QXlsx
