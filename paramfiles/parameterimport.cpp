#include "parameterimport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

#include "excel_function.h"
#include "globalconfig.h"
#include "parametertable.h"
#include "registertext.h"

namespace {

constexpr int kCodeColumn = 6;
constexpr int kValueColumn = 3;
const QString kWorkbookMarker = QStringLiteral("FileCode:3842");

uint8_t setBitOf(const Parameter &parameter)
{
    switch (parameter.block) {
    case ParameterBlock::Pack: return kLoadedPack;
    case ParameterBlock::Capacity: return kLoadedCapacity;
    case ParameterBlock::Protection: break;
    }
    return kLoadedProtection;
}

// A JSON value as the text a user would have typed, for the refusal message.
QString shownValue(const QVariant &value)
{
    if (value.userType() == QMetaType::QJsonValue)
        return value.toJsonValue().toVariant().toString();
    return value.toString();
}

// The word a value gives: a JSON number must be a whole 0..65535; a text
// goes through the field's scale like a typed value, an index must be whole.
bool wordOf(const Parameter &parameter, const QVariant &value, uint16_t *word)
{
    qint64 raw = 0;
    if (value.userType() == QMetaType::QJsonValue) {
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
    if (value.userType() == QMetaType::QJsonValue && !value.toJsonValue().isString())
        return false;
    *text = value.userType() == QMetaType::QJsonValue ? value.toJsonValue().toString() : value.toString();
    return true;
}

} // namespace

ParameterImport::Result ParameterImport::readParameterFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return Result::FileMissing;
    if (!file.open(QIODevice::ReadOnly))
        return Result::OpenFailed;
    QByteArray bytes = file.readAll();
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QString::fromUtf8(bytes).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.isEmpty())
        return Result::BadContent;
    qDebug() << "导入配置文件，识别到有效配置文件";
    const QJsonObject object = document.object();
    QHash<const Parameter *, QVariant> found;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (const Parameter *parameter = ParameterTable::byKey(it.key()))
            found.insert(parameter, QVariant::fromValue(it.value()));
    }
    return store(found);
}

ParameterImport::Result ParameterImport::readWorkbook(const QString &path)
{
    Excel_Function excel;
    excel.openExcel(path);
    if (excel.getEcxelCellData(1, 1) != kWorkbookMarker)
        return Result::BadContent;
    QHash<const Parameter *, QVariant> found;
    for (int row = 3; row <= excel.getEcxelRow(); ++row) {
        // The last row of a code wins.
        if (const Parameter *parameter = ParameterTable::byCode(excel.getEcxelCellData(row, kCodeColumn)))
            found.insert(parameter, excel.getEcxelCellData(row, kValueColumn));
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
        m_loadedSets |= setBitOf(parameter);
        if (!storeValue(parameter, it.value()))
            m_refusals << FieldScale::refusalText(parameter.key, shownValue(it.value()));
    }
    return Result::Done;
}

bool ParameterImport::storeValue(const Parameter &parameter, const QVariant &value)
{
    if (parameter.isText) {
        QString text;
        if (!textOf(value, &text))
            return false;
        ParameterTable::setTextBytes(parameter, RegisterText::toBytes(text, ParameterTable::kTextBytes));
        return true;
    }
    uint16_t word = 0;
    if (!wordOf(parameter, value, &word))
        return false;
    ParameterTable::setWord(parameter, word);
    return true;
}
