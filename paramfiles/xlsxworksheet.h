#ifndef XLSXWORKSHEET_H
#define XLSXWORKSHEET_H

#include "paramfiles/xlsxcell.h"
#include "paramfiles/xlsxcellrange.h"
#include "paramfiles/xlsxcellreference.h"
#include "paramfiles/xlsxformat.h"

#include <QString>
#include <QVariant>
#include <map>
#include <vector>

namespace QXlsx {

// One worksheet: its cells, merged ranges, column widths and row heights.
class Worksheet
{
public:
    explicit Worksheet(const QString &name);

    QString sheetName() const { return m_name; }

    // A cell written without a format keeps the one it has (a merged range's).
    bool write(int row, int column, const QVariant &value, const Format &format = Format());
    bool write(const CellReference &cell, const QVariant &value, const Format &format = Format());
    // Every cell of the range gets the format; missing ones are made blank.
    bool mergeCells(const CellRange &range, const Format &format = Format());
    bool setColumnWidth(int firstColumn, int lastColumn, double width);
    bool setRowHeight(int firstRow, int lastRow, double height);

    // The used range: the extent of its cells.
    CellRange dimension() const { return m_dimension; }

    Cell *cellAt(int row, int column) const;
    Cell *cellAt(const CellReference &cell) const;

    // Cells in row order, then column order.
    using CellMap = std::map<quint64, Cell>;
    const CellMap &cells() const { return m_cells; }
    static int rowOfKey(quint64 key) { return int(key >> 16); }
    static int columnOfKey(quint64 key) { return int(key & 0xFFFF); }
    const std::vector<CellRange> &mergedCells() const { return m_merged; }
    const std::map<int, double> &columnWidths() const { return m_columnWidths; }
    const std::map<int, double> &rowHeights() const { return m_rowHeights; }

private:
    static quint64 keyOf(int row, int column) { return (quint64(row) << 16) | quint64(column); }

    QString m_name;
    CellMap m_cells;
    CellRange m_dimension;
    std::vector<CellRange> m_merged;
    std::map<int, double> m_columnWidths;
    std::map<int, double> m_rowHeights;
};

} // namespace QXlsx

#endif
