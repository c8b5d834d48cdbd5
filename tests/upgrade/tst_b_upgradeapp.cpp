#include <QApplication>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <sys/mount.h>

#include "upgrade/b_upgradeapp.h"
#include "upgrade/downloadtool.h"

namespace {

// A loopback HTTP server with canned answers per path, one request a connection.
class HttpServer : public QObject
{
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location;  // redirect target
        int cutAt = -1;       // send only this many body bytes, announcing them all
        int delayMs = 0;
        int dripMs = 0;       // the body a byte at a time, this far apart
        qint64 announced = -1;  // the Content-Length sent: -1 the body's, -2 none
    };

    HttpServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }
    QString base() const { return QString("http://127.0.0.1:%1").arg(server.serverPort()); }

    QMap<QString, Answer> answers;
    QStringList requested;
    QTcpServer server;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &request = pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        pending.remove(socket);
        requested << path;
        const Answer answer = answers.value(path, Answer{404, "missing", {}, -1, 0});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nConnection: close\r\n";
        if (answer.announced != -2) {
            const qint64 length = answer.announced == -1 ? answer.body.size() : answer.announced;
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        if (!answer.location.isEmpty())
            head += "Location: " + answer.location + "\r\n";
        const QByteArray body = answer.cutAt >= 0 ? answer.body.left(answer.cutAt) : answer.body;
        if (answer.dripMs > 0) {
            drip(socket, head + "\r\n", body, answer.dripMs);
            return;
        }
        QTimer::singleShot(answer.delayMs, socket, [socket, head, body] {
            socket->write(head + "\r\n" + body);
            socket->disconnectFromHost();
        });
    }
    void drip(QTcpSocket *socket, const QByteArray &head, const QByteArray &body, int ms)
    {
        socket->write(head);
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        connect(timer, &QTimer::timeout, socket, [socket, body, sent] {
            if (*sent < body.size())
                socket->write(body.mid((*sent)++, 1));
        });
        timer->start(ms);
    }
    QMap<QTcpSocket *, QByteArray> pending;
};

// Answers every message box by the button text next in line (its first
// button when none is next or the box has no such button),
// and keeps what each box said.
class BoxAnswers : public QObject
{
public:
    BoxAnswers()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen << box->windowTitle() + ": " + box->text();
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
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray latest(const QString &link, const QByteArray &sha = QByteArray())
{
    QJsonObject object{{"Latest version link(main)", link}, {"notes", "ignored"}};
    if (!sha.isEmpty())
        object.insert("Latest version sha256(main)", QString::fromLatin1(sha));
    return QJsonDocument(object).toJson();
}

const QByteArray kProgram = "#!/bin/sh\necho started > started.txt\n";

} // namespace

Q_DECLARE_METATYPE(HttpServer::Answer)

// The self-update against a loopback server, in a scratch working directory.
class TestUpgradeApp : public QObject
{
    Q_OBJECT
private slots:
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
    void checkDuringADownloadSaysSo();
    void failedWriteKeepsTheEarlierFile();
    void notVerified_data();
    void notVerified();
    void noSecondCheckMeanwhile();
    // Last: it ends with the program asked to quit.
    void restartIntoTheNewVersion();

private:
    void check(uint8_t mode = 1);
    void waitForDownload();
    QStringList files() const;
    void touch(const QString &name);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<BoxAnswers> boxes;
    QString previousDir;
};

void TestUpgradeApp::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QDir::setCurrent(dir->path());
    http = std::make_unique<HttpServer>();
    boxes = std::make_unique<BoxAnswers>();
    touch("KYZ-TQ-NV-V1.0.0.exe");
    touch("notes.txt");
}

void TestUpgradeApp::cleanup()
{
    b_UpgradeApp::setCheckDeadline(b_UpgradeApp::kCheckDeadlineMs);
    DownloadTool::setTimeout(DownloadTool::kTimeoutMs);
    DownloadTool::setMaxProgramBytes(DownloadTool::kMaxProgramBytes);
    QDir::setCurrent(previousDir);
    boxes.reset();
    http.reset();
    dir.reset();
}

void TestUpgradeApp::touch(const QString &name)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QStringList TestUpgradeApp::files() const
{
    return QDir(dir->path()).entryList(QDir::Files, QDir::Name);
}

void TestUpgradeApp::check(uint8_t mode)
{
    appClass.chkNewestApp(http->base(), "/latestApp.txt", mode);
}

void TestUpgradeApp::waitForDownload()
{
    QTRY_VERIFY_WITH_TIMEOUT(!DownloadTool::running(), 20000);
}

void TestUpgradeApp::upToDate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("seen");
    const QStringList told{"检测更新: 当前版本已是最新版本"};
    QTest::newRow("same version") << "KYZ-TQ-NV-V1.22.35.exe" << 1 << told;
    QTest::newRow("older by number, not by text") << "KYZ-TQ-NV-V1.9.99.exe" << 1 << told;
    QTest::newRow("older major") << "KYZ-TQ-NV-V0.99.99.exe" << 1 << told;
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
    QCOMPARE(http->requested, QStringList{"/latestApp.txt"});
    // Nothing is cleared out on a check.
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
}

void TestUpgradeApp::newerDownloadedAndVerified()
{
    const QByteArray program(300000, 'p');
    const QString name = "KYZ-TQ-NV-V1.22.100.exe";
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(program)), {}, -1, 0};
    http->answers["/files/" + name] = {200, program, {}, -1, 0};
    boxes->answers = QStringList{"立即下载", "继续↪"};
    touch(name);
    check();
    waitForDownload();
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
    const QString base = http->base();
    http->server.close();
    appClass.chkNewestApp(base, "/latestApp.txt", 1);
    QCOMPARE(boxes->seen, QStringList{"检测更新: 无法从更新服务器获取版本信息：服务器拒绝连接"});
    QVERIFY(!b_UpgradeApp::busy());
    // A quiet check says nothing.
    appClass.chkNewestApp(base, "/latestApp.txt", 2);
    QCOMPARE(boxes->seen.size(), 1);
}

void TestUpgradeApp::unusableAnswers_data()
{
    QTest::addColumn<QList<HttpServer::Answer>>("answers");  // "/latestApp.txt", then "/loop"
    QTest::addColumn<QString>("reason");
    const auto plain = [](int status, const QByteArray &body) {
        return QList<HttpServer::Answer>{{status, body, {}, -1, 0, 0}};
    };
    const QString notVersion = "更新服务器的应答不是版本信息";
    QTest::newRow("not JSON") << plain(200, "<html>hello</html>") << notVersion;
    QTest::newRow("an array") << plain(200, "[\"KYZ-TQ-NV-V9.0.0.exe\"]") << notVersion;
    QTest::newRow("no link") << plain(200, "{\"other\": 1}") << notVersion;
    QTest::newRow("link not a text") << plain(200, "{\"Latest version link(main)\": 5}") << notVersion;
    QTest::newRow("error status") << plain(500, latest("http://127.0.0.1:1/KYZ-TQ-NV-V9.0.0.exe"))
                                  << "无法从更新服务器获取版本信息：服务器应答错误（HTTP 500）";
    // No byte within the transfer time-out, 0.3 s here.
    QTest::newRow("silent server") << QList<HttpServer::Answer>{{200, latest("x"), {}, -1, 3000, 0}}
                                   << "无法从更新服务器获取版本信息：服务器 0.3 秒内无应答";
    QTest::newRow("too large") << plain(200, QByteArray(b_UpgradeApp::kMaxAnswerBytes + 1, ' '))
                               << "更新服务器的应答超过64KB";
    QTest::newRow("redirect loop") << QList<HttpServer::Answer>{{302, "", "/loop", -1, 0, 0},
                                                                {302, "", "/latestApp.txt", -1, 0, 0}}
                                   << "更新服务器重定向过多";
    // A byte every 50 ms never trips the transfer time-out; the deadline is 0.5 s here.
    QTest::newRow("a byte now and then") << QList<HttpServer::Answer>{{200, latest("x"), {}, -1, 0, 50}}
                                         << "更新服务器未在0.5秒内答完";
}

// A check the user started ends within its deadline and says why it failed.
void TestUpgradeApp::unusableAnswers()
{
    QFETCH(QList<HttpServer::Answer>, answers);
    QFETCH(QString, reason);
    b_UpgradeApp::setCheckDeadline(500);
    DownloadTool::setTimeout(300);
    http->answers["/latestApp.txt"] = answers.value(0);
    if (answers.size() > 1)
        http->answers["/loop"] = answers.value(1);
    QElapsedTimer clock;
    clock.start();
    check();
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(boxes->seen.size(), 1);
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
    QTest::newRow("six hops") << 0 << 6 << false;
}

void TestUpgradeApp::redirects()
{
    QFETCH(int, checkHops);
    QFETCH(int, downloadHops);
    QFETCH(bool, downloaded);
    const QByteArray program = "program bytes";
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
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
    QCOMPARE(boxes->seen.last(), downloaded ? QString("检测更新: 更新成功") : QString("错误: 下载失败"));
    QCOMPARE(QFile::exists(name), downloaded);
}

void TestUpgradeApp::hostileFileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("encoded slash") << "/files/..%2F..%2FKYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("encoded backslash") << "/files/x%5CKYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("dot dot") << "/files/KYZ-TQ-NV-V9.0.0..exe";
    QTest::newRow("line break") << "/files/KYZ-TQ-NV-V9.0.0%0A.exe";
    QTest::newRow("drive-relative name") << "/files/C:KYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("encoded drive-relative name") << "/files/C%3AKYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("stream name") << "/files/KYZ-TQ-NV-V9.0.0.exe:stream";
    QTest::newRow("trailing blank") << "/files/KYZ-TQ-NV-V9.0.0.exe%20";
    QTest::newRow("trailing dot") << "/files/KYZ-TQ-NV-V9.0.0.exe.";
    QTest::newRow("trailing no-break space") << "/files/KYZ-TQ-NV-V9.0.0.exe%C2%A0";
    QTest::newRow("another extension") << "/files/KYZ-TQ-NV-V1.23.0.cmd";
    QTest::newRow("angle brackets") << "/files/KYZ-TQ-NV-V9.0.0%3C%3E.exe";
    QTest::newRow("question mark") << "/files/KYZ-TQ-NV-V9.0.0%3F.exe";
    QTest::newRow("asterisk") << "/files/KYZ-TQ-NV-V9.0.0*.exe";
    QTest::newRow("bar") << "/files/KYZ-TQ-NV-V9.0.0%7C.exe";
    QTest::newRow("quotation mark") << "/files/KYZ-TQ-NV-V9.0.0%22.exe";
    QTest::newRow("device name NUL") << "/files/NUL.KYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("device name COM1") << "/files/COM1.KYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("device name CON") << "/files/CON.KYZ-TQ-NV-V9.0.0.exe";
    QTest::newRow("300 characters") << "/files/KYZ-TQ-NV-V9.0.0" + QString(276, 'x') + ".exe";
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
    QCOMPARE(boxes->seen, QStringList{"检测更新: 更新服务器给出的程序文件名无效"});
    QCOMPARE(http->requested, QStringList{"/latestApp.txt"});
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
    QCOMPARE(QDir(dir->path() + "/..").entryList({"*KYZ*"}), QStringList());
}

void TestUpgradeApp::truncatedDownload()
{
    const QByteArray program(4000, 'p');
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(program)), {}, -1, 0};
    http->answers["/files/" + name] = {200, program, {}, 1000, 0};
    boxes->answers = QStringList{"立即下载"};
    check();
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 2);
    QCOMPARE(boxes->seen.last(), QString("错误: 下载失败"));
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
    QTest::newRow("announced past the bound") << 1000 << qint64(bound + 1) << false;
    QTest::newRow("past the bound as it arrives") << 3 * bound << qint64(-2) << false;
}

// A file larger than any program file is refused, by its announced length or
// by what has arrived, and the user is told why; nothing of it stays.
void TestUpgradeApp::oversizedDownload()
{
    QFETCH(int, size);
    QFETCH(qint64, announced);
    QFETCH(bool, taken);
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
    QCOMPARE(boxes->seen.last(), QString("错误: 下载失败\n文件超过1MB，不是本程序的文件"));
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", "notes.txt"}));
}

// A check clicked while a download runs says so and asks nothing of the server.
void TestUpgradeApp::checkDuringADownloadSaysSo()
{
    const QByteArray program(20, 'p');
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(program)), {}, -1, 0};
    http->answers["/files/" + name] = {200, program, {}, -1, 0, 20};
    boxes->answers = QStringList{"立即下载", QString(), "继续↪"};
    check();
    QVERIFY(DownloadTool::running());
    check();
    check(2);  // a check of its own accord stays quiet
    waitForDownload();
    QTRY_COMPARE(boxes->seen.size(), 3);
    QCOMPARE(boxes->seen, QStringList({"检测更新: 上位机最新版本：" + name, "检测更新: 正在下载新版本，请等待下载结束",
                                       "检测更新: 更新成功"}));
    QCOMPARE(http->requested, QStringList({"/latestApp.txt", "/files/" + name}));
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.0.0.exe", name, "notes.txt"}));
}

// On a full disk the download fails whole: the earlier file of its name stays
// and the user is told.
void TestUpgradeApp::failedWriteKeepsTheEarlierFile()
{
    const QString disk = dir->filePath("disk");
    QVERIFY(QDir().mkpath(disk));
    if (mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("no small file system can be mounted here (needs root)");
    const auto unmount = qScopeGuard([&] {
        QDir::setCurrent(dir->path());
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
    QCOMPARE(boxes->seen.last(), QString("错误: 下载失败"));
    QFile earlier(name);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("x"));
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestUpgradeApp::notVerified_data()
{
    QTest::addColumn<QByteArray>("sha");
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
    QCOMPARE(boxes->seen.last(), "检测更新: 已下载" + kept + "，但无法校验，不会启动");
    // Kept apart for the user to look at, never started; the earlier file stays.
    QFile unverified(kept);
    QVERIFY(unverified.open(QIODevice::ReadOnly));
    QCOMPARE(unverified.readAll(), kProgram);
    QFile earlier(name);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("x"));
    QTest::qWait(200);
    QVERIFY(!QFile::exists("started.txt"));
}

void TestUpgradeApp::noSecondCheckMeanwhile()
{
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/KYZ-TQ-NV-V1.22.35.exe"), {}, -1, 300};
    QTimer::singleShot(50, this, [this] { check(); });
    check();
    QCOMPARE(http->requested, QStringList{"/latestApp.txt"});
    QCOMPARE(boxes->seen.size(), 1);
}

void TestUpgradeApp::restartIntoTheNewVersion()
{
    const QString name = "KYZ-TQ-NV-V2.0.0.exe";
    touch("KYZ-TQ-NV-V1.22.35.exe");
    touch("KYZ-TQ-NV-V3.0.0.exe");
    touch("other.exe");
    http->answers["/latestApp.txt"] = {200, latest(http->base() + "/files/" + name, sha256(kProgram)), {}, -1, 0};
    http->answers["/files/" + name] = {200, kProgram, {}, -1, 0};
    boxes->answers = QStringList{"立即下载", "立即重启"};
    check();
    waitForDownload();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists("started.txt"), 10000);
    // Only the older program file goes; the running version's and a newer one stay.
    QCOMPARE(files(), QStringList({"KYZ-TQ-NV-V1.22.35.exe", name, "KYZ-TQ-NV-V3.0.0.exe", "notes.txt", "other.exe",
                                   "started.txt"}));
}

QTEST_MAIN(TestUpgradeApp)
#include "tst_b_upgradeapp.moc"
