/*
 * Keeps at most one worksheet and passes edits on to it through currentWorksheet(); when that
 * returns null, the edit returns false. Saving turns the sheet into package bytes in memory before
 * a file is written. Loading parses a bounded copy of the file and replaces the sheet only after
 * the loader has succeeded.
 */
#include "paramfiles/xlsxdocument.h"

#include "paramfiles/xlsxpartreader.h"
#include "paramfiles/xlsxworkbookloader.h"
#include "paramfiles/xlsxworkbooksaver.h"
#include "platform/wholefile.h"

#include <QFile>

namespace QXlsx {

namespace {
const QString kFirstSheetName = QStringLiteral("Sheet1");
}

Document::Document(QObject *parent)
    : QObject(parent)
{
}

Document::~Document() = default;

bool Document::write(const CellReference &cell, const QVariant &value, const Format &format)
{
    Worksheet *sheet = currentWorksheet();
    return sheet && sheet->write(cell, value, format);
}

bool Document::write(int row, int column, const QVariant &value, const Format &format)
{
    Worksheet *sheet = currentWorksheet();
    return sheet && sheet->write(row, column, value, format);
}

bool Document::mergeCells(const CellRange &range, const Format &format)
{
    Worksheet *sheet = currentWorksheet();
    return sheet && sheet->mergeCells(range, format);
}

bool Document::setColumnWidth(int column, double width)
{
    return setColumnWidth(column, column, width);
}

bool Document::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    Worksheet *sheet = currentWorksheet();
    return sheet && sheet->setColumnWidth(firstColumn, lastColumn, width);
}

bool Document::setRowHeight(int firstRow, int lastRow, double height)
{
    Worksheet *sheet = currentWorksheet();
    return sheet && sheet->setRowHeight(firstRow, lastRow, height);
}

bool Document::saveAs(const QString &name, QString *error) const
{
    const Worksheet empty(kFirstSheetName);
    const QByteArray package = WorkbookSaver(m_sheet ? *m_sheet : empty).package();
    return !package.isEmpty() && WholeFile::save(name, package, error);
}

Worksheet *Document::currentWorksheet()
{
    if (!m_activeIsWorksheet)
        return nullptr;
    if (!m_sheet)
        m_sheet = std::make_unique<Worksheet>(kFirstSheetName);
    return m_sheet.get();
}

void Document::setXlsxName(const QString &name)
{
    // Bound before any check, so xlsxName() also returns the name of a file that could not be
    // loaded.
    m_name = name;
    QFile file(name);
    // A file larger than any workbook is not read at all.
    if (file.size() > PartReader::kMaxPackageBytes || !WholeFile::openRegular(&file))
        return;
    // Read at most one byte past the bound: a device file never ends.
    const QByteArray package = file.read(PartReader::kMaxPackageBytes + 1);
    // Exactly kMaxPackageBytes still passes. The extra byte shows that the file goes on, and a
    // cut-off copy must not be parsed.
    if (package.size() > PartReader::kMaxPackageBytes)
        return;
    WorkbookLoader loader(package);
    if (!loader.load())
        return;
    // A null sheet after a successful load means that the active tab is no worksheet. The flag
    // then keeps currentWorksheet() from making a new sheet in its place; a later load can set it
    // again.
    m_sheet = loader.takeActiveSheet();
    m_activeIsWorksheet = m_sheet != nullptr;
}

} // namespace QXlsx
