/*
 * Loads and stores the JSON file naming the plugin and interfaces for the CAN adapter. Loading
 * begins with the built-in defaults and replaces them value by value, so a failure at any step
 * still returns a complete set. Reading and writing share one path, which follows the working
 * directory at the time of the call.
 */
#include "platform/canbussettings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/wholefile.h"

namespace {

const char *const pluginKey = "plugin";
// Indexed like the interfaces array; raising kCanChannels without adding a name here would leave a
// null key.
const char *const channelKeys[kCanChannels] = {"channel0", "channel1"};

// The caller passes *value holding its default. With {"channel0": "vcan0", "channel1": 5}, the
// first becomes vcan0 and the second stays can1.
void readText(const QJsonObject &object, const char *key, QString *value)
{
    const QJsonValue member = object.value(QLatin1String(key));
    if (member.isString() && !member.toString().isEmpty())
        *value = member.toString();
    else
        qWarning() << "CAN bus settings:" << key << "missing or not a text, using" << *value;
}

} // namespace

QString CanBusSettings::filePath()
{
    // The adapter layer sits below the tool's own settings, so it names the
    // path itself: config/ below the working directory, as the tool's files.
    return QDir::cleanPath(QDir::currentPath() + QStringLiteral("/config/canbus.json"));
}

CanBusSettings CanBusSettings::load()
{
    CanBusSettings settings;
    // Only a missing file is written; one that exists but cannot be used is left as it is.
    if (!QFile::exists(filePath())) {
        settings.save();
        return settings;
    }
    QByteArray bytes;
    QString reason;
    if (!WholeFile::read(filePath(), WholeFile::kMaxSettingsBytes, &bytes, &reason)) {
        qWarning() << "CAN bus settings unreadable, using defaults:" << filePath() << reason;
        return settings;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Catches failed parsing, which gives a null document, as well as valid JSON of another kind,
    // such as an array.
    if (!doc.isObject()) {
        qWarning() << "CAN bus settings are not a JSON object, using defaults:" << filePath() << error.errorString();
        return settings;
    }
    const QJsonObject object = doc.object();
    readText(object, pluginKey, &settings.plugin);
    for (int channel = 0; channel < kCanChannels; ++channel)
        readText(object, channelKeys[channel], &settings.interfaces[channel]);
    return settings;
}

bool CanBusSettings::save() const
{
    // Built afresh, so other members a user put in the file are lost on saving.
    QJsonObject object;
    object.insert(QLatin1String(pluginKey), plugin);
    for (int channel = 0; channel < kCanChannels; ++channel)
        object.insert(QLatin1String(channelKeys[channel]), interfaces[channel]);
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (WholeFile::save(path, QJsonDocument(object).toJson(), &error))
        return true;
    qWarning() << "CAN bus settings not written:" << path << error;
    return false;
}
