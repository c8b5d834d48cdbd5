#ifndef XLSXDOCUMENT_H
#define XLSXDOCUMENT_H

#include "paramfiles/xlsxcellrange.h"
#include "paramfiles/xlsxcellreference.h"
#include "paramfiles/xlsxformat.h"
#include "paramfiles/xlsxworksheet.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

namespace QXlsx {

// A workbook of one worksheet: written cell by cell and saved as an OOXML
// package, or bound to a package file whose active sheet it then reads.
class Document : public QObject
{
    Q_OBJECT
public:
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    bool write(const CellReference &cell, const QVariant &value, const Format &format = Format());
    bool write(int row, int column, const QVariant &value, const Format &format = Format());
    bool mergeCells(const CellRange &range, const Format &format = Format());
    bool setColumnWidth(int column, double width);
    bool setColumnWidth(int firstColumn, int lastColumn, double width);
    bool setRowHeight(int firstRow, int lastRow, double height);

    // Replaces the file whole, or leaves the old one as it was when saving fails.
    bool saveAs(const QString &name, QString *error = nullptr) const;

    // The active sheet; a new document's first sheet is made on first use.
    // Null when the loaded workbook's active sheet is not a worksheet.
    Worksheet *currentWorksheet();

    // Binds the document to a file and loads it when it holds a readable
    // workbook; otherwise the content stays as it was.
    void setXlsxName(const QString &name);
    QString xlsxName() const { return m_name; }

private:
    QString m_name;
    std::unique_ptr<Worksheet> m_sheet;
    bool m_activeIsWorksheet = true;
};

} // namespace QXlsx

#endif
