#include "paramfiles/parameterworkbook.h"

#include <QCoreApplication>

#include "paramfiles/excel_function.h"
#include "paramfiles/parametertable.h"

void ParameterWorkbook::addRows(Excel_Function &excel)
{
    for (const WorkbookLine &line : ParameterTable::workbookLines()) {
        if (!line.parameter) {
            excel.addStoredCfg(QString(), QString(), QString(), QString());
            continue;
        }
        const Parameter &parameter = *line.parameter;
        // A value nobody supplied leaves its cell empty. Units without a
        // catalogue entry (mV, A, ...) read the same in every language.
        excel.addStoredCfg(QCoreApplication::translate("Window_Main", line.name),
                           ParameterTable::supplied(parameter) ? parameter.scale.toText(ParameterTable::word(parameter))
                                                               : QString(),
                           QCoreApplication::translate("Window_Main", line.unit), parameter.code);
    }
}

bool ParameterWorkbook::save(const QString &path, QString *error)
{
    Excel_Function excel;
    excel.setStoredCfgStyle();
    addRows(excel);
    return excel.saveExcel(path, error);
}
