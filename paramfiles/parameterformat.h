#ifndef PARAMETERFORMAT_H
#define PARAMETERFORMAT_H

#include <QString>

// The two forms of a parameter set the tool writes and reads, told apart by a
// file's name when it is written and by its content when it is read, so a
// file the tool exports is one it imports whatever name it was given.
class ParameterFormat
{
public:
    // File: the parameter file (.cfig); Workbook: the parameter workbook.
    enum Kind { None, File, Workbook };

    // By the suffix, as typed: "cfig" a parameter file, "xls" and "xlsx" a workbook.
    static Kind bySuffix(const QString &name);
    // The suffix a file of `kind` is given when its name says no form.
    static QString suffixOf(Kind kind);
    // By the content: a zip package is a workbook, anything else (text, or a
    // file that cannot be read) is taken for a parameter file.
    static Kind byContent(const QString &path);
};

#endif
