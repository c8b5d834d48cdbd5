// A parameter workbook as it comes from disk: any bytes handed to the workbook
// reader, which must load them as a sheet or as nothing, within its bounds,
// without reading or writing out of bounds, overflowing or hanging.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "paramfiles/xlsxworkbookloader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QXlsx::WorkbookLoader loader(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    if (!loader.load())
        return 0;
    const std::unique_ptr<QXlsx::Worksheet> sheet = loader.takeActiveSheet();
    if (!sheet)
        return 0;
    // What the import does with a sheet: the used range, then cell by cell.
    const QXlsx::CellRange used = sheet->dimension();
    for (int row = used.firstRow(); row <= used.lastRow() && row < used.firstRow() + 200; ++row) {
        for (int column = used.firstColumn(); column <= used.lastColumn(); ++column) {
            if (const QXlsx::Cell *cell = sheet->cellAt(row, column))
                cell->value().toString();
        }
    }
    return 0;
}
