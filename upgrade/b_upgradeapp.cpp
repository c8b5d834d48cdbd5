/*
 * Asks the update server for the newest program file and offers it when its version is higher than
 * the running one. chkNewestApp drives the check: newestLink turns the answer obtained by fetch
 * into a checked link and an optional checksum, and an accepted offer goes to a DownloadTool.
 * fetch waits in a local event loop, so the interface stays alive during a check and a second
 * request can come in; the static flag s_checking turns it away. serverAddress supplies the base
 * address from the settings file, or a default.
 */
#include "upgrade/b_upgradeapp.h"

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
#include <QTimer>

#include "core/global_function.h"
#include "core/programfile.h"
#include "platform/wholefile.h"
#include "upgrade/downloadtool.h"
#include "upgrade/updatetransfer.h"
#include "widgets/boxparent.h"

// Constructed before main runs, so the constructor must not need the application object.
b_UpgradeApp appClass;

// These are the literal keys of the server's JSON; a changed character makes the lookup fail.
const char *const b_UpgradeApp::linkMember = "Latest version link(main)";
const char *const b_UpgradeApp::sha256Member = "Latest version sha256(main)";
bool b_UpgradeApp::s_checking = false;
int b_UpgradeApp::s_deadlineMs = b_UpgradeApp::kCheckDeadlineMs;

namespace {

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

bool b_UpgradeApp::busy()
{
    return s_checking || DownloadTool::running();
}

void b_UpgradeApp::chkNewestApp(QString baseUrl, QString filePath, uint8_t mode)
{
    // Reachable during a running check, because fetch and the message boxes process events.
    if (busy()) {
        qDebug() << "update check or download already running";
        if (mode == 1 && DownloadTool::running())
            QMessageBox::information(BoxParent::of(nullptr), tr("检测更新"), tr("正在下载新版本，请等待下载结束"));
        return;
    }
    // Restores the flag on each way out. It stays set while the boxes are open, so no second offer
    // can appear on top of the first.
    QScopedValueRollback<bool> checking(s_checking, true);
    const QUrl url(baseUrl + filePath, QUrl::TolerantMode);
    qDebug() << "get new app" << url.toString();
    QByteArray sha256;
    QString reason;
    const QString link = newestLink(url, &sha256, &reason);
    if (link.isEmpty()) {
        qDebug() << "update check failed:" << reason;
        if (mode == 1)
            QMessageBox::warning(BoxParent::of(nullptr), tr("检测更新"), reason);
        return;
    }
    // The silent mode ends here: the answer was fetched and checked, but no version is compared.
    if (mode == 0)
        return;
    const QString name = ProgramFile::safeName(QUrl(link));
    // An equal version counts as up to date. The name cannot be empty, since newestLink has
    // rejected such links.
    if (ProgramFile::compare(ProgramFile::version(name), ProgramFile::version(ProgramFile::runningVersion)) <= 0) {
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
    // Closing the box without a choice counts as declining.
    if (offer.clickedButton() == download)
        downloadNewestApp(link, sha256);
}

// The reason doubles as the failure flag, so the caller must pass in an empty string.
QString b_UpgradeApp::newestLink(const QUrl &url, QByteArray *sha256, QString *reason)
{
    const QByteArray body = fetch(url, reason);
    if (!reason->isEmpty())
        return QString();
    qDebug() << QString::fromUtf8(body);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    qDebug() << document;
    // For an answer that is not an object this yields an undefined value, so the lookup may come
    // before the check.
    const QJsonValue linkValue = document.object().value(linkMember);
    if (!document.isObject() || !linkValue.isString()) {
        *reason = tr("更新服务器的应答不是版本信息");
        return QString();
    }
    const QString link = linkValue.toString();
    if (ProgramFile::safeName(QUrl(link)).isEmpty()) {
        qDebug() << "update check: the link names no program file of this product:" << link;
        *reason = tr("更新服务器给出的程序文件名无效");
        return QString();
    }
    // A missing or malformed checksum does not reject the link. It is passed on as empty, and
    // DownloadTool then keeps the file without starting it.
    const QString sum = document.object().value(sha256Member).toString();
    *sha256 = isSha256(sum) ? sum.toLatin1() : QByteArray();
    return link;
}

// The answer of the update server; empty with the reason when there is none to use.
QByteArray b_UpgradeApp::fetch(const QUrl &url, QString *reason)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = UpdateTransfer::get(manager, url);
    // Taken as it arrives, so an answer too large to be the version file is
    // stopped at the bound, however fast or long the server sends.
    QByteArray body;
    // An aborted reply reports the same error whatever the cause, so the flags here and below
    // remember why it was aborted.
    bool tooLarge = false;
    bool encoded = false;
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, &encoded] {
        if (!encoded && UpdateTransfer::encoded(reply)) {
            encoded = true;
            reply->abort();
        }
    });
    const auto take = [reply, &body, &tooLarge, &encoded] {
        if (!reply->isOpen() || encoded)
            return;
        // Reads at most one byte beyond the bound, which tells an answer of exactly 65536 bytes
        // from a larger one. With 60000 bytes held, up to 5537 more are taken.
        body += reply->read(kMaxAnswerBytes + 1 - body.size());
        if (body.size() > kMaxAnswerBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QIODevice::readyRead, reply, take);
    // A server that sends a byte now and then never trips the transfer time-out.
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, [reply, &late] {
        late = true;
        reply->abort();
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(s_deadlineMs);
    // A reply that has already finished sends no further signal, and the loop would never end.
    if (!reply->isFinished())
        loop.exec();
    // Collects what arrived with the end of the transfer.
    take();
    // The causes set here are tested before the reply's error, because an abort sets that error
    // too and would hide the real reason.
    if (encoded)
        *reason = tr("无法从更新服务器获取版本信息：%1").arg(UpdateTransfer::encodedText());
    else if (tooLarge)
        *reason = tr("更新服务器的应答超过%1KB").arg(kMaxAnswerBytes / 1024);
    else if (late)
        *reason = tr("更新服务器未在%1秒内答完").arg(s_deadlineMs / 1000.0);
    else if (reply->error() != QNetworkReply::NoError)
        *reason = tr("无法从更新服务器获取版本信息：%1").arg(UpdateTransfer::failureText(reply));
    return reason->isEmpty() ? body : QByteArray();
}

// The tool has no parent and deletes itself when done. This call returns while the download goes
// on.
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
        // A failed write is only logged; the default is used either way.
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
    // A damaged settings file is left as it is, so a user's edits are not overwritten by the
    // default.
    if (!document.isObject()) {
        qWarning() << "update settings are not a JSON object:" << path << "- using" << fallback;
        return fallback;
    }
    // A missing server and one that is not text both come out empty.
    const QString server = document.object().value("server").toString();
    if (server.isEmpty()) {
        qWarning() << "update settings: no server in" << path << "- using" << fallback;
        return fallback;
    }
    return server;
}
