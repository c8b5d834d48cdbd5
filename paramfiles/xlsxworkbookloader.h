#ifndef XLSXWORKBOOKLOADER_H
#define XLSXWORKBOOKLOADER_H

#include "paramfiles/xlsxworksheet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringRef>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class QXmlStreamAttributes;
class QXmlStreamReader;

namespace QXlsx {

class PartReader;

// Reads the active sheet of an OOXML workbook package, as written by this
// program, by office suites or by other generators: the workbook is found
// through the package relationships, texts come shared (plain or in rich-text
// runs) or inline, cells and rows may leave out their references, a number in
// a date or time format is a date, and a formula whose result was never
// computed is a blank cell. The sheet's used range is measured by its cells,
// whatever range it records. Any damage, a DTD or an entity declaration makes
// the whole load fail.
class WorkbookLoader
{
public:
    explicit WorkbookLoader(const QByteArray &package);
    ~WorkbookLoader();
    WorkbookLoader(const WorkbookLoader &) = delete;
    WorkbookLoader &operator=(const WorkbookLoader &) = delete;

    // False when the package is no readable workbook.
    bool load();
    // After a load: the active sheet, or null when the active sheet is not a
    // worksheet (a chart sheet).
    std::unique_ptr<Worksheet> takeActiveSheet() { return std::move(m_sheet); }

private:
    struct Relationship {
        QString type;
        QString target;
    };
    struct SheetEntry {
        QString name;
        QString relationshipId;
    };

    // The part's XML at its root element; null when the part is missing or
    // damaged, or its root is another.
    std::unique_ptr<QXmlStreamReader> openPart(const QString &path, QLatin1String root);
    bool loadRelationships(const QString &sourcePart, QHash<QString, Relationship> *byId);
    bool loadWorkbook(const QString &path, QList<SheetEntry> *sheets, int *activeTab);
    bool loadSharedStrings(const QString &path);
    bool loadStyles(const QString &path);
    bool loadSheet(const QString &path, const QString &name);
    bool readSheetData(QXmlStreamReader &xml, Worksheet *sheet);
    bool readRow(QXmlStreamReader &xml, int row, Worksheet *sheet);
    bool readCell(QXmlStreamReader &xml, const QXmlStreamAttributes &attributes, int row, int column,
                  Worksheet *sheet);
    QVariant numberValue(double number, const QStringRef &style) const;

    std::unique_ptr<PartReader> m_parts;
    QStringList m_sharedStrings;
    // Per cell format (the cells' style index): whether it shows a date or time.
    QVector<bool> m_dateStyles;
    bool m_date1904 = false;
    std::unique_ptr<Worksheet> m_sheet;
};

} // namespace QXlsx

#endif
