/*
 * Writes a parameter workbook row by row, or reads one back, through one QXlsx document. An export
 * calls setStoredCfgStyle() first, as it sets the formats and the row cursor that addStoredCfg()
 * advances, and saveExcel() last. An import calls openExcel() before the getters: until then
 * curSheet is null and they answer 0 or an empty value.
 */
#include "paramfiles/excel_function.h"

#include "paramfiles/xlsxcell.h"
#include "paramfiles/xlsxcellrange.h"
#include "paramfiles/xlsxcellreference.h"

#include <QDebug>

namespace {
// The three formats differ only in their font.
void setCentredBox(QXlsx::Format *format, int fontSize, const QColor &color)
{
    format->setBorderStyle(QXlsx::Format::BorderThin);
    format->setFontSize(fontSize);
    format->setFontColor(color);
    format->setHorizontalAlignment(QXlsx::Format::AlignHCenter);
    format->setVerticalAlignment(QXlsx::Format::AlignVCenter);
}
} // namespace

Excel_Function::Excel_Function(QObject *parent)
    : QObject(parent),
      xlsx(new QXlsx::Document),
      titleFormat(new QXlsx::Format),
      headFormat(new QXlsx::Format),
      dataFormat(new QXlsx::Format)
{
}

Excel_Function::~Excel_Function()
{
    qDebug() << "析构excel功能类";
    delete dataFormat;
    delete headFormat;
    delete titleFormat;
    delete xlsx;
}

void Excel_Function::setStoredCfgStyle()
{
    // B to F are set to 30 first and E, the empty gap before the codes, is narrowed afterwards;
    // the other order would widen it again.
    xlsx->setColumnWidth(2, 6, 30);
    xlsx->setColumnWidth(5, 10);
    xlsx->setRowHeight(1, 2, 30);
    xlsx->setColumnWidth(1, 15);

    setCentredBox(titleFormat, 20, QColor(0xFF, 0x00, 0x00));
    xlsx->mergeCells(QXlsx::CellRange("B1:D1"), *titleFormat);
    xlsx->write(QXlsx::CellReference("B1"), tr("参数列表"));

    setCentredBox(headFormat, 16, QColor(0x00, 0x00, 0xFF));
    xlsx->write(QXlsx::CellReference("B2"), tr("参数名称"), *headFormat);
    xlsx->write(QXlsx::CellReference("C2"), tr("参数值"), *headFormat);
    xlsx->write(QXlsx::CellReference("D2"), tr("单位"), *headFormat);
    xlsx->write(QXlsx::CellReference("F2"), tr("标志"), *headFormat);

    setCentredBox(dataFormat, 13, QColor(0x00, 0x00, 0x00));
    // ParameterImport::readWorkbook() compares A1 with this exact text and refuses a workbook
    // where it differs.
    xlsx->write(QXlsx::CellReference("A1"), QStringLiteral("FileCode:3842"));

    // Names start in B3, which puts values in column 3 and codes in column 6, where the import
    // looks for them.
    curRow = 3;
    curColumn = 2;
}

void Excel_Function::addStoredCfg(const QString &name, const QString &value, const QString &unit,
                                  const QString &code)
{
    xlsx->write(curRow, curColumn, name, *dataFormat);
    xlsx->write(curRow, curColumn + 1, value, *dataFormat);
    xlsx->write(curRow, curColumn + 2, unit, *dataFormat);
    xlsx->write(curRow, curColumn + 4, code, *dataFormat);
    // The cursor moves on even when all four texts are empty, so a blank line still takes up its
    // row.
    ++curRow;
}

bool Excel_Function::saveExcel(const QString &path, QString *error)
{
    return xlsx->saveAs(path, error);
}

void Excel_Function::openExcel(const QString &path)
{
    xlsx->setXlsxName(path);
    curSheet = xlsx->currentWorksheet();
    qDebug() << "行数" << getEcxelRow() << "列数" << getEcxelColumn();
}

int Excel_Function::getEcxelRow()
{
    return curSheet ? curSheet->dimension().rowCount() : 0;
}

int Excel_Function::getEcxelColumn()
{
    return curSheet ? curSheet->dimension().columnCount() : 0;
}

QString Excel_Function::getEcxelCellData(int row, int column)
{
    // A missing cell gives an empty string, the same as an empty one; cellValue() keeps the type.
    return cellValue(row, column).toString();
}

QVariant Excel_Function::cellValue(int row, int column)
{
    const QXlsx::Cell *cell = curSheet ? curSheet->cellAt(row, column) : nullptr;
    return cell ? cell->value() : QVariant();
}
