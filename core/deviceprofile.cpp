#include "core/deviceprofile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <atomic>

#include "core/global_function.h"
#include "core/unusedconfig.h"
#include "platform/wholefile.h"

namespace {

struct ProfileValue {
    const char *key;
    QByteArray DeviceProfile::*field;
    const char *defaultHex;  // bytes as hex pairs separated by blanks
};

const ProfileValue profileValues[] = {
    {"cmdRestoreDefault", &DeviceProfile::cmdRestoreDefault, "5A 01"},
    {"cmdFactoryReset", &DeviceProfile::cmdFactoryReset, "5A 02"},
    {"cmdClearHistory", &DeviceProfile::cmdClearHistory, "5A 03"},
    {"cmdRestart", &DeviceProfile::cmdRestart, "5A 04"},
    {"cmdAdjModeEnter", &DeviceProfile::cmdAdjModeEnter, "A5 01"},
    {"cmdAdjModeExit", &DeviceProfile::cmdAdjModeExit, "A5 00"},
    {"debugModeMark", &DeviceProfile::debugModeMark, "A5"},
    {"sleepModeMark", &DeviceProfile::sleepModeMark, "5A"},
    {"writeTag", &DeviceProfile::writeTag, "A5 5A C3"},
    {"enterBootCode", &DeviceProfile::enterBootCode, "B5"},
    {"bootHandshake", &DeviceProfile::bootHandshake, "55"},
    {"jumpGuard", &DeviceProfile::jumpGuard, "A5 5A"},
    {"canEnterBootKey", &DeviceProfile::canEnterBootKey, "5A A5 C3 3C 0F F0 69 96"},
};

constexpr int kValueCount = int(sizeof(profileValues) / sizeof(profileValues[0]));

// What the last reading found that cannot be used. Written by reload() alone;
// the worker reads it while it sends.
struct Finding {
    UnusedConfig::Why whole = UnusedConfig::Why::None;  // the file as a whole
    int line = 0;        // where a JSON error stands
    int unreadable = 0;  // why it could not be read, as FileError::of() tells
    bool bad[kValueCount] = {};
    QString found[kValueCount];  // what the file holds for a bad value, as shown
};

Finding &finding()
{
    static Finding f;
    return f;
}

// The defaults the user let go out; set from the GUI thread, read by the worker.
std::atomic<bool> settledValues[kValueCount];

DeviceProfile &profile()
{
    static DeviceProfile p = [] {
        DeviceProfile fresh;
        for (const ProfileValue &v : profileValues)
            fresh.*v.field = QByteArray::fromHex(v.defaultHex);
        return fresh;
    }();
    return p;
}

bool loaded = false;

int indexOf(DeviceProfile::Value value)
{
    for (int i = 0; i < kValueCount; ++i) {
        if (profileValues[i].field == value)
            return i;
    }
    return -1;
}

bool unusable(int index)
{
    return finding().whole != UnusedConfig::Why::None || finding().bad[index];
}

// "A5 5A C3" -> bytes; false unless every part is one or two hex digits,
// nothing else (a sign or a blank other than a space the number parser
// would take, a line break after the last digit, which "$" would let
// pass), and the count is right.
bool parseHexBytes(const QString &text, int expectedLength, QByteArray *out)
{
    static const QRegularExpression hexByte(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{1,2}")));
    const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
    QByteArray bytes;
    for (const QString &part : parts) {
        if (!hexByte.match(part).hasMatch())
            return false;
        bytes.append(char(part.toUInt(nullptr, 16)));
    }
    if (bytes.size() != expectedLength)
        return false;
    *out = bytes;
    return true;
}

// A character of a value as the user can tell it: a blank other than the
// space or a character that prints nothing (a tab, a full-width space, a
// line break) by its code, so that a value refused for it does not look
// valid; every other as it is.
QString visible(uint c)
{
    if (c == ' ' || (QChar::isPrint(c) && !QChar::isSpace(c)))
        return QString::fromUcs4(&c, 1);
    return QStringLiteral("<U+%1>").arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// A value as the file holds it, short enough for a line of a message box;
// a character shown by its code is not cut.
QString shown(const QJsonValue &value)
{
    constexpr int kShownChars = 32;
    QStringList parts;
    if (value.isString()) {
        for (uint c : value.toString().toUcs4())
            parts << visible(c);
    } else {
        parts << QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }
    const QString text = parts.join(QString());
    if (text.size() <= kShownChars)
        return text;
    QString cut;
    for (const QString &part : qAsConst(parts)) {
        if (cut.size() + part.size() > kShownChars - 1)
            break;
        cut += part;
    }
    if (cut.isEmpty())
        cut = text.left(kShownChars - 1);
    return cut + QChar(0x2026);
}

void writeDefaults(const QString &path)
{
    QJsonObject object;
    for (const ProfileValue &v : profileValues)
        object.insert(v.key, v.defaultHex);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!WholeFile::save(path, QJsonDocument(object).toJson(), &error))
        qWarning() << "device profile not written:" << path << error;
}

// The file as a JSON object, or why it cannot be used (Why::None and an
// empty object for a missing file).
UnusedConfig::Why readObject(const QString &path, QJsonObject *object, int *line, int *unreadable)
{
    QString detail;
    const UnusedConfig::Why why = UnusedConfig::read(path, object, &detail, line, unreadable);
    if (why != UnusedConfig::Why::None)
        qWarning() << "device profile not used, nothing that needs it goes out unasked:" << path << detail;
    return why;
}

} // namespace

QString DeviceProfile::filePath()
{
    return cwdPath("config/device.json");
}

void DeviceProfile::reload()
{
    DeviceProfile &p = profile();
    for (const ProfileValue &v : profileValues)
        p.*v.field = QByteArray::fromHex(v.defaultHex);
    for (std::atomic<bool> &settled : settledValues)
        settled = false;
    Finding &f = finding();
    f = Finding();
    loaded = true;

    const QString path = filePath();
    if (!QFile::exists(path)) {
        writeDefaults(path);
        return;
    }
    QJsonObject object;
    f.whole = readObject(path, &object, &f.line, &f.unreadable);
    for (int i = 0; i < kValueCount; ++i) {
        const ProfileValue &v = profileValues[i];
        // A file made before a value existed gives it no value: the default is the file's.
        if (!object.contains(v.key)) {
            if (f.whole == UnusedConfig::Why::None)
                qDebug() << "device profile:" << v.key << "not in the file, using" << v.defaultHex;
            continue;
        }
        const int length = QByteArray::fromHex(v.defaultHex).size();
        QByteArray bytes;
        if (parseHexBytes(object.value(v.key).toString(), length, &bytes)) {
            p.*v.field = bytes;
        } else {
            f.bad[i] = true;
            f.found[i] = shown(object.value(v.key));
            qWarning() << "device profile:" << v.key << "is not" << length << "hex bytes, not used";
        }
    }
}

const DeviceProfile &DeviceProfile::current()
{
    if (!loaded)
        reload();
    return profile();
}

DeviceProfile::Values DeviceProfile::unsettled(const Values &values)
{
    current();
    Values left;
    for (Value value : values) {
        const int i = indexOf(value);
        if (i >= 0 && unusable(i) && !settledValues[i] && !left.contains(value))
            left << value;
    }
    return left;
}

void DeviceProfile::settle(const Values &values)
{
    for (Value value : values) {
        const int i = indexOf(value);
        if (i >= 0)
            settledValues[i] = true;
    }
}

QString DeviceProfile::keyOf(Value value)
{
    const int i = indexOf(value);
    return i >= 0 ? QString::fromLatin1(profileValues[i].key) : QString();
}

QString DeviceProfile::defaultText(Value value)
{
    const int i = indexOf(value);
    return i >= 0 ? QString::fromLatin1(profileValues[i].defaultHex) : QString();
}

QString DeviceProfile::message()
{
    current();
    const Finding &f = finding();
    const QString path = QDir::toNativeSeparators(filePath());
    if (f.whole != UnusedConfig::Why::None)
        return tr("设备配置文件 %1 未使用：%2。其中的数值都不使用；在您同意改用默认值之前，不会发送依赖这些数值的任何内容。")
            .arg(path, UnusedConfig::reasonText(f.whole, f.line, f.unreadable));
    QStringList lines;
    for (int i = 0; i < kValueCount; ++i) {
        if (f.bad[i])
            lines << tr("%1：“%2”不是 %3 个十六进制字节")
                         .arg(QString::fromLatin1(profileValues[i].key), f.found[i])
                         .arg(QByteArray::fromHex(profileValues[i].defaultHex).size());
    }
    if (lines.isEmpty())
        return QString();
    return tr("设备配置文件 %1 中以下数值不可用：\n%2\n在您同意改用默认值之前，不会发送依赖这些数值的任何内容。")
        .arg(path, lines.join(QLatin1Char('\n')));
}

QString DeviceProfile::refusal(const Values &values)
{
    QStringList keys;
    for (Value value : values)
        keys << keyOf(value);
    return tr("未发送：设备配置文件 %1 中的 %2 不可用").arg(QDir::toNativeSeparators(filePath()), keys.join(tr("、")));
}
