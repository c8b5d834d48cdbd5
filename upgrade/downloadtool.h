#ifndef DOWNLOADTOOL_H
#define DOWNLOADTOOL_H

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QUrl>
#include <memory>

class QLabel;
class QNetworkReply;

// One download of a newer program file into the working directory. It is
// written under the name with kUnverifiedSuffix, in place only when complete;
// read back from disk and checked against the SHA-256 the update server
// announced, only then does it take the program file's name (over an earlier
// one) and is offered to start. A file that cannot be verified keeps the
// suffix. Deletes itself when the transfer has ended.
class DownloadTool : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 20000;
    static constexpr int kMaxRedirects = 5;
    // No program file of this product comes near this size: a larger answer
    // is refused by its announced length and by what has arrived.
    static constexpr qint64 kMaxProgramBytes = 256 * 1024 * 1024;
    static const QString kUnverifiedSuffix;

    DownloadTool(const QString &url, const QString &dir, QObject *parent = nullptr);
    ~DownloadTool() override;

    // Lower-case hex digest the file must have; empty: it cannot be verified.
    void setExpectedSha256(const QByteArray &hexDigest) { m_expectedSha256 = hexDigest.toLower(); }
    void startDownload();

    // A request with the time-out and the redirect rules of every update transfer.
    static QNetworkRequest makeRequest(const QUrl &url);
    // True while a download tool exists.
    static bool running() { return s_instances > 0; }
    // Tests shorten the transfer time-out and lower the size bound.
    static void setTimeout(int ms) { s_timeoutMs = ms; }
    static int timeout() { return s_timeoutMs; }
    static void setMaxProgramBytes(qint64 bytes) { s_maxProgramBytes = bytes; }

private slots:
    void httpFinished();
    void httpReadyRead();
    void networkReplyProgress(qint64 bytesRead, qint64 totalBytes);
    void httpMetaDataChanged();

private:
    void startRequest(const QUrl &requestedUrl);
    std::unique_ptr<QSaveFile> openFileForWrite(const QString &fileName);
    // Ends the transfer of a file larger than any program file.
    void refuseTooLarge();
    // Tells the user (with why, when known) and ends the tool; nothing of
    // the file stays.
    void fail(const QString &reason = QString());
    // True when the file on disk has the announced SHA-256.
    bool verified(const QString &path) const;
    void offerRestart(const QString &fileName);
    void restart(const QString &fileName);

    std::unique_ptr<QLabel> progressLabel;
    QString urlText;
    QString saveDir;
    QString defaultFileName;
    QUrl currentUrl;
    QNetworkAccessManager netManager;
    QPointer<QNetworkReply> currentReply;
    std::unique_ptr<QSaveFile> outFile;
    QString m_fileName;  // the program file's name, without the suffix
    QByteArray m_expectedSha256;
    qint64 m_written = 0;
    bool m_writeFailed = false;
    bool m_tooLarge = false;

    static int s_instances;
    static int s_timeoutMs;
    static qint64 s_maxProgramBytes;
};

#endif
