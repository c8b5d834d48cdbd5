#include "b_upgradeapp.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include "boxparent.h"
#include "downloadtool.h"
#include "global_function.h"
#include "programfile.h"
#include "wholefile.h"

b_UpgradeApp appClass;

const char *const b_UpgradeApp::linkMember = "Latest version link(main)";
const char *const b_UpgradeApp::sha256Member = "Latest version sha256(main)";
bool b_UpgradeApp::s_checking = false;

namespace {

// The answer of the update server, or an empty array when there is none to use.
QByteArray fetch(const QUrl &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(DownloadTool::makeRequest(url));
    // The network layer keeps a body whole until the end: stop one that grows too large.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > b_UpgradeApp::kMaxAnswerBytes)
            reply->abort();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "update check failed:" << reply->errorString();
        return QByteArray();
    }
    const QByteArray body = reply->read(b_UpgradeApp::kMaxAnswerBytes + 1);
    if (body.size() > b_UpgradeApp::kMaxAnswerBytes) {
        qDebug() << "update check: the answer is too large for a newest-version file";
        return QByteArray();
    }
    return body;
}

bool isSha256(const QString &text)
{
    static const QRegularExpression hex64("^[0-9A-Fa-f]{64}$");
    return hex64.match(text).hasMatch();
}

} // namespace

b_UpgradeApp::b_UpgradeApp(QObject *parent)
    : QObject(parent)
{
}

b_UpgradeApp::~b_UpgradeApp()
{
    qDebug() << "升级类析构";
}

bool b_UpgradeApp::busy()
{
    return s_checking || DownloadTool::running();
}

void b_UpgradeApp::chkNewestApp(QString baseUrl, QString filePath, uint8_t mode)
{
    if (busy()) {
        qDebug() << "update check or download already running";
        return;
    }
    QScopedValueRollback<bool> checking(s_checking, true);
    const QUrl url(baseUrl + filePath, QUrl::TolerantMode);
    qDebug() << "get new app" << url.toString();
    const QByteArray body = fetch(url);
    qDebug() << QString::fromUtf8(body);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    qDebug() << document;
    const QJsonValue linkValue = document.object().value(linkMember);
    if (!document.isObject() || !linkValue.isString()) {
        qDebug() << "update check: no program link in the answer";
        return;
    }
    const QString link = linkValue.toString();
    const QString name = ProgramFile::safeName(QUrl(link));
    const QVector<int> newest = ProgramFile::version(name);
    if (newest.isEmpty()) {
        qDebug() << "update check: the link names no program file of this product:" << link;
        return;
    }
    if (mode == 0)
        return;
    if (ProgramFile::compare(newest, ProgramFile::version(ProgramFile::runningVersion)) <= 0) {
        qDebug() << "已是最新版本";
        if (mode == 1)
            QMessageBox::information(BoxParent::of(nullptr), tr("检测更新"), tr("当前版本已是最新版本"));
        return;
    }
    QMessageBox offer(QMessageBox::Question, tr("检测更新"), tr("上位机最新版本：") + name, QMessageBox::NoButton,
                      BoxParent::of(nullptr));
    QPushButton *download = offer.addButton(tr("立即下载"), QMessageBox::AcceptRole);
    offer.addButton(tr("继续↪"), QMessageBox::RejectRole);
    offer.setDefaultButton(download);
    offer.exec();
    if (offer.clickedButton() != download)
        return;
    const QString sha256 = document.object().value(sha256Member).toString();
    downloadNewestApp(link, isSha256(sha256) ? sha256.toLatin1() : QByteArray());
}

void b_UpgradeApp::downloadNewestApp(QString link, QByteArray sha256)
{
    auto *tool = new DownloadTool(link, QDir::currentPath());
    tool->setExpectedSha256(sha256);
    tool->startDownload();
}

QString b_UpgradeApp::serverAddress()
{
    static const QString fallback = "http://localhost:8080";
    const QString path = cwdPath("config/update.json");
    if (!QFile::exists(path)) {
        QString error;
        if (!WholeFile::save(path, QJsonDocument(QJsonObject{{"server", fallback}}).toJson(), &error))
            qWarning() << "update settings not written:" << path << error;
        return fallback;
    }
    QByteArray bytes;
    QString reason;
    if (!WholeFile::read(path, WholeFile::kMaxSettingsBytes, &bytes, &reason)) {
        qWarning() << "update settings cannot be read:" << path << reason << "- using" << fallback;
        return fallback;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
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
