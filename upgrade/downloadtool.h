#ifndef DOWNLOADTOOL_H
#define DOWNLOADTOOL_H

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

class QFrame;
class SavingFile;
class QLabel;
class QNetworkReply;

// One download of a newer program file into the working directory. It is
// written to its file as it arrives, under the name with kUnverifiedSuffix,
// in place only when complete (as every save: a link in its place, or in the
// program file's, is replaced, never written through); read back from disk and checked against the
// SHA-256 the update server announced, only then does it take the program
// file's name (over an earlier one) and is offered to start. A file that
// cannot be verified keeps the suffix. The progress window can cancel it; a
// download larger than any program file, or slower than the floor, is ended
// and the user told why. Deletes itself when the transfer has ended.
class DownloadTool : public QObject
{
    Q_OBJECT
public:
    // No program file of this product comes near this size: a larger answer
    // is refused by its announced length and by what has arrived.
    static constexpr qint64 kMaxProgramBytes = 256 * 1024 * 1024;
    // A download that brings less than kMinBytesPerSecond on average over a
    // window of kRateWindowMs is given up.
    static constexpr int kMinBytesPerSecond = 1024;
    static constexpr int kRateWindowMs = 60000;
    static const QString kUnverifiedSuffix;

    DownloadTool(const QString &url, const QString &dir, QObject *parent = nullptr);
    ~DownloadTool() override;

    // Lower-case hex digest the file must have; empty: it cannot be verified.
    void setExpectedSha256(const QByteArray &hexDigest) { m_expectedSha256 = hexDigest.toLower(); }
    void startDownload();

    // True while a download tool exists.
    static bool running() { return s_instances > 0; }
    // Tests lower the size bound and shorten the rate window.
    static void setMaxProgramBytes(qint64 bytes) { s_maxProgramBytes = bytes; }
    static void setRateWindow(int ms) { s_rateWindowMs = ms; }

private slots:
    void httpFinished();
    void httpReadyRead();
    void networkReplyProgress(qint64 bytesRead, qint64 totalBytes);
    void httpMetaDataChanged();
    void checkRate();
    void cancel();

private:
    void startRequest(const QUrl &requestedUrl);
    // The file opened, or none with *error saying why.
    std::unique_ptr<SavingFile> openFileForWrite(const QString &fileName, QString *error);
    // Ends the transfer; the reason is told once it has ended.
    void stop(const QString &reason);
    // Why the transfer that has just ended cannot be used; empty when it can.
    QString failureReason() const;
    static QString tooLargeText();
    // Tells the user (with why, when known) and ends the tool; nothing of
    // the file stays.
    void fail(const QString &reason = QString());
    // Closes the progress window; the tool goes once back in the event loop.
    void end();
    // True when the file on disk has the announced SHA-256.
    bool verified(const QString &path) const;
    void offerRestart(const QString &fileName);
    void restart(const QString &fileName);

    std::unique_ptr<QFrame> progressWindow;
    QLabel *progressLabel;  // in progressWindow
    QString urlText;
    QString saveDir;
    QString defaultFileName;
    QUrl currentUrl;
    QNetworkAccessManager netManager;
    QPointer<QNetworkReply> currentReply;
    std::unique_ptr<SavingFile> outFile;
    QTimer rateTimer;
    QString m_fileName;  // the program file's name, without the suffix
    QByteArray m_expectedSha256;
    qint64 m_written = 0;
    qint64 m_writtenAtWindowStart = 0;
    QString m_stopReason;  // why the tool ended the transfer itself
    bool m_stopped = false;
    bool m_cancelled = false;

    static int s_instances;
    static qint64 s_maxProgramBytes;
    static int s_rateWindowMs;
};

#endif
