/*
 * Follows an OOXML package from its root relationships to the active sheet and fills one
 * Worksheet. load() sets the order: the workbook part gives the sheet list, active tab and epoch,
 * its relationships lead to shared strings and styles, and the sheet comes last because its cells
 * refer to those by index. openPart() checks each part's root element, and the readers then pull
 * the XML forward, each consuming the element it was given so that its caller goes on at the next
 * sibling. A failure travels up as false.
 */
#include "paramfiles/xlsxworkbookloader.h"

#include "paramfiles/xlsxpartreader.h"

#include <QDateTime>
#include <QDir>
#include <QXmlStreamReader>
#include <cmath>

namespace QXlsx {

namespace {

// Relationship types are compared by their ending, since the transitional and strict forms of
// OOXML put different prefixes before the same last word.
const QLatin1String kOfficeDocument("/officeDocument");
const QLatin1String kWorksheet("/worksheet");
const QLatin1String kSharedStrings("/sharedStrings");
const QLatin1String kStyles("/styles");

// The built-in number formats that show a date or a time (the CJK ones among them).
bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A format code shows a date or a time when it holds a date or time letter
// outside its quoted texts, escaped characters, colour, condition and locale
// brackets; an elapsed-time bracket ([h], [mm], [ss]) is a time.
bool isDateFormatCode(const QString &code)
{
    static const QString letters = QStringLiteral("yYmMdDhHsS");
    // "yyyy-mm-dd" is a date at its first letter, "0.00" runs through to false, and in "[Red]0.00"
    // the bracket is skipped, so its "d" does not count.
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const int close = code.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote swallows the rest of the code and ends the loop.
            i = close < 0 ? code.size() : close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // These three take the next character literally (escape, space of its width, fill), so
            // it is stepped over: the d in "0\d" is no day.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int close = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // Elapsed time is one letter repeated: "[hh]" has 2 of 2 equal and counts, while
            // "[$-409]" starts with no such letter and is skipped as a locale.
            if (!inside.isEmpty() && QStringLiteral("hms").contains(inside.at(0))
                && inside.count(inside.at(0)) == inside.size())
                return true;
            i = close < 0 ? code.size() : close;
        } else if (letters.contains(c)) {
            return true;
        }
    }
    return false;
}

// Moves to the root element; a DTD (and with it any entity declaration) is
// refused, so no entity of the file can ever be expanded.
bool enterRoot(QXmlStreamReader &xml, QLatin1String root)
{
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement:
            // name() leaves out the namespace prefix, so a root written with a prefix matches as
            // well.
            return xml.name() == root;
        default:
            break;
        }
    }
    return false;
}

// The folder of a part, for resolving its relationship targets.
QString folderOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    // Keeps the trailing slash, so that a file name can be appended directly; a part at the top
    // level has an empty folder.
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    // A leading slash counts from the package root: "/xl/styles.xml" is "xl/styles.xml". Otherwise
    // "worksheets/sheet1.xml" in "xl/" becomes "xl/worksheets/sheet1.xml", and cleanPath() folds
    // any "..".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(sourceFolder + target);
}

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString relationshipsPartOf(const QString &part)
{
    const QString folder = folderOf(part);
    return folder + QLatin1String("_rels/") + part.mid(folder.size()) + QLatin1String(".rels");
}

// A text of shared or inline strings: plain or rich-text runs; phonetic
// guides are no part of the text.
QString readRichText(QXmlStreamReader &xml)
{
    // Expects the reader on the start tag of the string and leaves it on the matching end tag.
    // Runs are joined without a separator: "ab" and "c" give "abc".
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("t")) {
            text += xml.readElementText();
        } else if (xml.name() == QLatin1String("r")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("t"))
                    text += xml.readElementText();
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return text;
}

// The relationship id of a sheet entry ("r:id" under whatever prefix).
QString relationshipIdOf(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        // An attribute without a prefix has no namespace, which tells a plain "id" from the
        // relationship's.
        if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    }
    return QString();
}

} // namespace

WorkbookLoader::WorkbookLoader(const QByteArray &package)
    : m_parts(std::make_unique<PartReader>(package))
{
}

WorkbookLoader::~WorkbookLoader() = default;

bool WorkbookLoader::load()
{
    // Only the presence of this part is asked for; it tells an OOXML package from some other zip.
    if (!m_parts->isOpen() || !m_parts->hasPart(QStringLiteral("[Content_Types].xml")))
        return false;
    QHash<QString, Relationship> packageRels;
    if (!loadRelationships(QString(), &packageRels))
        return false;
    QString workbookPath;
    for (const Relationship &rel : qAsConst(packageRels)) {
        if (rel.type.endsWith(kOfficeDocument))
            workbookPath = rel.target;
    }
    QList<SheetEntry> sheets;
    int activeTab = 0;
    QHash<QString, Relationship> workbookRels;
    // loadWorkbook() also sets m_date1904, which numberValue() needs when the sheet is read.
    if (workbookPath.isEmpty() || !loadWorkbook(workbookPath, &sheets, &activeTab)
        || !loadRelationships(workbookPath, &workbookRels) || sheets.isEmpty())
        return false;
    // Strings and styles are optional: without such a relationship the lists stay empty. A part
    // that is named but cannot be read fails the load.
    for (const Relationship &rel : qAsConst(workbookRels)) {
        if (rel.type.endsWith(kSharedStrings) && !loadSharedStrings(rel.target))
            return false;
        if (rel.type.endsWith(kStyles) && !loadStyles(rel.target))
            return false;
    }
    // An active tab outside the list falls back to the first sheet.
    const SheetEntry &active = sheets.at(activeTab >= 0 && activeTab < sheets.size() ? activeTab : 0);
    const auto rel = workbookRels.constFind(active.relationshipId);
    if (rel == workbookRels.constEnd())
        return false;
    if (!rel->type.endsWith(kWorksheet))
        return m_parts->hasPart(rel->target); // a chart sheet: no worksheet, but a sound file
    return loadSheet(rel->target, active.name);
}

std::unique_ptr<QXmlStreamReader> WorkbookLoader::openPart(const QString &path, QLatin1String root)
{
    QByteArray bytes;
    if (!m_parts->readPart(path, &bytes))
        return nullptr;
    // The stream reader holds its own reference to the shared bytes, so the local array may go out
    // of scope. Null covers both an unreadable part and a wrong root.
    auto xml = std::make_unique<QXmlStreamReader>(bytes);
    return enterRoot(*xml, root) ? std::move(xml) : nullptr;
}

bool WorkbookLoader::loadRelationships(const QString &sourcePart, QHash<QString, Relationship> *byId)
{
    // An empty source part stands for the package itself, whose relationships have a fixed place.
    const QString relsPath = sourcePart.isEmpty() ? QStringLiteral("_rels/.rels")
                                                  : relationshipsPartOf(sourcePart);
    const std::unique_ptr<QXmlStreamReader> reader = openPart(relsPath, QLatin1String("Relationships"));
    if (!reader)
        return false;
    QXmlStreamReader &xml = *reader;
    const QString folder = folderOf(sourcePart);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // External targets lie outside the package and cannot be read as parts, so they are
            // left out of the map.
            if (attributes.value(QLatin1String("TargetMode")) != QLatin1String("External")) {
                byId->insert(attributes.value(QLatin1String("Id")).toString(),
                             {attributes.value(QLatin1String("Type")).toString(),
                              resolveTarget(folder, attributes.value(QLatin1String("Target")).toString())});
            }
        }
        xml.skipCurrentElement();
    }
    // readNextStartElement() returns false at the parent's end and on broken XML alike; only
    // hasError() tells them apart. The other readers end with the same test.
    return !xml.hasError();
}

bool WorkbookLoader::loadWorkbook(const QString &path, QList<SheetEntry> *sheets, int *activeTab)
{
    const std::unique_ptr<QXmlStreamReader> reader = openPart(path, QLatin1String("workbook"));
    if (!reader)
        return false;
    QXmlStreamReader &xml = *reader;
    while (xml.readNextStartElement()) {
        // Only the first view decides the active tab; further views are skipped. A missing
        // activeTab reads as 0, the first sheet.
        if (xml.name() == QLatin1String("bookViews")) {
            if (xml.readNextStartElement()) {
                *activeTab = xml.attributes().value(QLatin1String("activeTab")).toInt();
                xml.skipCurrentElement();
            }
            while (xml.readNextStartElement())
                xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("workbookPr")) {
            // XML allows both spellings of true; without the attribute the 1900 system applies.
            const QStringRef date1904 = xml.attributes().value(QLatin1String("date1904"));
            m_date1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("sheets")) {
            while (xml.readNextStartElement()) {
                // Sheets of any kind are listed, in file order, because activeTab is an index into
                // this order.
                if (xml.name() == QLatin1String("sheet"))
                    sheets->append({xml.attributes().value(QLatin1String("name")).toString(),
                                    relationshipIdOf(xml.attributes())});
                xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}

bool WorkbookLoader::loadSharedStrings(const QString &path)
{
    const std::unique_ptr<QXmlStreamReader> reader = openPart(path, QLatin1String("sst"));
    if (!reader)
        return false;
    QXmlStreamReader &xml = *reader;
    while (xml.readNextStartElement()) {
        // Cells name a string by its position, so an empty entry is appended as well; leaving it
        // out would shift the later ones.
        if (xml.name() == QLatin1String("si"))
            m_sharedStrings.append(readRichText(xml));
        else
            xml.skipCurrentElement();
    }
    return !xml.hasError();
}

bool WorkbookLoader::loadStyles(const QString &path)
{
    const std::unique_ptr<QXmlStreamReader> reader = openPart(path, QLatin1String("styleSheet"));
    if (!reader)
        return false;
    QXmlStreamReader &xml = *reader;
    // Codes and cell formats are gathered first and matched after the loop, so the order of the
    // two sections does not matter.
    QHash<int, QString> codes;
    QVector<int> formats;
    while (xml.readNextStartElement()) {
        const bool numFmts = xml.name() == QLatin1String("numFmts");
        // Other sections are skipped whole, since cellStyleXfs holds xf elements too, and counting
        // those would shift the style numbers that cells use.
        if (!numFmts && xml.name() != QLatin1String("cellXfs")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
            if (numFmts && xml.name() == QLatin1String("numFmt"))
                codes.insert(id, xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (!numFmts && xml.name() == QLatin1String("xf"))
                formats.append(id);
            xml.skipCurrentElement();
        }
    }
    // A code given in the file overrides the built-in meaning of its id. Without one, id 14 is a
    // date and id 2 is not. The position in m_dateStyles is the number in a cell's "s" attribute.
    for (int id : qAsConst(formats))
        m_dateStyles.append(codes.contains(id) ? isDateFormatCode(codes.value(id)) : isBuiltInDateFormat(id));
    return !xml.hasError();
}

bool WorkbookLoader::loadSheet(const QString &path, const QString &name)
{
    const std::unique_ptr<QXmlStreamReader> reader = openPart(path, QLatin1String("worksheet"));
    if (!reader)
        return false;
    QXmlStreamReader &xml = *reader;
    auto sheet = std::make_unique<Worksheet>(name);
    // The recorded used range is left aside: writers record too little ("A1"
    // from streaming writers) or too much (Calc, once a whole column carries
    // a style), and the cells are what the sheet holds.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("sheetData")) {
            if (!readSheetData(xml, sheet.get()))
                return false;
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        return false;
    // Handed over only once the part has been read to its end, so a failed load leaves no
    // half-filled sheet in m_sheet.
    m_sheet = std::move(sheet);
    return true;
}

bool WorkbookLoader::readSheetData(QXmlStreamReader &xml, Worksheet *sheet)
{
    int row = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("row")) {
            xml.skipCurrentElement();
            continue;
        }
        const QStringRef number = xml.attributes().value(QLatin1String("r"));
        // A row without a number follows the one before: after row 5 comes 6. A number that cannot
        // be parsed becomes 0 and is refused by the next test.
        row = number.isEmpty() ? row + 1 : number.toInt();
        if (row < 1 || row > CellReference::kMaxRow || !readRow(xml, row, sheet))
            return false;
    }
    return !xml.hasError();
}

bool WorkbookLoader::readRow(QXmlStreamReader &xml, int row, Worksheet *sheet)
{
    int column = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("c")) {
            xml.skipCurrentElement();
            continue;
        }
        // Copied here because readCell() moves the reader past the start tag before it uses them.
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringRef ref = attributes.value(QLatin1String("r"));
        int cellRow = row;
        if (ref.isEmpty()) {
            // A cell without a reference stands right of the one before; after C3 it takes column
            // 4. After XFD the count would be 16385, which the test below refuses.
            ++column;
        } else {
            const CellReference cell = CellReference::fromText(ref);
            if (!cell.isValid())
                return false;
            // The cell's own reference outranks the number of the row element around it.
            cellRow = cell.row();
            column = cell.column();
        }
        if (column > CellReference::kMaxColumn || !readCell(xml, attributes, cellRow, column, sheet))
            return false;
    }
    return !xml.hasError();
}

bool WorkbookLoader::readCell(QXmlStreamReader &xml, const QXmlStreamAttributes &attributes, int row, int column,
                              Worksheet *sheet)
{
    // The children are collected first and interpreted afterwards, since the type, the formula
    // mark and the value together decide what the cell holds.
    const QStringRef type = attributes.value(QLatin1String("t"));
    QString raw;
    bool hasValue = false;
    bool formula = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("f")) {
            // The formula's text is dropped; if a computed result is stored beside it, that result
            // becomes the value.
            formula = true;
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("v")) {
            raw = xml.readElementText();
            hasValue = true;
        } else if (xml.name() == QLatin1String("is")) {
            raw = readRichText(xml);
            hasValue = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    QVariant value;
    bool ok = true;
    if (!hasValue || raw.isEmpty()) {
        // a blank cell, formatted only, or a formula never computed (<v></v>)
        if (formula)
            value = QVariant::fromValue(UncalculatedFormula());
    } else if (type == QLatin1String("s")) {
        // With three shared strings the indexes 0 to 2 are accepted. A bad index, like a number
        // that does not parse, fails the whole load and not just this cell.
        const int index = raw.toInt(&ok);
        ok = ok && index >= 0 && index < m_sharedStrings.size();
        if (ok)
            value = m_sharedStrings.at(index);
    } else if (type.isEmpty() || type == QLatin1String("n")) {
        value = numberValue(raw.toDouble(&ok), attributes.value(QLatin1String("s")));
    } else if (type == QLatin1String("b")) {
        value = raw.trimmed() == QLatin1String("1");
    } else {
        value = raw; // inline, formula and error texts, ISO dates
    }
    return ok && !xml.hasError() && sheet->write(row, column, value);
}

// A number in a date or time format is that date and time (days since the
// workbook's epoch); one past any calendar is an invalid date, still a date.
QVariant WorkbookLoader::numberValue(double number, const QStringRef &style) const
{
    bool indexed = false;
    const int index = style.toInt(&indexed);
    // A cell without a style, or with an index past the list, for which value() returns false,
    // keeps its plain number.
    if (!indexed || !m_dateStyles.value(index))
        return number;
    constexpr double kLastDay = 3e6;
    // Written as a negated <= so that NaN, for which every comparison is false, is caught as well.
    if (!(std::fabs(number) <= kLastDay))
        return QDateTime();
    // Day 0 of the 1900 system is set to 30 December 1899 because that system counts a 29 February
    // 1900 which never was; from day 61, 1 March 1900, the dates agree.
    const QDate epoch = m_date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // 61.25 gives 1 March 1900, 06:00. Rounding to whole milliseconds absorbs the error of binary
    // fractions, and UTC keeps daylight saving from shifting the time.
    return QDateTime(epoch, QTime(0, 0), Qt::UTC).addMSecs(qRound64(number * 86400000.0));
}

} // namespace QXlsx
