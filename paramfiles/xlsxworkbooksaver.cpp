/*
 * Builds a one-sheet spreadsheet package in memory: XML parts are produced as byte arrays, then
 * deflated into a zip. package() drives it and renders the worksheet first, because writing cells
 * fills the format and string tables that styles() and sharedStrings() list afterwards. A cell
 * refers to its format and text by position in those tables, so entries are appended and not
 * reordered. The parts also refer to one another by path and relationship id, so a renamed part or
 * changed id has to be altered in the zip entry names, the content types and the relationships
 * together.
 */
#include "paramfiles/xlsxworkbooksaver.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QLocale>
#include <QXmlStreamWriter>
#include <algorithm>

namespace QXlsx {

namespace {

const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPackageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// Built from kRelNs during static initialization, so it must stay below it; within one source file
// such constants are initialized from top to bottom.
const QString kDocumentRel = kRelNs + QStringLiteral("/officeDocument");
const QString kDefaultFont = QStringLiteral("Calibri");

// The shortest digits that read back as the same double, with a dot as decimal separator whatever
// the user's locale: 0.1 gives "0.1" and 15.0 gives "15".
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// One XML part written into a byte array.
class Part
{
public:
    // The writer keeps a pointer to bytes and already writes the XML declaration here, marked
    // standalone.
    Part() : xml(&bytes) { xml.writeStartDocument(QStringLiteral("1.0"), true); }
    // Ending the document closes elements still open, including an empty element whose tag is
    // waiting for more attributes. Take the bytes only through here, once the content is complete.
    QByteArray finish()
    {
        xml.writeEndDocument();
        return bytes;
    }
    // Must be declared before xml: members are constructed in declaration order, and xml's
    // construction writes into this array.
    QByteArray bytes;
    QXmlStreamWriter xml;
};

void writeRelationship(QXmlStreamWriter &xml, const QString &id, const QString &type, const QString &target)
{
    // An empty element takes the attributes written next and is closed by the following element or
    // end call. It needs no writeEndElement() of its own; one added here would close the caller's
    // parent element instead.
    xml.writeEmptyElement(QStringLiteral("Relationship"));
    xml.writeAttribute(QStringLiteral("Id"), id);
    xml.writeAttribute(QStringLiteral("Type"), type);
    xml.writeAttribute(QStringLiteral("Target"), target);
}

void writeFont(QXmlStreamWriter &xml, int size, const QColor &color)
{
    xml.writeStartElement(QStringLiteral("font"));
    xml.writeEmptyElement(QStringLiteral("sz"));
    xml.writeAttribute(QStringLiteral("val"), QString::number(size));
    xml.writeEmptyElement(QStringLiteral("color"));
    // The file format wants ARGB hex digits without the number sign: opaque red is named
    // "#ffff0000" and written as "FFFF0000".
    xml.writeAttribute(QStringLiteral("rgb"), color.name(QColor::HexArgb).mid(1).toUpper());
    xml.writeEmptyElement(QStringLiteral("name"));
    xml.writeAttribute(QStringLiteral("val"), kDefaultFont);
    xml.writeEmptyElement(QStringLiteral("family"));
    xml.writeAttribute(QStringLiteral("val"), QStringLiteral("2"));
    xml.writeEndElement();
}

void writeBorder(QXmlStreamWriter &xml, bool thin)
{
    xml.writeStartElement(QStringLiteral("border"));
    // The schema fixes this order of sides, with diagonal after them. Without a line the sides are
    // still written, as empty elements with no style.
    for (const char *side : {"left", "right", "top", "bottom"}) {
        xml.writeStartElement(QLatin1String(side));
        if (thin) {
            xml.writeAttribute(QStringLiteral("style"), QStringLiteral("thin"));
            xml.writeEmptyElement(QStringLiteral("color"));
            xml.writeAttribute(QStringLiteral("auto"), QStringLiteral("1"));
        }
        xml.writeEndElement();
    }
    xml.writeEmptyElement(QStringLiteral("diagonal"));
    xml.writeEndElement();
}

// Returns the schema's word for the alignment. The general case leaves the switch and shares the
// final return, which also catches a value outside the enumeration.
QString horizontalName(Format::HorizontalAlignment alignment)
{
    switch (alignment) {
    case Format::AlignLeft: return QStringLiteral("left");
    case Format::AlignHCenter: return QStringLiteral("center");
    case Format::AlignRight: return QStringLiteral("right");
    case Format::AlignHGeneral: break;
    }
    return QStringLiteral("general");
}

// Works like horizontalName(), with bottom, the format's own default, as the fallback.
QString verticalName(Format::VerticalAlignment alignment)
{
    switch (alignment) {
    case Format::AlignTop: return QStringLiteral("top");
    case Format::AlignVCenter: return QStringLiteral("center");
    case Format::AlignBottom: break;
    }
    return QStringLiteral("bottom");
}

// Adds one deflated entry to the open zip. The entry has to be closed before the next is added,
// since a zip being written takes one open entry at a time.
bool addPart(QuaZip &zip, const QString &name, const QByteArray &bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION))
        return false;
    // A short write counts as a failure, as it would leave a truncated part in the package.
    const bool written = file.write(bytes) == bytes.size();
    // Closing flushes the compressed data and completes the entry, which can itself fail, so the
    // error code is read only afterwards.
    file.close();
    return written && file.getZipError() == ZIP_OK;
}

} // namespace

// Keeps a reference to the sheet, not a copy, so the sheet must outlive the saver.
WorkbookSaver::WorkbookSaver(const Worksheet &sheet)
    : m_sheet(sheet)
{
}

// The tables stay filled after a call. Calling again on an unchanged sheet finds the same entries
// and so gives cells the same indices.
QByteArray WorkbookSaver::package()
{
    // The sheet first: it collects the strings and formats the other parts list.
    const QByteArray sheet = sheetPart();
    // These names are the zip paths. The overrides in contentTypes() repeat four of them with a
    // leading slash, and the relationship targets lead to them too.
    const std::pair<QString, QByteArray> parts[] = {
        {QStringLiteral("[Content_Types].xml"), contentTypes()},
        {QStringLiteral("_rels/.rels"), packageRelationships()},
        {QStringLiteral("xl/workbook.xml"), workbook()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelationships()},
        {QStringLiteral("xl/styles.xml"), styles()},
        {QStringLiteral("xl/sharedStrings.xml"), sharedStrings()},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    bool ok = true;
    // After the first failure the remaining parts are skipped, but the zip is still closed below.
    for (const auto &part : parts)
        ok = ok && addPart(zip, part.first, part.second);
    // Closing writes the zip's central directory, without which the archive cannot be opened. The
    // bytes are therefore complete, and the final error known, only after this.
    zip.close();
    return ok && zip.getZipError() == ZIP_OK ? bytes : QByteArray();
}

QByteArray WorkbookSaver::contentTypes() const
{
    Part part;
    QXmlStreamWriter &xml = part.xml;
    xml.writeStartElement(QStringLiteral("Types"));
    xml.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    // A default gives the type for a file extension. It covers the relationship parts; the other
    // XML parts need the overrides below, because plain application/xml does not tell a reader
    // what they hold.
    const std::pair<const char *, const char *> defaults[] = {
        {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
        {"xml", "application/xml"},
    };
    for (const auto &entry : defaults) {
        xml.writeEmptyElement(QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), QLatin1String(entry.first));
        xml.writeAttribute(QStringLiteral("ContentType"), QLatin1String(entry.second));
    }
    const std::pair<const char *, const char *> overrides[] = {
        {"/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
        {"/xl/worksheets/sheet1.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"},
        {"/xl/styles.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"},
        {"/xl/sharedStrings.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"},
    };
    for (const auto &entry : overrides) {
        xml.writeEmptyElement(QStringLiteral("Override"));
        xml.writeAttribute(QStringLiteral("PartName"), QLatin1String(entry.first));
        xml.writeAttribute(QStringLiteral("ContentType"), QLatin1String(entry.second));
    }
    xml.writeEndElement();
    return part.finish();
}

QByteArray WorkbookSaver::packageRelationships() const
{
    Part part;
    part.xml.writeStartElement(QStringLiteral("Relationships"));
    part.xml.writeDefaultNamespace(kPackageRelNs);
    // This is the entry point of the package: a reader looks for the relationship of this type to
    // find the workbook. The target is relative to the package root.
    writeRelationship(part.xml, QStringLiteral("rId1"), kDocumentRel, QStringLiteral("xl/workbook.xml"));
    part.xml.writeEndElement();
    return part.finish();
}

QByteArray WorkbookSaver::workbook() const
{
    Part part;
    QXmlStreamWriter &xml = part.xml;
    xml.writeStartElement(QStringLiteral("workbook"));
    xml.writeDefaultNamespace(kMainNs);
    // Binds the prefix r, so that the id attribute written below with this namespace comes out as
    // r:id.
    xml.writeNamespace(kRelNs, QStringLiteral("r"));
    xml.writeStartElement(QStringLiteral("bookViews"));
    xml.writeEmptyElement(QStringLiteral("workbookView"));
    xml.writeAttribute(QStringLiteral("activeTab"), QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("sheets"));
    xml.writeEmptyElement(QStringLiteral("sheet"));
    xml.writeAttribute(QStringLiteral("name"), m_sheet.sheetName());
    xml.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
    // Must equal the id that workbookRelationships() gives the worksheet. The same id in the
    // package relationships does not clash, as ids are unique only within their own relationship
    // part.
    xml.writeAttribute(kRelNs, QStringLiteral("id"), QStringLiteral("rId1"));
    xml.writeEndElement();
    xml.writeEndElement();
    return part.finish();
}

QByteArray WorkbookSaver::workbookRelationships() const
{
    Part part;
    part.xml.writeStartElement(QStringLiteral("Relationships"));
    part.xml.writeDefaultNamespace(kPackageRelNs);
    // Targets here are relative to the workbook's folder, so "worksheets/sheet1.xml" means
    // xl/worksheets/sheet1.xml.
    writeRelationship(part.xml, QStringLiteral("rId1"), kRelNs + QStringLiteral("/worksheet"),
                      QStringLiteral("worksheets/sheet1.xml"));
    writeRelationship(part.xml, QStringLiteral("rId2"), kRelNs + QStringLiteral("/styles"),
                      QStringLiteral("styles.xml"));
    writeRelationship(part.xml, QStringLiteral("rId3"), kRelNs + QStringLiteral("/sharedStrings"),
                      QStringLiteral("sharedStrings.xml"));
    part.xml.writeEndElement();
    return part.finish();
}

// Needs the formats collected by sheetPart(). The schema fixes the order of the sections: fonts,
// fills, borders, cellStyleXfs, cellXfs, cellStyles. The sections refer to each other by
// zero-based position, and the counts include the default entries.
QByteArray WorkbookSaver::styles() const
{
    Part part;
    QXmlStreamWriter &xml = part.xml;
    xml.writeStartElement(QStringLiteral("styleSheet"));
    xml.writeDefaultNamespace(kMainNs);

    // Font 0, border 0 and style 0 are the defaults; every format brings its
    // own font and style, and a thin border shares border 1.
    xml.writeStartElement(QStringLiteral("fonts"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(m_formats.size() + 1));
    writeFont(xml, Format::kDefaultFontSize, Qt::black);
    for (const Format &format : m_formats)
        writeFont(xml, format.fontSize(), format.fontColor());
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("fills"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    // Spreadsheet programs reserve the first two fills for these patterns, so both are listed
    // although every style here uses fill 0.
    for (const char *pattern : {"none", "gray125"}) {
        xml.writeStartElement(QStringLiteral("fill"));
        xml.writeEmptyElement(QStringLiteral("patternFill"));
        xml.writeAttribute(QStringLiteral("patternType"), QLatin1String(pattern));
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("borders"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    writeBorder(xml, false);
    writeBorder(xml, true);
    xml.writeEndElement();

    // The base style that the xfId attributes below and the named style "Normal" point to by index
    // 0.
    xml.writeStartElement(QStringLiteral("cellStyleXfs"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEmptyElement(QStringLiteral("xf"));
    xml.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
    xml.writeEndElement();

    // The list that a cell's s attribute indexes. Entry 0 is the plain default, used by cells that
    // have no s attribute.
    xml.writeStartElement(QStringLiteral("cellXfs"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(m_formats.size() + 1));
    xml.writeEmptyElement(QStringLiteral("xf"));
    xml.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    for (size_t i = 0; i < m_formats.size(); ++i) {
        const Format &format = m_formats[i];
        xml.writeStartElement(QStringLiteral("xf"));
        xml.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
        // Format i has font i + 1 because font 0 is the default, and its xf lands at position i +
        // 1 for the same reason. With two formats, the second (i = 1) is font 2 and style 2, the
        // number styleIndexOf() gave its cells.
        xml.writeAttribute(QStringLiteral("fontId"), QString::number(i + 1));
        xml.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("borderId"),
                           format.borderStyle() == Format::BorderThin ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        // The apply flags mark the font, border and alignment as the cell's own settings rather
        // than those of the base style.
        xml.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
        xml.writeEmptyElement(QStringLiteral("alignment"));
        xml.writeAttribute(QStringLiteral("horizontal"), horizontalName(format.horizontalAlignment()));
        xml.writeAttribute(QStringLiteral("vertical"), verticalName(format.verticalAlignment()));
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("cellStyles"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEmptyElement(QStringLiteral("cellStyle"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
    xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
    xml.writeEndElement();

    xml.writeEndElement();
    return part.finish();
}

// Needs the strings collected by sheetPart(). A cell stores a text's zero-based position in this
// list, so the items must be written in the order of m_strings.
QByteArray WorkbookSaver::sharedStrings() const
{
    Part part;
    QXmlStreamWriter &xml = part.xml;
    xml.writeStartElement(QStringLiteral("sst"));
    xml.writeDefaultNamespace(kMainNs);
    xml.writeAttribute(QStringLiteral("uniqueCount"), QString::number(m_strings.size()));
    for (const QString &text : m_strings) {
        xml.writeStartElement(QStringLiteral("si"));
        xml.writeStartElement(QStringLiteral("t"));
        // Without this, readers may drop spaces at the start or end of a text.
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(text);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return part.finish();
}

// Not const, because writing the cells adds to the format and string tables. The schema fixes the
// order of the children: dimension, sheetViews, sheetFormatPr, cols, sheetData, mergeCells.
QByteArray WorkbookSaver::sheetPart()
{
    Part part;
    QXmlStreamWriter &xml = part.xml;
    xml.writeStartElement(QStringLiteral("worksheet"));
    xml.writeDefaultNamespace(kMainNs);
    xml.writeNamespace(kRelNs, QStringLiteral("r"));
    xml.writeEmptyElement(QStringLiteral("dimension"));
    const CellRange used = m_sheet.dimension();
    // A sheet without a valid used range still records one, the single cell A1.
    xml.writeAttribute(QStringLiteral("ref"), used.isValid() ? used.toString() : QStringLiteral("A1"));
    xml.writeStartElement(QStringLiteral("sheetViews"));
    xml.writeEmptyElement(QStringLiteral("sheetView"));
    xml.writeAttribute(QStringLiteral("tabSelected"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("sheetFormatPr"));
    xml.writeAttribute(QStringLiteral("defaultRowHeight"), QStringLiteral("15"));
    writeColumns(xml);
    writeSheetData(xml);
    writeMerges(xml);
    xml.writeEndElement();
    return part.finish();
}

void WorkbookSaver::writeColumns(QXmlStreamWriter &xml) const
{
    const std::map<int, double> &widths = m_sheet.columnWidths();
    // The schema does not allow a cols element without entries, so it is left out altogether.
    if (widths.empty())
        return;
    xml.writeStartElement(QStringLiteral("cols"));
    for (auto it = widths.begin(); it != widths.end();) {
        // Neighbouring columns of one width share an entry.
        auto last = it;
        // Extends the run while the column number follows on and the width is exactly equal.
        // Widths 2:10, 3:10, 4:12, 6:12 give the entries 2-3, 4-4 and 6-6: column 4 differs in
        // width, and column 6 does not adjoin 4.
        for (auto next = std::next(it); next != widths.end() && next->first == last->first + 1
             && next->second == it->second; ++next)
            last = next;
        xml.writeEmptyElement(QStringLiteral("col"));
        xml.writeAttribute(QStringLiteral("min"), QString::number(it->first));
        xml.writeAttribute(QStringLiteral("max"), QString::number(last->first));
        xml.writeAttribute(QStringLiteral("width"), number(it->second));
        xml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
        it = std::next(last);
    }
    xml.writeEndElement();
}

// Merges two sequences, cells and row heights, into rows of ascending number. It relies on the
// cell map iterating row by row, and on columns in order within a row. An empty sheet still gets
// its sheetData element, which the schema requires.
void WorkbookSaver::writeSheetData(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("sheetData"));
    const Worksheet::CellMap &cells = m_sheet.cells();
    const std::map<int, double> &heights = m_sheet.rowHeights();
    auto cell = cells.begin();
    auto height = heights.begin();
    // A row is written when it has cells or a height of its own.
    while (cell != cells.end() || height != heights.end()) {
        const int cellRow = cell != cells.end() ? Worksheet::rowOfKey(cell->first) : CellReference::kMaxRow + 1;
        // Takes the smaller of the two next rows. Cells in rows 1 and 4 with heights for 2 and 4
        // give row 1 with cells only, row 2 with a height only, and row 4 with both.
        const int row = height != heights.end() ? std::min(cellRow, height->first) : cellRow;
        xml.writeStartElement(QStringLiteral("row"));
        xml.writeAttribute(QStringLiteral("r"), QString::number(row));
        if (height != heights.end() && height->first == row) {
            xml.writeAttribute(QStringLiteral("ht"), number(height->second));
            xml.writeAttribute(QStringLiteral("customHeight"), QStringLiteral("1"));
            ++height;
        }
        // Consumes the cells of this row. If the height's row was the smaller one, the loop does
        // not run and the row stays without cells.
        for (; cell != cells.end() && Worksheet::rowOfKey(cell->first) == row; ++cell)
            writeCell(xml, cell->first, cell->second);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Attributes have to be written before the value, since the v element closes the cell's start tag.
void WorkbookSaver::writeCell(QXmlStreamWriter &xml, quint64 key, const Cell &cell)
{
    xml.writeStartElement(QStringLiteral("c"));
    xml.writeAttribute(QStringLiteral("r"),
                       CellReference(Worksheet::rowOfKey(key), Worksheet::columnOfKey(key)).toString());
    // Looked up for blank cells too, so a cell with a format but no value keeps its look.
    const int style = styleIndexOf(cell.format());
    if (style != 0)
        xml.writeAttribute(QStringLiteral("s"), QString::number(style));
    const QVariant value = cell.value();
    switch (value.userType()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::Bool:
        xml.writeAttribute(QStringLiteral("t"), QStringLiteral("b"));
        xml.writeTextElement(QStringLiteral("v"), value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // No t attribute is needed, as a number is the default cell type. Integers pass through
        // double, which holds whole numbers exactly up to 2^53.
        xml.writeTextElement(QStringLiteral("v"), number(value.toDouble()));
        break;
    // Strings and other remaining types are stored as shared text, in whatever form
    // QVariant::toString() gives. A date thus becomes text, not a date number.
    default:
        xml.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
        xml.writeTextElement(QStringLiteral("v"), QString::number(sharedStringIndexOf(value.toString())));
        break;
    }
    xml.writeEndElement();
}

void WorkbookSaver::writeMerges(QXmlStreamWriter &xml) const
{
    const std::vector<CellRange> &merged = m_sheet.mergedCells();
    // As with the columns, the schema forbids an empty list, so nothing is written without merges.
    if (merged.empty())
        return;
    xml.writeStartElement(QStringLiteral("mergeCells"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(merged.size()));
    for (const CellRange &range : merged) {
        xml.writeEmptyElement(QStringLiteral("mergeCell"));
        xml.writeAttribute(QStringLiteral("ref"), range.toString());
    }
    xml.writeEndElement();
}

// Returns the cell style number for a format, adding the format when it is new. An invalid format
// means the default style 0. The first new format gets 1, the next 2, and a repeat of the first
// gets 1 again. The search is linear, so its cost grows with the number of distinct formats.
int WorkbookSaver::styleIndexOf(const Format &format)
{
    if (!format.isValid())
        return 0;
    const auto it = std::find(m_formats.begin(), m_formats.end(), format);
    if (it != m_formats.end())
        return int(it - m_formats.begin()) + 1;
    m_formats.push_back(format);
    // The size after appending is the new entry's index plus one, matching the offset used for
    // formats already listed.
    return int(m_formats.size());
}

// Returns the zero-based position of a text, storing repeated texts once: "a", "b", "a" give 0, 1,
// 0. The hash mirrors the list to avoid searching it, so both must be extended together.
int WorkbookSaver::sharedStringIndexOf(const QString &text)
{
    const auto it = m_stringIndex.constFind(text);
    if (it != m_stringIndex.constEnd())
        return it.value();
    m_strings.append(text);
    m_stringIndex.insert(text, m_strings.size() - 1);
    return m_strings.size() - 1;
}

} // namespace QXlsx
