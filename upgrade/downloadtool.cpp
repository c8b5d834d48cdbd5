#include "upgrade/downloadtool.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "core/programfile.h"
#include "widgets/boxparent.h"

int DownloadTool::s_instances = 0;
int DownloadTool::s_timeoutMs = DownloadTool::kTimeoutMs;
qint64 DownloadTool::s_maxProgramBytes = DownloadTool::kMaxProgramBytes;
const QString DownloadTool::kUnverifiedSuffix = QStringLiteral(".unverified");

DownloadTool::DownloadTool(const QString &url, const QString &dir, QObject *parent)
    : QObject(parent), progressLabel(new QLabel), urlText(url), saveDir(dir), defaultFileName("tmp")
{
    ++s_instances;
    progressLabel->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    progressLabel->setFixedSize(200, 100);
    progressLabel->setAlignment(Qt::AlignCenter);
    progressLabel->hide();
}

DownloadTool::~DownloadTool()
{
    --s_instances;
}

QNetworkRequest DownloadTool::makeRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(s_timeoutMs);
    // Redirects are followed, but never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    return request;
}

void DownloadTool::startDownload()
{
    const QUrl url = QUrl::fromUserInput(urlText);
    if (!url.isValid()) {
        qDebug() << QString("Invalid URL: %1: %2").arg(urlText, url.errorString());
        fail();
        return;
    }
    // The name comes from the server: it must stay a file of this product here.
    m_fileName = ProgramFile::safeName(url);
    if (m_fileName.isEmpty()) {
        qDebug() << "refused program file name in" << url.toString();
        fail();
        return;
    }
    if (!QFileInfo(saveDir).isDir())
        QDir().mkpath(saveDir);
    outFile = openFileForWrite(QDir(saveDir).filePath(m_fileName + kUnverifiedSuffix));
    if (!outFile) {
        fail();
        return;
    }
    startRequest(url);
}

std::unique_ptr<QSaveFile> DownloadTool::openFileForWrite(const QString &fileName)
{
    auto file = std::make_unique<QSaveFile>(fileName);
    if (!file->open(QIODevice::WriteOnly)) {
        qDebug() << QString("Unable to save the file %1: %2.")
                        .arg(QDir::toNativeSeparators(fileName), file->errorString());
        return nullptr;
    }
    return file;
}

void DownloadTool::startRequest(const QUrl &requestedUrl)
{
    currentUrl = requestedUrl;
    currentReply = netManager.get(makeRequest(requestedUrl));
    connect(currentReply, &QNetworkReply::finished, this, &DownloadTool::httpFinished);
    connect(currentReply, &QIODevice::readyRead, this, &DownloadTool::httpReadyRead);
    connect(currentReply, &QNetworkReply::downloadProgress, this, &DownloadTool::networkReplyProgress);
    connect(currentReply, &QNetworkReply::metaDataChanged, this, &DownloadTool::httpMetaDataChanged);
    qDebug() << tr("Downloading %1...").arg(currentUrl.toString());
}

void DownloadTool::httpMetaDataChanged()
{
    if (!currentReply || m_tooLarge)
        return;
    bool known = false;
    const qint64 announced = currentReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > s_maxProgramBytes) {
        qDebug() << "download refused: announced" << announced << "bytes";
        refuseTooLarge();
    }
}

void DownloadTool::refuseTooLarge()
{
    m_tooLarge = true;
    currentReply->abort();
}

void DownloadTool::httpReadyRead()
{
    if (!outFile || !currentReply || m_tooLarge)
        return;
    if (m_written + currentReply->bytesAvailable() > s_maxProgramBytes) {
        qDebug() << "download refused: more than" << s_maxProgramBytes << "bytes arrived";
        refuseTooLarge();
        return;
    }
    const QByteArray chunk = currentReply->readAll();
    if (outFile->write(chunk) != chunk.size())
        m_writeFailed = true;
    m_written += chunk.size();
}

void DownloadTool::networkReplyProgress(qint64 bytesRead, qint64 totalBytes)
{
    progressLabel->show();
    if (totalBytes <= 0) {
        // The server announced no size: the count is all there is to show.
        progressLabel->setText(QString("download progress %1 KB").arg(bytesRead / 1024));
        return;
    }
    const double fraction = double(bytesRead) / double(totalBytes);
    progressLabel->setText(QString("download progress %1%").arg(fraction * 100, 0, 'f', 2));
    qDebug().noquote() << QString("%1%    %2MB/%3MB")
                              .arg(fraction * 100, 0, 'f', 2)
                              .arg(bytesRead / 1048576)
                              .arg(totalBytes / 1048576);
}

void DownloadTool::httpFinished()
{
    if (!currentReply || !outFile)
        return;
    const QString path = outFile->fileName();
    bool known = false;
    const qint64 announced = currentReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (currentReply->error() != QNetworkReply::NoError) {
        qDebug() << QString("Download failed: %1.").arg(currentReply->errorString());
        outFile->cancelWriting();
    } else if (known && announced != m_written) {
        qDebug() << "download incomplete:" << m_written << "of" << announced << "bytes";
        outFile->cancelWriting();
    } else if (m_writeFailed) {
        outFile->cancelWriting();
    }
    // A cancelled file is dropped whole; only a complete one replaces the name.
    if (!outFile->commit()) {
        outFile.reset();
        fail(m_tooLarge ? tr("文件超过%1MB，不是本程序的文件").arg(s_maxProgramBytes / (1024 * 1024))
                        : QString());
        return;
    }
    outFile.reset();
    const QFileInfo saved(path);
    qDebug() << tr("Downloaded %1 bytes to %2 in %3")
                    .arg(saved.size())
                    .arg(saved.fileName(), QDir::toNativeSeparators(saved.absolutePath()));
    qDebug() << "Finished";
    progressLabel->hide();
    deleteLater();
    // What the disk holds is checked, not what arrived: a write the system
    // cut short must not pass.
    if (!verified(path)) {
        QMessageBox::warning(BoxParent::of(nullptr), tr("检测更新"), tr("已下载%1，但无法校验，不会启动").arg(saved.fileName()));
        return;
    }
    // One step replaces an earlier file of the name (POSIX rename).
    const QString program = QDir(saveDir).filePath(m_fileName);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(program).constData()) != 0) {
        qDebug() << "verified download not renamed to" << program;
        fail();
        return;
    }
    offerRestart(m_fileName);
}

bool DownloadTool::verified(const QString &path) const
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (m_expectedSha256.isEmpty() || !file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        qDebug() << "downloaded file not verified: no SHA-256 announced, or the file cannot be read";
        return false;
    }
    const QByteArray digest = hash.result().toHex();
    if (digest != m_expectedSha256)
        qDebug() << "downloaded file not verified, SHA-256" << digest << "expected" << m_expectedSha256;
    return digest == m_expectedSha256;
}

void DownloadTool::fail(const QString &reason)
{
    progressLabel->hide();
    deleteLater();
    const QString text = reason.isEmpty() ? tr("下载失败") : tr("下载失败") + "\n" + reason;
    QMessageBox::critical(BoxParent::of(nullptr), tr("错误"), text);
}

void DownloadTool::offerRestart(const QString &fileName)
{
    QMessageBox box(QMessageBox::Question, tr("检测更新"), tr("更新成功"), QMessageBox::NoButton,
                    BoxParent::of(nullptr));
    QPushButton *restartNow = box.addButton(tr("立即重启"), QMessageBox::AcceptRole);
    box.addButton(tr("继续↪"), QMessageBox::RejectRole);
    box.setDefaultButton(restartNow);
    box.exec();
    if (box.clickedButton() == restartNow)
        restart(fileName);
}

// The user has agreed to switch to the new version: the older program files of
// this product go (the running program's own file stays), then the new one starts.
void DownloadTool::restart(const QString &fileName)
{
    const QStringList spared = {QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                ProgramFile::runningVersion + ".exe"};
    const QStringList older = ProgramFile::olderFiles(saveDir, ProgramFile::version(fileName), spared);
    qDebug() << "exe:" << older;
    for (const QString &name : older)
        QFile::remove(QDir(saveDir).filePath(name));
    // Saved files carry no execute right where the system has such rights.
    const QString program = QDir(saveDir).filePath(fileName);
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    if (!QProcess::startDetached(program, {}, saveDir)) {
        qDebug() << "new version not started:" << fileName;
        return;
    }
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
