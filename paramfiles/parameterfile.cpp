#include "paramfiles/parameterfile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/registertext.h"
#include "paramfiles/parametertable.h"
#include "platform/wholefile.h"

QByteArray ParameterFile::toBytes()
{
    QJsonObject object;
    for (const Parameter &parameter : ParameterTable::parameters()) {
        // What nobody supplied is left out, so an import of the file leaves it alone too.
        if (!ParameterTable::supplied(parameter))
            continue;
        // A text that is no UTF-8 keeps its bytes as escapes (\udc80..\udcff).
        if (parameter.isText)
            object.insert(parameter.key, RegisterText::toEscaped(reinterpret_cast<const uint8_t *>(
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

bool ParameterFile::save(const QString &path, QString *error)
{
    return WholeFile::save(path, toBytes(), error);
}
