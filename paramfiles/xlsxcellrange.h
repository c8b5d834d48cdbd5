#ifndef XLSXCELLRANGE_H
#define XLSXCELLRANGE_H

#include "paramfiles/xlsxcellreference.h"

#include <QString>
#include <QStringView>

namespace QXlsx {

// A rectangle of cells, "B1:D1" or a single "B2"; a null range counts no rows
// and no columns.
class CellRange
{
public:
    CellRange() = default;
    CellRange(int firstRow, int firstColumn, int lastRow, int lastColumn);
    CellRange(const QString &range);

    static CellRange fromText(QStringView range);

    bool isValid() const;
    QString toString() const;

    int firstRow() const { return m_firstRow; }
    int firstColumn() const { return m_firstColumn; }
    int lastRow() const { return m_lastRow; }
    int lastColumn() const { return m_lastColumn; }
    int rowCount() const { return isValid() ? m_lastRow - m_firstRow + 1 : 0; }
    int columnCount() const { return isValid() ? m_lastColumn - m_firstColumn + 1 : 0; }
    CellReference topLeft() const { return CellReference(m_firstRow, m_firstColumn); }

    // The smallest range holding this one and the cell.
    CellRange extendedBy(int row, int column) const;

private:
    int m_firstRow = 0;
    int m_firstColumn = 0;
    int m_lastRow = 0;
    int m_lastColumn = 0;
};

} // namespace QXlsx

#endif
