/*
 * Checks b_UpgradeApp::serverAddress() against a config/update.json that is missing, valid,
 * unusable or impossible to write. Cases read through readServer(), which collects Qt warnings in
 * a list shared by the whole program, then compare both the address and the number of warnings.
 * The relative path depends on the working directory, so init() and cleanup() switch it around
 * each case.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/fulldisk.h"
#include "upgrade/b_upgradeapp.h"

namespace {

// A Qt message handler is a plain function without a context pointer, so the list cannot be a
// member. It grows over several reads within one case until init() clears it.
QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

const char fallback[] = "http://localhost:8080";

} // namespace

// The update server's address from config/update.json, in a fresh working
// directory per case.
class TestUpdateSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingFileIsCreated();
    void server();
    void unusableFileSaysSoOnce_data();
    void unusableFileSaysSoOnce();
    void fullDiskCreatesNoCutFile();

private:
    QString readServer();
    QTemporaryDir *m_dir = nullptr;
    QString m_oldCwd;
};

void TestUpdateSettings::init()
{
    m_oldCwd = QDir::currentPath();
    m_dir = new QTemporaryDir;
    QDir::setCurrent(m_dir->path());
    QVERIFY(QDir().mkdir("config"));
    warnings.clear();
}

void TestUpdateSettings::cleanup()
{
    // Left before the folder is deleted, as some systems refuse to remove the current directory.
    QDir::setCurrent(m_oldCwd);
    delete m_dir;
}

QString TestUpdateSettings::readServer()
{
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const QString server = b_UpgradeApp::serverAddress();
    qInstallMessageHandler(previous);
    return server;
}

void TestUpdateSettings::missingFileIsCreated()
{
    QCOMPARE(readServer(), QString(fallback));
    QVERIFY(QFile::exists("config/update.json"));
    // The second read meets the file the first one created, which must be readable without a
    // warning.
    QCOMPARE(readServer(), QString(fallback));
    QVERIFY(warnings.isEmpty());
}

void TestUpdateSettings::server()
{
    QFile file("config/update.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"server": "http://updates.example:9000"})");
    file.close();
    QCOMPARE(readServer(), QString("http://updates.example:9000"));
    QVERIFY(warnings.isEmpty());
}

void TestUpdateSettings::unusableFileSaysSoOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("array") << QByteArray(R"(["http://a"])") << false;
    // The length is given because the content starts with a zero byte, where a plain C string
    // would end.
    QTest::newRow("binary") << QByteArray("\x00\x9f\xff\x01", 4) << false;
    QTest::newRow("no server") << QByteArray(R"({"url": "http://a"})") << false;
    QTest::newRow("a folder") << QByteArray() << true;
    // Well-formed and with a server of its own, so only its size of over 70000 bytes can lead to
    // the fallback.
    QTest::newRow("valid, but larger than any settings file")
        << R"({"server": "http://elsewhere", "pad": ")" + QByteArray(70000, 'x') + R"("})" << false;
}

void TestUpdateSettings::unusableFileSaysSoOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    if (folder) {
        QVERIFY(QDir().mkdir("config/update.json"));
    } else {
        QFile file("config/update.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(readServer(), QString(fallback));
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings[0].contains("update.json"));
}

void TestUpdateSettings::fullDiskCreatesNoCutFile()
{
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(disk.enter());
    // Made before the disk is filled, so that writing the file is what fails.
    QVERIFY(QDir().mkdir("config"));
    QVERIFY(disk.fill());
    QCOMPARE(readServer(), QString(fallback));
    QCOMPARE(disk.files(), QStringList());
    QCOMPARE(warnings.size(), 1);
}

QTEST_GUILESS_MAIN(TestUpdateSettings)
#include "tst_updatesettings.moc"
