#include "paramfiles/parameterimport.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

#include "core/registertext.h"
#include "paramfiles/excel_function.h"
#include "paramfiles/parametertable.h"
#include "protocol/parameterorigin.h"

namespace {

constexpr int kCodeColumn = 6;
constexpr int kValueColumn = 3;
const QString kWorkbookMarker = QStringLiteral("FileCode:3842");

bool isJson(const QVariant &value)
{
    return value.userType() == QMetaType::QJsonValue;
}

bool isDate(const QVariant &value)
{
    return value.userType() == QMetaType::QDateTime;
}

// A value as the text a user would have typed or seen, for the refusal message.
QString shownValue(const QVariant &value)
{
    if (isJson(value))
        return value.toJsonValue().toVariant().toString();
    if (isDate(value))
        return value.toDateTime().toString(Qt::ISODate);
    return value.toString();
}

// The word a value gives: a JSON number must be a whole 0..65535; a text
// goes through the field's scale like a typed value, an index must be whole;
// a date is no value of any row.
bool wordOf(const Parameter &parameter, const QVariant &value, uint16_t *word)
{
    qint64 raw = 0;
    if (isDate(value)) {
        return false;
    } else if (isJson(value)) {
        const QJsonValue json = value.toJsonValue();
        const double number = json.toDouble(-1);
        if (!json.isDouble() || number < 0 || number > 65535 || std::floor(number) != number)
            return false;
        raw = qint64(number);
    } else if (parameter.isChoice) {
        bool ok = false;
        raw = value.toString().trimmed().toLongLong(&ok, 10);
        if (!ok || raw < 0 || raw > 65535)
            return false;
    } else if (!parameter.scale.toRaw(value.toString(), &raw)) {
        return false;
    }
    *word = uint16_t(raw);
    return true;
}

bool textOf(const QVariant &value, QString *text)
{
    if (isDate(value) || (isJson(value) && !value.toJsonValue().isString()))
        return false;
    *text = isJson(value) ? value.toJsonValue().toString() : value.toString();
    return true;
}

// The file's bytes, or none when it is larger than any parameter file (a
// device or pipe is read no further than that either).
bool readBounded(QFile &file, QByteArray *bytes)
{
    if (file.size() > ParameterImport::kMaxFileBytes)
        return false;
    *bytes = file.read(ParameterImport::kMaxFileBytes + 1);
    return bytes->size() <= ParameterImport::kMaxFileBytes;
}

} // namespace

ParameterImport::Result ParameterImport::readParameterFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return Result::FileMissing;
    if (!file.open(QIODevice::ReadOnly))
        return Result::OpenFailed;
    QByteArray bytes;
    if (!readBounded(file, &bytes))
        return Result::BadContent;
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    // Bytes that are no UTF-8 can only stand inside a text of a sound file;
    // marked, they refuse that text by name and nothing else.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(RegisterText::markNotUtf8(bytes), &error);
    if (error.error != QJsonParseError::NoError || document.isEmpty())
        return Result::BadContent;
    qDebug() << "导入配置文件，识别到有效配置文件";
    // A key given twice keeps its last value (the parser's way, and the workbook's).
    const QJsonObject object = document.object();
    QHash<const Parameter *, QVariant> found;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (const Parameter *parameter = ParameterTable::byKey(it.key()))
            found.insert(parameter, QVariant::fromValue(it.value()));
    }
    return store(found);
}

// Every row that holds cells is read, whatever used range the sheet records.
ParameterImport::Result ParameterImport::readWorkbook(const QString &path)
{
    Excel_Function excel;
    excel.openExcel(path);
    if (excel.getEcxelCellData(1, 1) != kWorkbookMarker)
        return Result::BadContent;
    QHash<const Parameter *, QVariant> found;
    for (int row = 3; row <= excel.getEcxelRow(); ++row) {
        const Parameter *parameter = ParameterTable::byCode(excel.getEcxelCellData(row, kCodeColumn));
        if (!parameter)
            continue;
        // The last row of a code wins.
        const QVariant value = excel.cellValue(row, kValueColumn);
        found.insert(parameter, isDate(value) ? value : QVariant(excel.getEcxelCellData(row, kValueColumn)));
    }
    return store(found);
}

ParameterImport::Result ParameterImport::store(const QHash<const Parameter *, QVariant> &found)
{
    if (found.isEmpty())
        return Result::BadContent;
    m_loadedSets = 0;
    m_refusals.clear();
    for (const Parameter &parameter : ParameterTable::parameters()) {
        const auto it = found.constFind(&parameter);
        if (it == found.constEnd())
            continue;
        m_loadedSets |= ParameterTable::setOf(parameter);
        const QString refusal = storeValue(parameter, it.value());
        if (refusal.isEmpty())
            ParameterOrigin::imported(ParameterTable::setOf(parameter), parameter.address,
                                      ParameterTable::bytesOf(parameter));
        else
            m_refusals << refusal;
    }
    return Result::Done;
}

QString ParameterImport::storeValue(const Parameter &parameter, const QVariant &value)
{
    if (parameter.isText) {
        QString text;
        QByteArray bytes;
        if (!textOf(value, &text))
            return FieldScale::refusalText(parameter.key, shownValue(value));
        if (!RegisterText::fromEscaped(text, ParameterTable::kTextBytes, &bytes))
            return tr("“%1”的文字不是有效的 UTF-8").arg(parameter.key);
        ParameterTable::setTextBytes(parameter, bytes);
        return QString();
    }
    uint16_t word = 0;
    if (!wordOf(parameter, value, &word))
        return FieldScale::refusalText(parameter.key, shownValue(value));
    ParameterTable::setWord(parameter, word);
    return QString();
}
