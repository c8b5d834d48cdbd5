/*
 * Downloads one program file, checks its SHA-256 and offers to restart into it. startDownload
 * opens a file with the unverified suffix and sends the request; httpReadyRead then writes the
 * data while size, encoding and rate are watched. Each refusal and the cancel button go through
 * stop, which aborts the reply, so success and failure alike arrive in httpFinished. There the
 * file is committed, verified on disk and only then given its real name. The object ends its own
 * life through end, and s_instances counts the tools that still exist.
 */
#include "upgrade/downloadtool.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/programfile.h"
#include "platform/savingfile.h"
#include "platform/wholefile.h"
#include "upgrade/updatetransfer.h"
#include "widgets/boxparent.h"

int DownloadTool::s_instances = 0;
qint64 DownloadTool::s_maxProgramBytes = DownloadTool::kMaxProgramBytes;
int DownloadTool::s_rateWindowMs = DownloadTool::kRateWindowMs;
const QString DownloadTool::kUnverifiedSuffix = QStringLiteral(".unverified");

DownloadTool::DownloadTool(const QString &url, const QString &dir, QObject *parent)
    : QObject(parent), progressWindow(new QFrame), progressLabel(new QLabel), urlText(url), saveDir(dir),
      defaultFileName("tmp")
{
    ++s_instances;
    progressWindow->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    // Without a title bar, a frame shows where the window ends.
    progressWindow->setFrameStyle(QFrame::Panel | QFrame::Raised);
    progressWindow->setLineWidth(2);
    progressWindow->setMinimumSize(200, 100);
    progressLabel->setAlignment(Qt::AlignCenter);
    auto *cancelButton = new QPushButton(tr("取消"));
    cancelButton->setObjectName("btn_cancelDownload");
    connect(cancelButton, &QPushButton::clicked, this, &DownloadTool::cancel);
    // The layout hands the label and the button to the window, which deletes them with itself.
    auto *layout = new QVBoxLayout(progressWindow.get());
    layout->addWidget(progressLabel, 1);
    layout->addWidget(cancelButton, 0, Qt::AlignHCenter);
    progressWindow->hide();
    connect(&rateTimer, &QTimer::timeout, this, &DownloadTool::checkRate);
}

DownloadTool::~DownloadTool()
{
    // The count drops at the actual deletion, which comes later than end, so a tool whose closing
    // message is still open is counted.
    --s_instances;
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
    // The result is not tested, because a directory that could not be made shows up as a failure
    // to open the file below.
    if (!QFileInfo(saveDir).isDir())
        QDir().mkpath(saveDir);
    QString error;
    // The bytes arrive under another name, so the real program name never stands for a partial or
    // unchecked file.
    outFile = openFileForWrite(QDir(saveDir).filePath(m_fileName + kUnverifiedSuffix), &error);
    if (!outFile) {
        fail(tr("无法写入文件：%1").arg(error));
        return;
    }
    // Started before the request, so the time spent connecting counts as well and a silent server
    // is given up too.
    rateTimer.start(s_rateWindowMs);
    startRequest(url);
}

std::unique_ptr<SavingFile> DownloadTool::openFileForWrite(const QString &fileName, QString *error)
{
    auto file = std::make_unique<SavingFile>(fileName);
    if (!file->open(error)) {
        qDebug() << QString("Unable to save the file %1: %2.").arg(QDir::toNativeSeparators(fileName), *error);
        return nullptr;
    }
    return file;
}

void DownloadTool::startRequest(const QUrl &requestedUrl)
{
    currentUrl = requestedUrl;
    currentReply = UpdateTransfer::get(netManager, requestedUrl);
    connect(currentReply, &QNetworkReply::finished, this, &DownloadTool::httpFinished);
    connect(currentReply, &QIODevice::readyRead, this, &DownloadTool::httpReadyRead);
    connect(currentReply, &QNetworkReply::downloadProgress, this, &DownloadTool::networkReplyProgress);
    connect(currentReply, &QNetworkReply::metaDataChanged, this, &DownloadTool::httpMetaDataChanged);
    qDebug() << tr("Downloading %1...").arg(currentUrl.toString());
}

QString DownloadTool::tooLargeText()
{
    return tr("文件超过%1MB，不是本程序的文件").arg(s_maxProgramBytes / (1024 * 1024));
}

void DownloadTool::httpMetaDataChanged()
{
    if (!currentReply || m_stopped)
        return;
    if (UpdateTransfer::encoded(currentReply)) {
        qDebug() << "download refused: encoded" << currentReply->rawHeader("Content-Encoding");
        stop(UpdateTransfer::encodedText());
        return;
    }
    bool known = false;
    // Without a usable length header, known stays false and the limit is enforced by the count in
    // httpReadyRead.
    const qint64 announced = currentReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > s_maxProgramBytes) {
        qDebug() << "download refused: announced" << announced << "bytes";
        stop(tooLargeText());
    }
}

// Needs a current reply. The abort may run httpFinished before it returns, which has two
// consequences: the flag and the reason are set first because failureReason reads them, and
// callers must not touch outFile afterwards.
void DownloadTool::stop(const QString &reason)
{
    m_stopped = true;
    m_stopReason = reason;
    currentReply->abort();
}

// Everything the reply holds goes to the file at once: the reply's buffer is
// bounded, so the server's bytes wait in the network until they are taken.
void DownloadTool::httpReadyRead()
{
    if (!outFile || !currentReply || m_stopped)
        return;
    // Tested before reading, so bytes beyond the limit never reach the disk. A file of exactly the
    // limit passes.
    if (m_written + currentReply->bytesAvailable() > s_maxProgramBytes) {
        qDebug() << "download refused: more than" << s_maxProgramBytes << "bytes arrived";
        stop(tooLargeText());
        return;
    }
    const QByteArray chunk = currentReply->readAll();
    QString error;
    if (!outFile->write(chunk.constData(), chunk.size(), &error)) {
        stop(tr("无法写入文件：%1").arg(error));
        return;
    }
    m_written += chunk.size();
}

// Each window is judged alone: its start moves on at every tick, so a fast beginning does not make
// up for a later stall.
void DownloadTool::checkRate()
{
    const qint64 arrived = m_written - m_writtenAtWindowStart;
    m_writtenAtWindowStart = m_written;
    // Cross-multiplied to avoid a rounding division, and in 64 bits so the product cannot overflow
    // an int. A window of 10000 ms with a minimum of 1024 bytes per second, for instance, would
    // ask for 10240 bytes.
    if (arrived * 1000 >= qint64(kMinBytesPerSecond) * s_rateWindowMs || !currentReply || m_stopped)
        return;
    qDebug() << "download given up:" << arrived << "bytes in" << s_rateWindowMs << "ms";
    stop(tr("下载过慢：%1秒内平均不到%2KB/s").arg(s_rateWindowMs / 1000.0).arg(kMinBytesPerSecond / 1024));
}

void DownloadTool::cancel()
{
    if (!currentReply || m_stopped)
        return;
    // Kept apart from the other stops because the reason is empty here, and failureReason would
    // hand that on as success. httpFinished therefore tests this flag first.
    m_cancelled = true;
    stop(QString());
}

void DownloadTool::networkReplyProgress(qint64 bytesRead, qint64 totalBytes)
{
    // The window first appears with the first progress report, so a download that fails earlier
    // never shows it.
    progressWindow->show();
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

// An empty result means success. A stop comes first, since its abort also leaves an error in the
// reply that says less than the stored reason.
QString DownloadTool::failureReason() const
{
    if (m_stopped)
        return m_stopReason;
    if (currentReply->error() != QNetworkReply::NoError) {
        qDebug() << QString("Download failed: %1.").arg(currentReply->errorString());
        return UpdateTransfer::failureText(currentReply);
    }
    bool known = false;
    const qint64 announced = currentReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // Catches a transfer that ended early without an error, such as 4096 bytes of 5000 announced.
    // The comparison holds because encoded answers were refused, so both figures count the same
    // bytes.
    if (known && announced != m_written)
        return tr("下载不完整：收到%1字节，应为%2字节").arg(m_written).arg(announced);
    return QString();
}

void DownloadTool::httpFinished()
{
    // Once the file is released, a further call does nothing.
    if (!currentReply || !outFile)
        return;
    // The message boxes below run event loops in which the timer would go on firing.
    rateTimer.stop();
    if (m_cancelled) {
        qDebug() << "download cancelled";
        outFile.reset();  // an uncommitted file is removed
        end();
        return;
    }
    QString reason = failureReason();
    QString error;
    // Only a complete file replaces the name; a failed one is dropped whole.
    if (reason.isEmpty() && !outFile->commit(&error))
        reason = tr("无法写入文件：%1").arg(error);
    // Read before the file object is released, as the path is still needed afterwards.
    const QString path = outFile->path();
    outFile.reset();
    if (!reason.isEmpty()) {
        fail(reason);
        return;
    }
    const QFileInfo saved(path);
    qDebug() << tr("Downloaded %1 bytes to %2 in %3")
                    .arg(saved.size())
                    .arg(saved.fileName(), QDir::toNativeSeparators(saved.absolutePath()));
    qDebug() << "Finished";
    // Hides the window before the boxes open. The object stays usable for the rest of this method,
    // because the deletion waits for the event loop.
    end();
    // What the disk holds is checked, not what arrived: a write the system
    // cut short must not pass.
    if (!verified(path)) {
        // The file stays on disk under its unverified name, so the user can still inspect it.
        QMessageBox::warning(BoxParent::of(nullptr), tr("检测更新"), tr("已下载%1，但无法校验，不会启动").arg(saved.fileName()));
        return;
    }
    // One step replaces an earlier file of the name, or a link in its place,
    // as a save does.
    const QString program = QDir(saveDir).filePath(m_fileName);
    // The move is tried only if the target may be replaced; whichever step fails supplies the
    // error text.
    if (!SavingFile::replaceable(program, &error) || !WholeFile::move(path, program, &error)) {
        qDebug() << "verified download not renamed to" << program;
        fail(tr("无法写入文件：%1").arg(error));
        return;
    }
    offerRestart(m_fileName);
}

// Without an expected checksum the answer is false, so such a file is neither renamed nor started.
// The hash reads from the open file, which spares holding the whole program in memory.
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

// May run twice, as when the rename fails after a finished download; hiding again and a second
// deleteLater do no harm. The deletion waits until control is back in the event loop that was
// running at the call, so message boxes opened afterwards do not destroy the object under its own
// methods.
void DownloadTool::end()
{
    progressWindow->hide();
    deleteLater();
}

void DownloadTool::fail(const QString &reason)
{
    end();
    const QString text = reason.isEmpty() ? tr("下载失败") : tr("下载失败") + "\n" + reason;
    QMessageBox::critical(BoxParent::of(nullptr), tr("错误"), text);
}

// Declining leaves the new file beside the old ones; nothing is deleted and the running program
// goes on.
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
    // Both names are spared because the running file may have been renamed and then no longer
    // matches its version name.
    const QStringList spared = {QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                ProgramFile::runningVersion + ".exe"};
    const QStringList older = ProgramFile::olderFiles(saveDir, ProgramFile::version(fileName), spared);
    qDebug() << "exe:" << older;
    // A file that cannot be removed is passed over and does not hold up the start of the new
    // version.
    for (const QString &name : older)
        QFile::remove(QDir(saveDir).filePath(name));
    // Saved files carry no execute right where the system has such rights.
    const QString program = QDir(saveDir).filePath(fileName);
    // Adds the owner's right to those already present instead of replacing them.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    // If the start fails, this program keeps running, though the older files are already gone.
    if (!QProcess::startDetached(program, {}, saveDir)) {
        qDebug() << "new version not started:" << fileName;
        return;
    }
    // Queued, so the current slot and its callers return before the application quits.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
