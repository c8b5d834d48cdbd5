/*
 * Tells a workbook from a parameter file by the name's suffix or the first four bytes.
 */
#include "paramfiles/parameterformat.h"

#include <QFile>
#include <QFileInfo>

#include "platform/wholefile.h"

ParameterFormat::Kind ParameterFormat::bySuffix(const QString &name)
{
    // The part after the last dot, case kept: "a.b.xlsx" is a workbook, "a.XLS" is None.
    const QString suffix = QFileInfo(name).suffix();
    if (suffix == QLatin1String("cfig"))
        return File;
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx"))
        return Workbook;
    return None;
}

QString ParameterFormat::suffixOf(Kind kind)
{
    return kind == Workbook ? QStringLiteral("xls") : QStringLiteral("cfig");
}

ParameterFormat::Kind ParameterFormat::byContent(const QString &path)
{
    QFile file(path);
    // Fewer than four bytes cannot match.
    if (WholeFile::openRegular(&file) && file.read(4) == QByteArray("PK\x03\x04", 4))
        return Workbook;
    return File;
}
