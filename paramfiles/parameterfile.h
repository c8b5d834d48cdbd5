#ifndef PARAMETERFILE_H
#define PARAMETERFILE_H

#include <QByteArray>
#include <QString>

// The parameter file (.cfig): one JSON object of the keyed parameters someone
// supplied (of 161), raw words as integers and the three texts as strings, indented, every line
// ending in CR LF, UTF-8 without byte-order mark. A text's bytes that are no
// UTF-8 are written as the escapes \udc80 to \udcff, so they come back as read.
class ParameterFile
{
public:
    // The file's bytes, from the models.
    static QByteArray toBytes();
    // Replaces the file whole; false (the old file untouched) when it cannot be written.
    static bool save(const QString &path, QString *error = nullptr);
};

#endif
