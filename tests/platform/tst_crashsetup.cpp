/*
 * Tests the preparation that a crash handler's files depend on: folder paths below the home
 * folder, file names with a time in them, and the calendar arithmetic behind that time. CrashSetup
 * works from paths that prepare derives from HOME, so init points HOME at a temporary folder and
 * calls prepare, and cleanup puts both back. A test that changes HOME itself must call prepare
 * again before the change counts.
 */
#include <QtTest>

#include "platform/crashsetup.h"
#include "platform/crashtext.h"

#include <climits>

class TestCrashSetup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void localTime_data();
    void localTime();
    void filePaths();
    void foldersBelowHome();
    void tooLongHomeWritesNothing();

private:
    QString home() const { return m_home->path(); }

    QByteArray m_savedHome;
    QScopedPointer<QTemporaryDir> m_home;
};

void TestCrashSetup::init()
{
    m_savedHome = qgetenv("HOME");
    // Replacing the pointer deletes the folder of the test before, so each test starts with an
    // empty home.
    m_home.reset(new QTemporaryDir);
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(home()));
    QVERIFY(CrashSetup::prepare());
}

void TestCrashSetup::cleanup()
{
    qputenv("HOME", m_savedHome);
    // Must follow the restored HOME, or the prepared paths would still point into the temporary
    // folder.
    CrashSetup::prepare();
}

void TestCrashSetup::localTime_data()
{
    QTest::addColumn<qint64>("utc");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");
    QTest::newRow("the epoch") << qint64(0) << 0 << "1970-01-01 00-00-00";
    QTest::newRow("example of the file name") << qint64(1714552200) << 0 << "2024-05-01 08-30-00";
    // 23:59:59 UTC on 1 May plus eight hours is 07:59:59 on 2 May, so the offset has to be added
    // before the date is worked out.
    QTest::newRow("east of UTC into the next day") << qint64(1714607999) << 8 * 3600 << "2024-05-02 07-59-59";
    QTest::newRow("west of UTC into the day before") << qint64(1714521600) << -5 * 3600 << "2024-04-30 19-00-00";
    QTest::newRow("leap day") << qint64(1709208000) << 0 << "2024-02-29 12-00-00";
    // 2100 divides by 100 but not by 400, so the second before this one belongs to 28 February.
    QTest::newRow("not a leap year") << qint64(4107542400) << 0 << "2100-03-01 00-00-00";
    QTest::newRow("year end") << qint64(1735689599) << 0 << "2024-12-31 23-59-59";
    // 5 * 3600 + 1800 is five and a half hours, which takes 08:30 to 14:00.
    QTest::newRow("half-hour zone") << qint64(1714552200) << 5 * 3600 + 1800 << "2024-05-01 14-00-00";
}

// Compared with Qt's own calendar for the same instant and offset.
void TestCrashSetup::localTime()
{
    QFETCH(qint64, utc);
    QFETCH(int, offset);
    QFETCH(QString, text);
    char buffer[64];
    CrashText out(buffer, sizeof(buffer));
    CrashSetup::addTime(out, utc, offset);
    QCOMPARE(QString::fromLatin1(out.data()), text);
    QCOMPARE(QString::fromLatin1(out.data()),
             QDateTime::fromSecsSinceEpoch(utc, Qt::OffsetFromUTC, offset).toString("yyyy-MM-dd hh-mm-ss"));
}

void TestCrashSetup::filePaths()
{
    // Read once and used for the expected stamp and both paths, so a second that passes in between
    // cannot make them differ.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString stamp = QDateTime::fromSecsSinceEpoch(now).toString("yyyy-MM-dd hh-mm-ss");
    const QString folder = home() + "/KYZ/dump/KYZTools-TQ-NV";
    char buffer[PATH_MAX];
    CrashText dump(buffer, sizeof(buffer));
    CrashSetup::addDumpPath(dump, now);
    QCOMPARE(QFile::decodeName(dump.data()), folder + "/dump" + stamp + ".dmp");
    // Uses the same buffer as the dump path, which therefore has to be compared before this point.
    CrashText report(buffer, sizeof(buffer));
    CrashSetup::addReportPath(report, now);
    QCOMPARE(QFile::decodeName(report.data()), folder + "/addr2Line" + stamp + ".txt");
}

void TestCrashSetup::foldersBelowHome()
{
    const QStringList expected = {
        "/KYZ", "/KYZ/dump", "/KYZ/dump/KYZTools-TQ-NV", "/KYZ/log", "/KYZ/log/KYZTools-TQ-NV",
    };
    // The list above must keep the order of the Folder values, since they serve as its index.
    for (int i = 0; i < CrashSetup::FolderCount; ++i)
        QCOMPARE(QFile::decodeName(CrashSetup::folder(CrashSetup::Folder(i))), home() + expected.at(i));

    buildKYZFile();
    for (const QString &folder : expected)
        QVERIFY2(QFileInfo(home() + folder).isDir(), qPrintable(folder));
    // A second run over an existing tree changes nothing and fails nothing.
    buildKYZFile();
    QCOMPARE(QDir(home() + "/KYZ").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"dump", "log"}));
}

// A home folder too long for a path leaves no folder anywhere, in
// particular none at the top of the file system.
void TestCrashSetup::tooLongHomeWritesNothing()
{
    // PATH_MAX characters after an already valid folder are more than a path can hold.
    const QString longHome = home() + "/" + QString(PATH_MAX, 'h');
    qputenv("HOME", QFile::encodeName(longHome));
    QVERIFY(!CrashSetup::prepare());
    QVERIFY(!CrashSetup::pathsUsable());
    buildKYZFile();
    // This is where the folders would land if the home part of the path were dropped.
    QVERIFY(!QFileInfo::exists("/KYZ"));
    QVERIFY(QDir(home()).isEmpty());
}

QTEST_APPLESS_MAIN(TestCrashSetup)
#include "tst_crashsetup.moc"
