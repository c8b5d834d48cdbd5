#ifndef B_UPGRADEAPP_H
#define B_UPGRADEAPP_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>

// The program's own update check against the update server. The server's
// newest-version file names the newest program file (and may give its
// SHA-256); a newer version, compared by its numbers, is offered for download.
class b_UpgradeApp : public QObject
{
    Q_OBJECT
public:
    // Members of the newest-version file.
    static const char *const linkMember;
    static const char *const sha256Member;
    // The newest-version file is small; a larger answer is not one.
    static constexpr int kMaxAnswerBytes = 64 * 1024;
    // A check ends within this time, however slowly the server answers.
    static constexpr int kCheckDeadlineMs = 30000;

    explicit b_UpgradeApp(QObject *parent = nullptr);

    // mode 0: tell nothing; 1: also say when the program is up to date or
    // why the check failed; other: offer a newer version only. Returns once
    // the answer was handled.
    void chkNewestApp(QString baseUrl, QString filePath, uint8_t mode);
    // Downloads the program file of link into the working directory.
    void downloadNewestApp(QString link, QByteArray sha256 = QByteArray());

    // True while a check waits for its answer or a download runs: a second
    // one is not started then.
    static bool busy();

    // Base address of the update server: "server" in config/update.json below
    // the working directory, written with the default when missing.
    static QString serverAddress();

    // Tests shorten the check's deadline.
    static void setCheckDeadline(int ms) { s_deadlineMs = ms; }

private:
    // The newest-version file's link; empty with the reason it cannot be had.
    static QString newestLink(const QUrl &url, QByteArray *sha256, QString *reason);
    static QByteArray fetch(const QUrl &url, QString *reason);

    static bool s_checking;
    static int s_deadlineMs;
};

// The one update checker of the process; it lives until the process ends.
extern b_UpgradeApp appClass;

#endif
