#include "parameterfile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "parametertable.h"
#include "registertext.h"
#include "wholefile.h"

QByteArray ParameterFile::toBytes()
{
    QJsonObject object;
    for (const Parameter &parameter : ParameterTable::parameters()) {
        if (parameter.isText)
            object.insert(parameter.key, RegisterText::fromBytes(reinterpret_cast<const uint8_t *>(
                                             ParameterTable::textBytes(parameter).constData()),
                                         ParameterTable::kTextBytes));
        else
            object.insert(parameter.key, int(ParameterTable::word(parameter)));
    }
    // Line breaks inside strings are escaped, so every LF ends a line.
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    bytes.replace("\n", "\r\n");
    return bytes;
}

bool ParameterFile::save(const QString &path)
{
    return WholeFile::save(path, toBytes());
}
