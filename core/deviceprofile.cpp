#include "core/deviceprofile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/global_function.h"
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

QString toHexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// "A5 5A C3" -> bytes; false unless every pair is hex and the count is right.
bool parseHexBytes(const QString &text, int expectedLength, QByteArray *out)
{
    const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
    QByteArray bytes;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2 || value > 0xFF)
            return false;
        bytes.append(char(value));
    }
    if (bytes.size() != expectedLength)
        return false;
    *out = bytes;
    return true;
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
    loaded = true;

    const QString path = filePath();
    if (!QFile::exists(path)) {
        writeDefaults(path);
        return;
    }
    QByteArray bytes;
    QString reason;
    if (!WholeFile::read(path, WholeFile::kMaxSettingsBytes, &bytes, &reason)) {
        qWarning() << "device profile unreadable, using defaults:" << path << reason;
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (!doc.isObject()) {
        qWarning() << "device profile is not a JSON object, using defaults:" << path << error.errorString();
        return;
    }
    const QJsonObject object = doc.object();
    for (const ProfileValue &v : profileValues) {
        const int length = QByteArray::fromHex(v.defaultHex).size();
        QByteArray bytes;
        if (parseHexBytes(object.value(v.key).toString(), length, &bytes))
            p.*v.field = bytes;
        else
            qWarning() << "device profile:" << v.key << "missing or not" << length << "hex bytes, using"
                       << toHexText(p.*v.field);
    }
}

const DeviceProfile &DeviceProfile::current()
{
    if (!loaded)
        reload();
    return profile();
}
