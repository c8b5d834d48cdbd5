#include "paramfiles/parameterimport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPair>
#include <QVector>
#include <cmath>

#include "core/registertext.h"
#include "paramfiles/excel_function.h"
#include "paramfiles/parametertable.h"
#include "paramfiles/xlsxcell.h"
#include "platform/wholefile.h"
#include "protocol/parametermodel.h"
#include "protocol/task_bms.h"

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

bool isFormula(const QVariant &value)
{
    return value.userType() == qMetaTypeId<QXlsx::UncalculatedFormula>();
}

// A value as the text a user would have typed or seen, for the refusal
// message; an array or object of a parameter file as the file writes it.
QString shownValue(const QVariant &value)
{
    if (!isJson(value))
        return value.toString();
    const QJsonValue json = value.toJsonValue();
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isNull())
        return QStringLiteral("null");
    return json.toVariant().toString();
}

// A date or time cell as a spreadsheet shows it: a time alone stands on the
// day the workbook counts from.
QString shownDate(const QDateTime &when)
{
    const QDate date = when.date();
    if (date == QDate(1899, 12, 30) || date == QDate(1904, 1, 1))
        return when.time().toString(QStringLiteral("HH:mm:ss"));
    if (when.time() == QTime(0, 0))
        return date.toString(Qt::ISODate);
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The word a value gives: a JSON number must be a whole 0..65535; a text
// goes through the field's scale like a typed value, an index must be whole.
bool wordOf(const Parameter &parameter, const QVariant &value, uint16_t *word)
{
    qint64 raw = 0;
    if (isJson(value)) {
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
    if (isJson(value) && !value.toJsonValue().isString())
        return false;
    *text = isJson(value) ? value.toJsonValue().toString() : value.toString();
    return true;
}

// The end of the JSON string that starts at `at` (the byte after its closing quote).
int stringEnd(const QByteArray &json, int at)
{
    for (int i = at + 1; i < json.size(); ++i) {
        if (json[i] == '\\')
            ++i;
        else if (json[i] == '"')
            return i + 1;
    }
    return json.size();
}

// The end of the JSON value that starts at `at`: the comma or brace after it.
int valueEnd(const QByteArray &json, int at)
{
    int depth = 0;
    for (int i = at; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"')
            i = stringEnd(json, i) - 1;
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']' || c == ',') && depth == 0)
            return i;
        else if (c == '}' || c == ']')
            --depth;
    }
    return json.size();
}

QJsonValue parsedValue(const QByteArray &text)
{
    return QJsonDocument::fromJson('[' + text + ']').array().at(0);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int skipSpace(const QByteArray &json, int at)
{
    while (at < json.size() && isSpace(json[at]))
        ++at;
    return at;
}

// The members of a sound JSON document's top object, in file order, repeats
// included; none when the top is no object.
QVector<QPair<QString, QJsonValue>> membersInOrder(const QByteArray &json)
{
    QVector<QPair<QString, QJsonValue>> members;
    int at = skipSpace(json, 0);
    if (at >= json.size() || json[at] != '{')
        return members;
    at = skipSpace(json, at + 1);
    while (at < json.size() && json[at] == '"') {
        const int keyEnd = stringEnd(json, at);
        const QString key = parsedValue(json.mid(at, keyEnd - at)).toString();
        const int valueStart = skipSpace(json, skipSpace(json, keyEnd) + 1); // past the colon
        const int end = valueEnd(json, valueStart);
        members.append({key, parsedValue(json.mid(valueStart, end - valueStart))});
        at = end < json.size() && json[end] == ',' ? skipSpace(json, end + 1) : json.size();
    }
    return members;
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
    m_unrecognised.clear();
    m_workbook = false;
    QFile file(path);
    if (!file.exists())
        return Result::FileMissing;
    if (!WholeFile::openRegular(&file, nullptr, &m_openError))
        return Result::OpenFailed;
    QByteArray bytes;
    if (!readBounded(file, &bytes))
        return Result::BadContent;
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    // A byte-order mark, as Windows Notepad writes one, is no part of the JSON.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Bytes that are no UTF-8 can only stand inside a text of a sound file;
    // marked, they refuse that text by name and nothing else.
    const QByteArray marked = RegisterText::markNotUtf8(bytes);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(marked, &error);
    if (error.error != QJsonParseError::NoError || document.isEmpty())
        return Result::BadContent;
    qDebug() << "导入配置文件，识别到有效配置文件";
    // A key given twice keeps its last value, as in the workbook: the members
    // are taken in file order, which the parsed object does not keep.
    QHash<const Parameter *, QVariant> found;
    for (const auto &member : membersInOrder(marked)) {
        const QString key = QStringLiteral("“%1”").arg(member.first);
        if (const Parameter *parameter = ParameterTable::byKey(member.first))
            found.insert(parameter, QVariant::fromValue(member.second));
        else if (!m_unrecognised.contains(key))
            m_unrecognised << key;
    }
    return store(found, QFileInfo(path).fileName());
}

// Every row that holds cells is read, whatever used range the sheet records.
ParameterImport::Result ParameterImport::readWorkbook(const QString &path)
{
    m_unrecognised.clear();
    m_workbook = true;
    Excel_Function excel;
    excel.openExcel(path);
    if (excel.getEcxelCellData(1, 1) != kWorkbookMarker)
        return Result::BadContent;
    QHash<const Parameter *, QVariant> found;
    for (int row = 3; row <= excel.getEcxelRow(); ++row) {
        const QString code = excel.getEcxelCellData(row, kCodeColumn);
        const Parameter *parameter = ParameterTable::byCode(code);
        // A row without a code is no parameter's (the export's blank lines).
        if (!parameter && !code.isEmpty())
            m_unrecognised << tr("第 %1 行“%2”").arg(row).arg(code);
        if (!parameter)
            continue;
        // The last row of a code wins; a row without a value carries none
        // (the export leaves the value of what nobody supplied empty).
        const QVariant value = excel.cellValue(row, kValueColumn);
        const QString text = excel.getEcxelCellData(row, kValueColumn);
        if (isDate(value) || isFormula(value))
            found.insert(parameter, value);
        else if (!text.trimmed().isEmpty())
            found.insert(parameter, text);
    }
    return store(found, QFileInfo(path).fileName());
}

ParameterImport::Result ParameterImport::store(const QHash<const Parameter *, QVariant> &found, const QString &file)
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
        QByteArray bytes;
        const QString refusal = valueBytes(parameter, it.value(), &bytes);
        if (refusal.isEmpty())
            ParameterTable::modelOf(parameter).setImported(parameter.address, bytes, file,
                                                           Task_Bms::exchangesSent());
        else
            m_refusals << refusal;
    }
    return Result::Done;
}

QString ParameterImport::valueBytes(const Parameter &parameter, const QVariant &value, QByteArray *bytes)
{
    // A date, a time and a formula are no value of any row.
    if (isFormula(value))
        return tr("“%1”的值是一个公式，文件中没有它算出的值").arg(parameter.key);
    if (isDate(value))
        return tr("“%1”的值“%2”是日期或时间，不是参数值").arg(parameter.key, shownDate(value.toDateTime()));
    if (parameter.isText) {
        QString text;
        if (!textOf(value, &text))
            return tr("“%1”的值“%2”不是文字").arg(parameter.key, shownValue(value));
        if (!RegisterText::fromEscaped(text, ParameterTable::kTextBytes, bytes))
            return tr("“%1”的文字不是有效的 UTF-8").arg(parameter.key);
        return QString();
    }
    // "3555" in quotes reads as a number in range: the message says what it is.
    if (isJson(value) && value.toJsonValue().isString())
        return tr("“%1”的值“%2”是文字，不是数字：参数文件中的数字不带引号").arg(parameter.key, shownValue(value));
    uint16_t word = 0;
    // A parameter file holds raw words, a workbook the values as the pages show them.
    if (!wordOf(parameter, value, &word))
        return (isJson(value) ? FieldScale::integer() : parameter.scale)
            .refusal(parameter.key, shownValue(value));
    *bytes = QByteArray(1, char(word >> 8)) + char(word & 0xFF);
    return QString();
}
