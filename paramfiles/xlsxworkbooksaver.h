#ifndef XLSXWORKBOOKSAVER_H
#define XLSXWORKBOOKSAVER_H

#include "paramfiles/xlsxformat.h"
#include "paramfiles/xlsxworksheet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class QXmlStreamWriter;

namespace QXlsx {

// Writes a workbook of one worksheet as an OOXML package: content types,
// relationships, workbook, styles, shared strings and the sheet, deflated.
class WorkbookSaver
{
public:
    explicit WorkbookSaver(const Worksheet &sheet);

    // The package bytes; empty when the zip could not be built.
    QByteArray package();

private:
    QByteArray contentTypes() const;
    QByteArray packageRelationships() const;
    QByteArray workbook() const;
    QByteArray workbookRelationships() const;
    QByteArray styles() const;
    QByteArray sharedStrings() const;
    QByteArray sheetPart();
    void writeColumns(QXmlStreamWriter &xml) const;
    void writeSheetData(QXmlStreamWriter &xml);
    void writeCell(QXmlStreamWriter &xml, quint64 key, const Cell &cell);
    void writeMerges(QXmlStreamWriter &xml) const;
    int styleIndexOf(const Format &format);
    int sharedStringIndexOf(const QString &text);

    const Worksheet &m_sheet;
    std::vector<Format> m_formats; // style 1 + index; style 0 is the default
    QStringList m_strings;
    QHash<QString, int> m_stringIndex;
};

} // namespace QXlsx

#endif
