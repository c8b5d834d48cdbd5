#include "b_upgradeapp.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "global_function.h"

b_UpgradeApp appClass;

b_UpgradeApp::b_UpgradeApp(QObject *parent)
    : QObject(parent)
{
}

void b_UpgradeApp::chkNewestApp(QString, QString, uint8_t)
{
    // Filled in with the update check.
}

QString b_UpgradeApp::serverAddress()
{
    static const QString fallback = "http://localhost:8080";
    const QString path = cwdPath("config/update.json");
    QFile file(path);
    if (!file.exists()) {
        QSaveFile out(path);
        const QByteArray text = QJsonDocument(QJsonObject{{"server", fallback}}).toJson();
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            qWarning() << "update settings not written:" << path;
        return fallback;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "update settings cannot be read:" << path << file.errorString() << "- using" << fallback;
        return fallback;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        qWarning() << "update settings are not a JSON object:" << path << "- using" << fallback;
        return fallback;
    }
    const QString server = document.object().value("server").toString();
    if (server.isEmpty()) {
        qWarning() << "update settings: no server in" << path << "- using" << fallback;
        return fallback;
    }
    return server;
}
