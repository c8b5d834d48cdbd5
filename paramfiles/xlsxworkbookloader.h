#ifndef XLSXWORKBOOKLOADER_H
#define XLSXWORKBOOKLOADER_H

#include "xlsxworksheet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringRef>
#include <QStringList>
#include <memory>

class QXmlStreamReader;

namespace QXlsx {

class PartReader;

// Reads the active sheet of an OOXML workbook package, as written by this
// program, by office suites or by other generators: the workbook is found
// through the package relationships, texts come shared (plain or in rich-text
// runs) or inline, cells and rows may leave out their references, and a sheet
// without a recorded used range is measured by its cells. Any damage, a DTD
// or an entity declaration makes the whole load fail.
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

    bool loadRelationships(const QString &sourcePart, QHash<QString, Relationship> *byId);
    bool loadWorkbook(const QString &path, QList<SheetEntry> *sheets, int *activeTab);
    bool loadSharedStrings(const QString &path);
    bool loadSheet(const QString &path, const QString &name);
    bool readSheetData(QXmlStreamReader &xml, Worksheet *sheet);
    bool readRow(QXmlStreamReader &xml, int row, Worksheet *sheet);
    bool readCell(QXmlStreamReader &xml, const QStringRef &type, int row, int column, Worksheet *sheet);

    std::unique_ptr<PartReader> m_parts;
    QStringList m_sharedStrings;
    std::unique_ptr<Worksheet> m_sheet;
};

} // namespace QXlsx

#endif
