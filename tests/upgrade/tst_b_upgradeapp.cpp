/*
 * Runs the program's update check and download against a local HTTP server, with every message box
 * answered by a timer. A test sets the server's answers by path and the button texts to press,
 * starts a check, waits for the download, and then compares the boxes shown, the paths requested
 * and the files left. Qt Test calls init() and cleanup() around each data row, so a row gets its
 * own folder, server and box answers, while the limits on time and size are process-wide and are
 * put back in cleanup().
 */
#include <QApplication>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <sys/mount.h>

#include "tests/support/gzipbomb.h"
#include "tests/support/httpserver.h"
#include "tests/support/processstats.h"
#include "tests/support/residentpeak.h"
#include "tests/support/nonregularfiles.h"
#include "upgrade/b_upgradeapp.h"
#include "upgrade/downloadtool.h"
#include "upgrade/updatetransfer.h"

namespace {

// Answers every message box by the button text next in line (its first
// button when none is next or the box has no such button),
// and keeps what each box said.
class BoxAnswers : public QObject
{
public:
    BoxAnswers()
    {
        // A message box run modally blocks its caller but still turns the event loop, so a timer
        // can reach it from inside a check.
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Another modal window, such as a progress window, fails the cast and is left alone.
            if (!box || !box->isVisible())
                return;
            seen << box->windowTitle() + ": " + box->text();
            // An entry is used up by the box it meets, even when that box has no such button, so
            // the list has to follow the order of the boxes.
            const QString wanted = answers.isEmpty() ? QString() : answers.takeFirst();
            QAbstractButton *chosen = box->buttons().value(0);
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == wanted)
                    chosen = button;
            }
            if (chosen)
                chosen->click();
        });
        timer.start(10);
    }
    QStringList answers;
    QStringList seen;
    QTimer timer;
};

QByteArray sha256(const QByteArray &bytes)
{
    // The digest as 64 lower-case hexadecimal digits.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray latest(const QString &link, const QByteArray &sha = QByteArray())
{
    QJsonObject object{{"Latest version link(main)", link}, {"notes", "ignored"}};
    // Without a hash the key is left out altogether, which is what the "no hash announced" row
    // relies on.
    if (!sha.isEmpty())
        object.insert("Latest version sha256(main)", QString::fromLatin1(sha));
    return QJsonDocument(object).toJson();
}

// A script that leaves started.txt in its working directory, so the presence of that file tells
// whether the download was run.
const QByteArray kProgram = "#!/bin/sh\necho started > started.txt\n";

// The cancel button of the download's progress window.
QPushButton *cancelButton()
{
    // The window is found by the button's object name, since the tests hold no pointer to it. Null
    // until such a window exists, so callers poll.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *button = window->findChild<QPushButton *>("btn_cancelDownload"))
            return button;
    }
    return nullptr;
}

} // namespace

// The self-update against a loopback server, in a scratch working directory.
class TestUpgradeApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void upToDate_data();
    void upToDate();
    void newerDownloadedAndVerified();
    void serverDown();
    void unusableAnswers_data();
    void unusableAnswers();
    void redirects_data();
    void redirects();
    void hostileFileNames_data();
    void hostileFileNames();
    void truncatedDownload();
    void oversizedDownload_data();
    void oversizedDownload();
    void endlessDownloadRefusedAtTheBound();
    void encodedAnswerComesAsSent();
    void encodedAnswersRefused_data();
    void encodedAnswersRefused();
    void failureTexts_data();
    void failureTexts();
    void trickleCancelled();
    void trickleGivenUp();
    void checkDuringADownloadSaysSo();
    void failedWriteKeepsTheEarlierFile();
    void notVerified_data();
    void notVerified();
    void noSecondCheckMeanwhile();
    void plantedLinkReplacedNeverWrittenThrough_data();
    void plantedLinkReplacedNeverWrittenThrough();
    // Last: it ends with the program asked to quit.
    void restartIntoTheNewVersion();

private:
    void check(uint8_t mode = 1);
    void waitForDownload();
    void checkInFlatMemory();
    QStringList files() const;
    void touch(const QString &name);
    // The program file's answers in the check and the download.
    void offer(HttpServer *server, const QString &name, const HttpServer::Answer &file);

    // Null when the fixtures could not be read; the row that needs TLS is then skipped.
    QSslCertificate certificate;
    QSslKey key;

    std::unique_ptr<QTemporaryDir> dir;
    QString work;  // the working directory, in dir
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<BoxAnswers> boxes;
    // Where the process was before init(), to go back to before the scratch folder is deleted.
    QString previousDir;
};

void TestUpgradeApp::initTestCase()
{
    // The loopback HTTPS server's certificate is trusted for this run.
    const QString fixtures = qEnvironmentVariable("BMS_SOURCE_DIR") + "/tests/upgrade/fixtures/";
    QFile certificateFile(fixtures + "loopback.crt");
    QFile keyFile(fixtures + "loopback.key");
    // Returning here fails nothing: the tests over plain HTTP need no certificate.
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return;
    certificate = QSslCertificate(certificateFile.readAll());
    key = QSslKey(keyFile.readAll(), QSsl::Rsa);
    // The default configuration holds for the whole process, so the code under test picks it up
    // without being told of the test's certificate.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(config);
}

void TestUpgradeApp::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Two folders down, so that the folders above are the test's own too.
    work = dir->filePath("up/work");
    QVERIFY(QDir().mkpath(work));
    QDir::setCurrent(work);
    http = std::make_unique<HttpServer>();
    boxes = std::make_unique<BoxAnswers>();
    // An older program file and an unrelated file: together they are the listing that tests expect
    // when nothing was saved or deleted.
    touch("KYZ-TQ-NV-V1.0.0.exe");
    touch("notes.txt");
}

void TestUpgradeApp::cleanup()
{
    // The tests shorten these limits through static setters, so a changed value would otherwise
    // carry over into the next row.
    b_UpgradeApp::setCheckDeadline(b_UpgradeApp::kCheckDeadlineMs);
    UpdateTransfer::setTimeout(UpdateTransfer::kTimeoutMs);
    DownloadTool::setMaxProgramBytes(DownloadTool::kMaxProgramBytes);
    DownloadTool::setRateWindow(DownloadTool::kRateWindowMs);
    // A download a failed test left running ends with its server, its box answered.
    http.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!DownloadTool::running(), 30000);
    // The order matters: the folder is left before it is deleted, and the box answers outlive the
    // download so that a closing box does not block.
    QDir::setCurrent(previousDir);
    boxes.reset();
    dir.reset();
}

void TestUpgradeApp::touch(const QString &name)
{
    // A relative name lands in the current directory. The single byte "x" is what later tells an
    // earlier file from a downloaded one.
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QStringList TestUpgradeApp::files() const
{
    // Sorted by name, so expected lists have to be in that order too. Hidden files, folders and
    // links that lead nowhere are not listed.
    return QDir(work).entryList(QDir::Files, QDir::Name);
}

void TestUpgradeApp::check(uint8_t mode)
{
    // Mode 1 is a check the user asked for, which reports in a box; mode 2 is the quiet one. The
    // call returns when the check is over, but a download it started is still running then.
    appClass.chkNewestApp(http->base(), "/latestApp.txt", mode);
}

void TestUpgradeApp::waitForDownload()
{
    // Waiting this way turns the event loop, which the transfer needs to go on. A time-out here
    // returns from this helper only, so the test goes on to its own comparisons. The closing box
    // may still be due afterwards, hence the QTRY_ comparisons in the callers.
    QTRY_VERIFY_WITH_TIMEOUT(!DownloadTool::running(), 120000);
}

// A check, and the download it starts, with the resident memory staying
// within 64 MiB of what it was: holding what the server sends would take
// 256 MiB and more. (The address sanitizer keeps freed memory aside a while:
// there the figure says nothing.)
void TestUpgradeApp::checkInFlatMemory()
{
    // Taken before the peak is followed, so that the growth is measured from the state before the
    // check.
    const long before = residentKiB();
    ResidentPeak peak;
    check();
    waitForDownload();
    const long grown = peak.stop() - before;
#if !defined(__SANITIZE_ADDRESS__)
    // Both figures are in KiB, so 64 * 1024 is 64 MiB.
    QVERIFY2(grown < 64 * 1024, qPrintable(QString("resident memory grew by %1 KiB").arg(grown)));
#else
    Q_UNUSED(grown)
#endif
}

void TestUpgradeApp::offer(HttpServer *server, const QString &name, const HttpServer::Answer &file)
{
    // The hash is that of kProgram whatever `file` holds. The tests that use offer() end the
    // download before it is complete, so the hash never decides their result.
    server->answers["/latestApp.txt"] = {200, latest(server->base() + "/files/" + name, sha256(kProgram)), {}};
    server->answers["/files/" + name] = file;
    // The texts mean "download now" and "continue"; a download that fails uses up the second on
    // its error box.
    boxes->answers = QStringList{"立即下载", "继续↪"};
}

void TestUpgradeApp::upToDate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("seen");
    // The box says that the current version is already the newest.
    const QStringList told{"检测更新: 当前版本已是最新版本"};
    QTest::newRow("same version") << "KYZ-TQ-NV-V1.22.35.exe" << 1 << told;
    // As text "9" sorts after "22", but as numbers 9 is less than 22, so 1.9.99 is older than
    // 1.22.35.
    QTest::newRow("older by number, not by text") << "KYZ-TQ-NV-V1.9.99.exe" << 1 << told;
    QTest::newRow("older major") << "KYZ-TQ-NV-V0.99.99.exe" << 1 << told;
    // The same answer as in the first row, but mode 2 must show no box.
    QTest::newRow("quiet mode") << "KYZ-TQ-NV-V1.22.35.exe" << 2 << QStringList();
}

void TestUpgradeApp::upToDate()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QStringList, seen);
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name), {}, -1, 0};
    check(uint8_t(mode));
    QCOMPARE(boxes->seen, seen);
    // Only the version was asked for, never the program file.
    QCOMPARE(http->requested, QStringList{"/latestApp.txt"});
    // Nothing is cleared out on a check.
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
}

void TestUpgradeApp::newerDownloadedAndVerified()
{
    const QByteArray program(300000, 'p');
    // Newer by number, as 100 is more than 35, though "100" sorts before "35" as text.
    const QString name = "KYZ-TQ-NV-V1.22.100.exe";
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(program)), {}, -1, 0};
    http->answers["/files/" + name] = {200, program, {}, -1, 0};
    boxes->answers = QStringList{"立即下载", "继续↪"};
    // An earlier file of the same name, holding "x", which the download has to replace.
    touch(name);
    check();
    waitForDownload();
    // The first box offers the new version by its file name, the second reports success.
    QTRY_COMPARE(boxes->seen, QStringList({"检测更新: 上位机最新版本：" + name, "检测更新: 更新成功"}));
    // The verified file replaces an earlier one of its name.
    QFile saved(name);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), program);
    // No temporary file stays, and "continue" deletes nothing.
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", name, "notes.txt"}));
}

void TestUpgradeApp::serverDown()
{
    // The address is read while the server still listens; after close() nothing accepts
    // connections there, so the check is refused at once.
    const QString base = http->base();
    http->close();
    appClass.chkNewestApp(base, "/latestApp.txt", 1);
    QCOMPARE(boxes->seen, QStringList{"检测更新: 无法从更新服务器获取版本信息：服务器拒绝连接"});
    // A failed check has to leave the busy state too, and the second call below starts from there.
    QVERIFY(!b_UpgradeApp::busy());
    // A quiet check says nothing.
    appClass.chkNewestApp(base, "/latestApp.txt", 2);
    QCOMPARE(boxes->seen.size(), 1);
}

void TestUpgradeApp::unusableAnswers_data()
{
    QTest::addColumn<QList<HttpServer::Answer>>("answers");  // for "/latestApp.txt"
    QTest::addColumn<QString>("reason");
    // The values after the body are the redirect target, the byte to cut at, the delay in ms
    // before answering and the gap in ms between bytes.
    const auto plain = [](int status, const QByteArray &body) {
        return QList<HttpServer::Answer>{{status, body, {}, -1, 0, 0}};
    };
    // The text for an answer that is not version information, shared by the rows whose transfer
    // succeeds but whose content is of no use.
    const QString notVersion = "更新服务器的应答不是版本信息";
    QTest::newRow("not JSON") << plain(200, "<html>hello</html>") << notVersion;
    QTest::newRow("an array") << plain(200, "[\"KYZ-TQ-NV-V9.0.0.exe\"]") << notVersion;
    QTest::newRow("no link") << plain(200, "{\"other\": 1}") << notVersion;
    QTest::newRow("link not a text") << plain(200, "{\"Latest version link(main)\": 5}") << notVersion;
    // The body would be a usable version answer, so the refusal can only come from the status.
    QTest::newRow("error status") << plain(500, latest("http://127.0.0.1:1/KYZ-TQ-NV-V9.0.0.exe"))
                                  << "无法从更新服务器获取版本信息：服务器应答错误（HTTP 500）";
    // No byte within the transfer time-out, 0.3 s here.
    QTest::newRow("silent server") << QList<HttpServer::Answer>{{200, latest("x"), {}, -1, 3000, 0}}
                                   << "无法从更新服务器获取版本信息：服务器 0.3 秒内无应答";
    // One byte past the limit, sent with its length.
    QTest::newRow("too large") << plain(200, QByteArray(b_UpgradeApp::kMaxAnswerBytes + 1, ' '))
                               << "更新服务器的应答超过64KB";
    HttpServer::Answer endless;
    // A stream of -1 never ends, so the check cannot wait for the whole answer before measuring
    // it.
    endless.stream = -1;
    // Refused by what has arrived, long before the deadline.
    QTest::newRow("endless, no length") << QList<HttpServer::Answer>{endless} << "更新服务器的应答超过64KB";
    // A byte every 50 ms never trips the transfer time-out; the deadline is 0.5 s here.
    QTest::newRow("a byte now and then") << QList<HttpServer::Answer>{{200, latest("x"), {}, -1, 0, 50}}
                                         << "更新服务器未在0.5秒内答完";
}

// A check the user started ends within its deadline and says why it failed.
void TestUpgradeApp::unusableAnswers()
{
    QFETCH(QList<HttpServer::Answer>, answers);
    QFETCH(QString, reason);
    // The deadline is longer than the transfer time-out, so each can be told apart: a silent
    // server trips the 300 ms first, while a byte every 50 ms keeps restarting that one and runs
    // into the 500 ms.
    b_UpgradeApp::setCheckDeadline(500);
    UpdateTransfer::setTimeout(300);
    http->answers["/latestApp.txt"] = answers.value(0);
    QElapsedTimer clock;
    clock.start();
    check();
    // Ten times the deadline, to leave room for a busy machine.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(boxes->seen.size(), 1);
    // Only the beginning is compared, so the box may say more after the reason.
    QVERIFY2(boxes->seen[0].startsWith("检测更新: " + reason), qPrintable(boxes->seen[0]));
    QCOMPARE(http->requested.first(), QString("/latestApp.txt"));
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
}

void TestUpgradeApp::redirects_data()
{
    QTest::addColumn<int>("checkHops");
    QTest::addColumn<int>("downloadHops");
    QTest::addColumn<bool>("downloaded");
    QTest::newRow("one hop each") << 1 << 1 << true;
    QTest::newRow("five hops") << 0 << 5 << true;
    // Five redirects are followed and the sixth is refused, so these two rows stand on either side
    // of the limit.
    QTest::newRow("six hops") << 0 << 6 << false;
}

void TestUpgradeApp::redirects()
{
    QFETCH(int, checkHops);
    QFETCH(int, downloadHops);
    QFETCH(bool, downloaded);
    const QByteArray program = "program bytes";
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    // Lays a chain of redirects from `first` to `last`. With one hop "/latestApp.txt" redirects to
    // "/hop0/latestApp.txt", which holds the real answer; with none the answer is at `first`
    // itself. The targets are paths without a host, so the chain stays on this server.
    const auto chain = [this](const QString &first, int hops, const HttpServer::Answer &last) {
        QString path = first;
        for (int i = 0; i < hops; ++i) {
            const QString next = QString("/hop%1%2").arg(i).arg(first);
            http->answers[path] = {302, "", next.toLatin1(), -1, 0};
            path = next;
        }
        http->answers[path] = last;
    };
    chain("/latestApp.txt", checkHops, {200, latest(http->base() + "/files/" + name, sha256(program)), {}, -1, 0});
    chain("/files/" + name, downloadHops, {200, program, {}, -1, 0});
    boxes->answers = QStringList{"立即下载", "继续↪"};
    check();
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 2);
    // A chain that is too long still gives two boxes: the offer, then the failure with its reason,
    // "too many redirects".
    QCOMPARE(boxes->seen.last(), downloaded ? QString("检测更新: 更新成功") : QString("错误: 下载失败\n服务器重定向过多"));
    QCOMPARE(QFile::exists(name), downloaded);
}

void TestUpgradeApp::hostileFileNames_data()
{
    QTest::addColumn<QString>("path");
    // Once decoded, this name climbs two folders up from the working directory, which is why
    // hostileFileNames() looks there as well.
    QTest::newRow("encoded slash") << "/files/..%2F..%2FKYZ-TQ-NV-V9.0.0.exe";
    // %5C is a backslash, which separates folders on Windows.
    QTest::newRow("encoded backslash") << "/files/x%5CKYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("dot dot") << "/files/KYZ-TQ-NV-V9.0.0..exe";
    QTest::newRow("line break") << "/files/KYZ-TQ-NV-V9.0.0%0A.exe";
    // On Windows "C:name" means a file in the current folder of drive C, not a file of that name.
    QTest::newRow("drive-relative name") << "/files/C:KYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("encoded drive-relative name") << "/files/C%3AKYZ-TQ-NV-V9.0.0.exe";
    // On NTFS the part after the colon names an alternate stream of the file.
    QTest::newRow("stream name") << "/files/KYZ-TQ-NV-V9.0.0.exe:stream";
    QTest::newRow("trailing blank") << "/files/KYZ-TQ-NV-V9.0.0.exe%20";
    // Windows drops trailing dots and blanks, so the file would get another name than the one
    // checked.
    QTest::newRow("trailing dot") << "/files/KYZ-TQ-NV-V9.0.0.exe.";
    // C2 A0 is the UTF-8 form of the no-break space, which a test for plain blanks would miss.
    QTest::newRow("trailing no-break space") << "/files/KYZ-TQ-NV-V9.0.0.exe%C2%A0";
    // Well formed and newer than 1.22.35, so the extension alone is what refuses it.
    QTest::newRow("another extension") << "/files/KYZ-TQ-NV-V1.23.0.cmd";
    QTest::newRow("angle brackets") << "/files/KYZ-TQ-NV-V9.0.0%3C%3E.exe";
    QTest::newRow("question mark") << "/files/KYZ-TQ-NV-V9.0.0%3F.exe";
    QTest::newRow("asterisk") << "/files/KYZ-TQ-NV-V9.0.0*.exe";
    QTest::newRow("bar") << "/files/KYZ-TQ-NV-V9.0.0%7C.exe";
    QTest::newRow("quotation mark") << "/files/KYZ-TQ-NV-V9.0.0%22.exe";
    // Windows takes NUL, COM1 and CON for devices even when an extension follows.
    QTest::newRow("device name NUL") << "/files/NUL.KYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("device name COM1") << "/files/COM1.KYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("device name CON") << "/files/CON.KYZ-TQ-NV-V9.0.0.exe";
    // The name is 16 + 276 + 4 = 296 characters, more than the 255 bytes common file systems
    // allow.
    QTest::newRow("300 characters") << "/files/KYZ-TQ-NV-V9.0.0" + QString(276, 'x') + ".exe";
    // A version has three numbers; this one has two.
    QTest::newRow("two version numbers") << "/files/KYZ-TQ-NV-V9.0.exe";
    QTest::newRow("no product name") << "/files/setup-V9.0.0.exe";
    QTest::newRow("no name at all") << "/files/";
}

void TestUpgradeApp::hostileFileNames()
{
    QFETCH(QString, path);
    http->answers["/latestApp.txt"] = {200, latest(http->base() + path), {}, -1, 0};
    boxes->answers = QStringList{"立即下载"};
    check();
    // The refusal is the first and only box, so the user is never offered such a file.
    QCOMPARE(boxes->seen, QStringList{"检测更新: 更新服务器给出的程序文件名无效"});
    QCOMPARE(http->requested, QStringList{"/latestApp.txt"});
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
    // The two folders above are the test's own as well, so anything found there was put there by
    // this row.
    QCOMPARE(QDir(work + "/..").entryList({"*KYZ*"}), QStringList());
    QCOMPARE(QDir(work + "/../..").entryList({"*KYZ*"}), QStringList());
}

void TestUpgradeApp::truncatedDownload()
{
    const QByteArray program(4000, 'p');
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(program)), {}, -1, 0};
    // The connection ends after 1000 of the 4000 bytes.
    http->answers["/files/" + name] = {200, program, {}, 1000, 0};
    boxes->answers = QStringList{"立即下载"};
    check();
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 2);
    QCOMPARE(boxes->seen.last(), QString("错误: 下载失败\n服务器中断了连接"));
    // The partial file has to be gone, under whatever name it was being written.
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
}

void TestUpgradeApp::oversizedDownload_data()
{
    QTest::addColumn<int>("size");       // of the body sent
    QTest::addColumn<qint64>("announced");  // -1 its size, -2 no length
    QTest::addColumn<bool>("taken");
    const int bound = 1024 * 1024;
    QTest::newRow("at the bound") << bound << qint64(-1) << true;
    QTest::newRow("at the bound, no length announced") << bound << qint64(-2) << true;
    // Only 1000 bytes are sent but 1048577 are announced, so the length alone has to be enough to
    // refuse.
    QTest::newRow("announced past the bound") << 1000 << qint64(bound + 1) << false;
    // With no length to go by, the 3 MiB can only be refused by counting what arrives.
    QTest::newRow("past the bound as it arrives") << 3 * bound << qint64(-2) << false;
}

// A file larger than any program file is refused, by its announced length or
// by what has arrived, and the user is told why; nothing of it stays.
void TestUpgradeApp::oversizedDownload()
{
    QFETCH(int, size);
    QFETCH(qint64, announced);
    QFETCH(bool, taken);
    // 1 MiB in place of the real limit keeps the bodies small; cleanup() puts the real one back.
    DownloadTool::setMaxProgramBytes(1024 * 1024);
    const QByteArray program(size, 'p');
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(program)), {}, -1, 0};
    http->answers["/files/" + name] = {200, program, {}, -1, 0, 0, announced};
    boxes->answers = QStringList{"立即下载", "继续↪"};
    check();
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 2);
    if (taken) {
        QCOMPARE(boxes->seen.last(), QString("检测更新: 更新成功"));
        QCOMPARE(QFileInfo(name).size(), qint64(size));
        return;
    }
    // The size in the text follows the limit set above.
    QCOMPARE(boxes->seen.last(), QString("错误: 下载失败\n文件超过1MB，不是本程序的文件"));
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
}

// A server that streams without a length and without end: the download is
// refused at the bound by what has arrived, the server is read little further,
// and the process's memory stays flat meanwhile (the bytes are not held).
void TestUpgradeApp::endlessDownloadRefusedAtTheBound()
{
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    HttpServer::Answer endless;
    endless.stream = -1;
    offer(http.get(), name, endless);
    // Run at the real limit, so several times the 64 MiB allowed for memory passes through the
    // process.
    checkInFlatMemory();
    QTRY_COMPARE(boxes->seen.size(), 2);
    QCOMPARE(boxes->seen.last(), QString("错误: 下载失败\n文件超过256MB，不是本程序的文件"));
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
    const qint64 bound = DownloadTool::kMaxProgramBytes;
    // The server may have sent more than was read by the time it notices the refusal; 32 MiB is
    // allowed for that, so up to 288 MiB in all.
    QVERIFY2(http->streamed >= bound && http->streamed < bound + 32 * 1024 * 1024,
             qPrintable(QString("%1 bytes sent").arg(http->streamed)));
}

// Asked for no encoding, the network layer inflates nothing, even when the
// server encodes its answer anyway: the bytes come as they were sent.
void TestUpgradeApp::encodedAnswerComesAsSent()
{
    const QByteArray gzip = gzipOfZeros(4 * 1024 * 1024);
    HttpServer::Answer answer{200, gzip, {}, -1, 0};
    answer.encoding = "gzip";
    http->answers["/latestApp.txt"] = answer;
    QNetworkAccessManager manager;
    // Called directly, since a check would refuse this answer and show nothing of the bytes.
    QNetworkReply *reply = UpdateTransfer::get(manager, QUrl(http->base() + "/latestApp.txt"));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QVERIFY(UpdateTransfer::encoded(reply));
    // Equal to the compressed data, not to 4 MiB of zeros: nothing was inflated on the way.
    QCOMPARE(reply->readAll(), gzip);
}

void TestUpgradeApp::encodedAnswersRefused_data()
{
    QTest::addColumn<bool>("download");  // the program file encoded, else the check's answer
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("check, gzip") << false << QByteArray("gzip");
    QTest::newRow("download, gzip") << true << QByteArray("gzip");
    // Names of content encodings are not case-sensitive, so "Deflate" has to be recognised too.
    QTest::newRow("download, deflate named in capitals") << true << QByteArray("Deflate");
}

// An answer of 256 KB that inflates to 256 MiB: refused with its reason, and
// the memory stays flat meanwhile, in the check and in the download.
void TestUpgradeApp::encodedAnswersRefused()
{
    QFETCH(bool, download);
    QFETCH(QByteArray, encoding);
    // Static, so that it is compressed once and shared by the rows.
    static const QByteArray bomb = gzipOfZeros(256 * 1024 * 1024);
    HttpServer::Answer answer{200, bomb, {}, -1, 0};
    answer.encoding = encoding;
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    // For the download the check itself is answered plainly; otherwise the user would never be
    // offered the file.
    if (download)
        offer(http.get(), name, answer);
    else
        http->answers["/latestApp.txt"] = answer;
    checkInFlatMemory();
    const QString refused = "服务器发来压缩的应答，已拒绝";
    if (download) {
        QTRY_COMPARE(boxes->seen.size(), 2);
        QCOMPARE(boxes->seen.last(), "错误: 下载失败\n" + refused);
    } else {
        // No polling here: the check has reported by the time it returns.
        QCOMPARE(boxes->seen, QStringList{"检测更新: 无法从更新服务器获取版本信息：" + refused});
    }
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
}

void TestUpgradeApp::failureTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not found") << "404" << "服务器应答错误（HTTP 404）";
    QTest::newRow("connection reset") << "reset" << "服务器中断了连接";
    QTest::newRow("redirect loop") << "loop" << "服务器重定向过多";
    QTest::newRow("https to http") << "https to http" << "服务器要求从https转到http，已拒绝";
}

// Each way a transfer fails is told with its reason, in the same words by the
// check and by the download.
void TestUpgradeApp::failureTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    HttpServer *server = http.get();
    // Used by the "https to http" row only, where it redirects to the plain server `http`.
    HttpServer secure;
    if (kind == "https to http") {
        if (certificate.isNull() || !QSslSocket::supportsSsl())
            QSKIP("no TLS here, or the loopback certificate was not found (BMS_SOURCE_DIR)");
        secure.useTls(certificate, key);
        server = &secure;
    }
    const auto failing = [&](const QString &path) {
        HttpServer::Answer answer;
        if (kind == "404") {
            answer.status = 404;
        } else if (kind == "reset") {
            answer.body = QByteArray(4000, 'p');
            answer.cutAt = 1000;
            answer.reset = true;
        } else {
            answer.status = 302;
            // For "loop" the target is the path itself, so the redirects never end; otherwise it
            // is the same path on the plain server.
            answer.location = (kind == "loop" ? path : http->base() + path).toLatin1();
        }
        return answer;
    };
    server->answers["/latestApp.txt"] = failing("/latestApp.txt");
    // Not check(), which goes to the plain server whichever one this row uses.
    appClass.chkNewestApp(server->base(), "/latestApp.txt", 1);
    QCOMPARE(boxes->seen, QStringList{"检测更新: 无法从更新服务器获取版本信息：" + reason});

    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    // Replaces the failing version answer with a good one, so this time the check passes and the
    // download is what fails.
    offer(server, name, failing("/files/" + name));
    appClass.chkNewestApp(server->base(), "/latestApp.txt", 1);
    waitForDownload();
    // One box from the failed check above, then the offer, then the download's failure.
    QTRY_COMPARE(boxes->seen.size(), 3);
    QCOMPARE(boxes->seen.last(), "错误: 下载失败\n" + reason);
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
    if (server == &secure)
        QCOMPARE(http->requested, QStringList());  // the plain address was never asked
}

// A server that trickles: the progress window's cancel ends the transfer and
// removes the partial file, and nothing more is said.
void TestUpgradeApp::trickleCancelled()
{
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    // 100000 bytes at 50 ms each would take 5000 s, so the transfer cannot finish by itself during
    // the test.
    offer(http.get(), name, {200, QByteArray(100000, 'p'), {}, -1, 0, 50});
    check();
    QPushButton *cancel = nullptr;
    QTRY_VERIFY((cancel = cancelButton()) && cancel->isVisible());
    QCOMPARE(cancel->text(), QString("取消"));
    QCOMPARE(http->connections, 1);
    cancel->click();
    waitForDownload();
    // Just the offer: a cancel by the user is not reported as a failure.
    QCOMPARE(boxes->seen, QStringList{"检测更新: 上位机最新版本：" + name});
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
    // Polled, because the server notices the closed connection only when the event loop turns.
    QTRY_COMPARE(http->connections, 0);
}

// A download below the rate floor ends with that reason; 0.3 s stands for a minute here.
void TestUpgradeApp::trickleGivenUp()
{
    DownloadTool::setRateWindow(300);
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    // A byte every 50 ms is about 6 bytes in the 0.3 s window, or 20 a second, far below 1 KB/s,
    // yet never a silence long enough for the transfer time-out.
    offer(http.get(), name, {200, QByteArray(100000, 'p'), {}, -1, 0, 50});
    check();
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 2);
    QCOMPARE(boxes->seen.last(), QString("错误: 下载失败\n下载过慢：0.3秒内平均不到1KB/s"));
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
    QTRY_COMPARE(http->connections, 0);
}

// A check clicked while a download runs says so and asks nothing of the server.
void TestUpgradeApp::checkDuringADownloadSaysSo()
{
    const QByteArray program(20, 'p');
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(program)), {}, -1, 0};
    // 20 bytes at 20 ms each take about 0.4 s, which leaves time for both further checks.
    http->answers["/files/" + name] = {200, program, {}, -1, 0, 20};
    // The middle entry is for the box that says a download is running; it names no button, so the
    // first one is pressed.
    boxes->answers = QStringList{"立即下载", QString(), "继续↪"};
    check();
    QVERIFY(DownloadTool::running());
    check();
    check(2);  // a check of its own accord stays quiet
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 3);
    QCOMPARE(boxes->seen, QStringList({"检测更新: 上位机最新版本：" + name, "检测更新: 正在下载新版本，请等待下载结束",
                                       "检测更新: 更新成功"}));
    // Two requests for three checks: the later two never reached the server.
    QCOMPARE(http->requested, QStringList({"/latestApp.txt", "/files/" + name}));
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", name, "notes.txt"}));
}

// On a full disk the download fails whole: the earlier file of its name stays
// and the user is told.
void TestUpgradeApp::failedWriteKeepsTheEarlierFile()
{
    const QString disk = QDir(work).filePath("disk");
    QVERIFY(QDir().mkpath(disk));
    // 64 KB of space for a program of 256 KB, so the write is bound to fail part way.
    if (mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("no small file system can be mounted here (needs root)");
    // Runs however the test ends. The folder has to be left first, since a file system that holds
    // the current directory cannot be unmounted; `earlier` below is declared later and so is
    // closed before this runs.
    const auto unmount = qScopeGuard([&] {
        QDir::setCurrent(work);
        umount(QFile::encodeName(disk).constData());
    });
    QDir::setCurrent(disk);
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    touch(name);
    const QByteArray program(256 * 1024, 'p');
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(program)), {}, -1, 0};
    http->answers["/files/" + name] = {200, program, {}, -1, 0};
    boxes->answers = QStringList{"立即下载"};
    check();
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 2);
    QCOMPARE(boxes->seen.last(), QString("错误: 下载失败\n无法写入文件：磁盘空间不足"));
    QFile earlier(name);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("x"));
    // Hidden files are listed too, so a temporary file with a leading dot would show.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestUpgradeApp::notVerified_data()
{
    QTest::addColumn<QByteArray>("sha");
    // A valid digest, but of other bytes than those served.
    QTest::newRow("hash mismatch") << sha256("something else");
    QTest::newRow("no hash announced") << QByteArray();
}

void TestUpgradeApp::notVerified()
{
    QFETCH(QByteArray, sha);
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    touch(name);  // verified earlier
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha), {}, -1, 0};
    http->answers["/files/" + name] = {200, kProgram, {}, -1, 0};
    boxes->answers = QStringList{"立即下载"};
    check();
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 2);
    const QString kept = name + ".unverified";
    // The box names the kept file and says that it could not be verified and will not be started.
    QCOMPARE(boxes->seen.last(), "检测更新: 已下载" + kept + "，但无法校验，不会启动");
    // Kept apart for the user to look at, never started; the earlier file stays.
    QFile unverified(kept);
    QVERIFY(unverified.open(QIODevice::ReadOnly));
    QCOMPARE(unverified.readAll(), kProgram);
    QFile earlier(name);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("x"));
    // Gives a program started by mistake the time to write started.txt; without the wait the next
    // line could pass too early.
    QTest::qWait(200);
    QVERIFY(!QFile::exists("started.txt"));
}

void TestUpgradeApp::plantedLinkReplacedNeverWrittenThrough_data()
{
    QTest::addColumn<QString>("suffix");  // of the program file's name where the link stands
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("verified");
    const QString unverified = DownloadTool::kUnverifiedSuffix;
    QTest::newRow("download's name, dangling") << unverified << true << true;
    QTest::newRow("download's name, to a file") << unverified << false << true;
    // Here the link stands at the name the file finally keeps, as an unverified download is not
    // renamed.
    QTest::newRow("download's name, to a file, not verified") << unverified << false << false;
    // Here the link is met only after verification, when the file takes the program's name.
    QTest::newRow("program's name, dangling") << QString() << true << true;
    QTest::newRow("program's name, to a file") << QString() << false << true;
}

// A link planted where the download or the program file goes is replaced by
// the folder's own file: nothing is created or changed where it points.
void TestUpgradeApp::plantedLinkReplacedNeverWrittenThrough()
{
    QFETCH(QString, suffix);
    QFETCH(bool, dangling);
    QFETCH(bool, verified);
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    // In the top scratch folder, outside `work` and so apart from what files() lists.
    const QString outside = dir->filePath("elsewhere.exe");
    const QByteArray theirs = "a file outside the working directory";
    if (!dangling) {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(theirs);
    }
    // The link goes into the current directory, which is `work`. When dangling, its target does
    // not exist yet, and writing through the link would create it.
    QVERIFY(QFile::link(outside, name + suffix));
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, verified ? sha256(kProgram) : QByteArray()), {}, -1, 0};
    http->answers["/files/" + name] = {200, kProgram, {}, -1, 0};
    boxes->answers = QStringList{"立即下载", "继续↪"};
    check();
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 2);
    const QString kept = verified ? name : name + DownloadTool::kUnverifiedSuffix;
    QCOMPARE(boxes->seen.last(), verified ? QString("检测更新: 更新成功") : "检测更新: 已下载" + kept + "，但无法校验，不会启动");
    // The kind is checked as well as the content, since reading through a surviving link would
    // show the same bytes.
    QCOMPARE(NonRegularFiles::kindOf(kept), QString("file"));
    QFile saved(kept);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), kProgram);
    if (dangling) {
        QCOMPARE(NonRegularFiles::kindOf(outside), QString("missing"));
    } else {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), theirs);
    }
    // Nothing else may have appeared beside the target either.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), dangling ? QStringList() : QStringList{"elsewhere.exe"});
}

void TestUpgradeApp::noSecondCheckMeanwhile()
{
    // The answer is held back for 300 ms, so the first check is still waiting when the timer
    // starts the second at 50 ms.
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/KYZ-TQ-NV-V1.22.35.exe"), {}, -1, 300};
    // Set before the first check because that call does not return until it is done; the timer
    // fires from the event loop it runs meanwhile.
    QTimer::singleShot(50, this, [this] { check(); });
    check();
    QCOMPARE(http->requested, QStringList{"/latestApp.txt"});
    QCOMPARE(boxes->seen.size(), 1);
}

void TestUpgradeApp::restartIntoTheNewVersion()
{
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    // The same version as the running program, then a newer one, then a name that is not this
    // program's. Together with the 1.0.0 file from init() they show which files the restart
    // deletes.
    touch("KYZ-TQ-NV-V1.22.35.exe");
    touch("KYZ-TQ-NV-V3.0.0.exe");
    touch("other.exe");
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(kProgram)), {}, -1, 0};
    http->answers["/files/" + name] = {200, kProgram, {}, -1, 0};
    // The second answer means "restart now" and takes the place of "continue" in the other tests.
    boxes->answers = QStringList{"立即下载", "立即重启"};
    check();
    waitForDownload();
    // The new program runs as a process of its own, so its file may appear a little later.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists("started.txt"), 10000);
    // Only the older program file goes; the running version's and a newer one stay.
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.22.35.exe", name, "KYZ-TQ-NV-V3.0.0.exe", "notes.txt", "other.exe",
                                   "started.txt"}));
}

// The include below brings in the meta-object code that Q_OBJECT needs when the class is declared
// in a .cpp file.
QTEST_MAIN(TestUpgradeApp)
#include "tst_b_upgradeapp.moc"
