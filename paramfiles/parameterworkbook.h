#ifndef PARAMETERWORKBOOK_H
#define PARAMETERWORKBOOK_H

#include <QString>

class Excel_Function;

// The parameter workbook: the header rows, then the 117 lines of the
// parameter table with the models' values as their value texts, empty for a
// value nobody supplied.
class ParameterWorkbook
{
public:
    static void addRows(Excel_Function &excel);
    // Writes the whole workbook; false (the old file untouched), with *error
    // saying why when given, when it cannot be saved.
    static bool save(const QString &path, QString *error = nullptr);
};

#endif
