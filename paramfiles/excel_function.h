#ifndef EXCEL_FUNCTION_H
#define EXCEL_FUNCTION_H

#include "paramfiles/xlsxdocument.h"
#include "paramfiles/xlsxformat.h"
#include "paramfiles/xlsxworksheet.h"

#include <QObject>
#include <QString>
#include <QVariant>

// One parameter workbook, written by an export or read by an import: the
// fixed title and header rows, then one parameter per row (name, value, unit
// and, two columns on, the code).
class Excel_Function : public QObject
{
    Q_OBJECT
public:
    explicit Excel_Function(QObject *parent = nullptr);
    ~Excel_Function() override;

    void setStoredCfgStyle();
    void addStoredCfg(const QString &name, const QString &value, const QString &unit, const QString &code);
    bool saveExcel(const QString &path, QString *error = nullptr);

    void openExcel(const QString &path);
    int getEcxelRow();
    int getEcxelColumn();
    QString getEcxelCellData(int row, int column);
    // The cell's value as loaded: a text, a number, a truth value, a date and
    // time (a number in a date or time format), or null.
    QVariant cellValue(int row, int column);

private:
    QXlsx::Document *xlsx;
    QXlsx::Format *titleFormat;
    QXlsx::Format *headFormat;
    QXlsx::Format *dataFormat;
    QXlsx::Worksheet *curSheet = nullptr;
    int curRow = 0;
    int curColumn = 0;
};

#endif
