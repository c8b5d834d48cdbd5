/*
 * Checks how recording files are named, recognised, put in order of age and thinned out, mostly on
 * real files in a temporary folder. Each test function takes its rows from the slot of the same
 * name ending in _data, and init() and cleanup() give every row a folder of its own. The disk
 * tests share one order of calls: plant files, open a HeldFolder on the recording's path, then
 * list or rotate through it and compare what is left. Rotation runs before the new file exists, so
 * the expected survivors are one fewer than the limit. The ordering test for listed files needs no
 * files on disk.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/recordingfolder.h"
#include "platform/fileerror.h"
#include "platform/heldfolder.h"
#include "tests/support/anotheruser.h"
#include "tests/support/birthclock.h"
#include "tests/support/nonregularfiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The prefix and the format have to agree with the names spelled out in ownName() and in the rows.
// In the format, MM is the month and mm the minute, so the case matters.
const char kPrefix[] = "实时数据-";
const char kFormat[] = "yyyy_MM_dd_hh_mm_ss";

// Gives a name of the recording's pattern in May 2024: ownName(7) is
// "实时数据-2024_05_07_08_30_00.csv". Padding to two digits keeps the order by name equal to the order
// by day, and the day has to stay within 1 to 31 for a real date.
QString ownName(int day, int second = 0)
{
    return QString("实时数据-2024_05_%1_08_30_%2.csv").arg(day, 2, 10, QChar('0')).arg(second, 2, 10, QChar('0'));
}

// A failed QVERIFY here returns from touch() alone: the test is marked as failed, but its caller
// runs on. The file is flushed and closed when f goes out of scope.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x\n");
}

// Folders are left out, so a test that cares about one has to look for it separately. Lists
// compared with this one must be sorted by name too.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Later than every name ownName() gives, so a file started now is the newest by name as well. It
// is local time, so it is written as 12_00_00 in any time zone.
const QDateTime kStart(QDate(2024, 6, 1), QTime(12, 0, 0));

} // namespace

// Qt Test finds the tests through the private slots, so a new test has to be declared there to
// run, together with its _data slot if it has rows.
class TestRecordingFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ownNames_data();
    void ownNames();
    void rotationKeepsNewest_data();
    void rotationKeepsNewest();
    void rotationCountsOnlyTheUsersOwnRecordings_data();
    void rotationCountsOnlyTheUsersOwnRecordings();
    void missingFolderIsCreated();
    void noFolderNoFile_data();
    void noFolderNoFile();
    void namesPassedOverKeepTheirTime_data();
    void namesPassedOverKeepTheirTime();
    void rotationOrdersByWhenMade_data();
    void rotationOrdersByWhenMade();
    void oldestFirst_data();
    void oldestFirst();

private:
    // Owned from init() to cleanup(). It is a pointer so that each row can have a new folder,
    // which a plain member would keep for the whole run.
    QTemporaryDir *m_dir = nullptr;
};

void TestRecordingFolder::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TestRecordingFolder::cleanup()
{
    // Deleting the object also removes the folder with all that the row left in it. This runs
    // after a failed row too, so files don't leak into the next one.
    delete m_dir;
    m_dir = nullptr;
}

void TestRecordingFolder::ownNames_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("own");

    const QString real = kPrefix;
    const QString poll = "并机数据-";
    QTest::newRow("recording file") << real << kFormat << "实时数据-2024_05_01_08_30_00.csv" << true;
    QTest::newRow("user's notes") << real << kFormat << "notes.csv" << false;
    // The time is complete here, but text follows it: the whole name has to match, not just its
    // start.
    QTest::newRow("renamed copy") << real << kFormat << "实时数据-2024_05_01_08_30_00 (2).csv" << false;
    QTest::newRow("other extension") << real << kFormat << "实时数据-2024_05_01_08_30_00.txt" << false;
    QTest::newRow("letters in the time") << real << kFormat << "实时数据-2024_05_01_08_30_0a.csv" << false;
    QTest::newRow("short time") << real << kFormat << "实时数据-2024_05_01_08_30.csv" << false;
    QTest::newRow("other recording's file") << real << kFormat << "并机数据-2024_05_01_08_30_00.csv" << false;
    QTest::newRow("prefix alone") << real << kFormat << "实时数据-.csv" << false;
    QTest::newRow("milliseconds format") << poll << "yyyy_MM_dd_hh_mm_ss_zzz"
                                         << "并机数据-2024_05_01_08_30_00_123.csv" << true;
    // The format decides the length of the time: a time in whole seconds is complete for kFormat
    // but too short for this one.
    QTest::newRow("milliseconds missing") << poll << "yyyy_MM_dd_hh_mm_ss_zzz"
                                          << "并机数据-2024_05_01_08_30_00.csv" << false;
    // A counter is a dash and one to nine digits, the first of them not 0. So 1 and 999999999
    // pass, while 0, 01 and 1000000000 don't. Nine digits fit a 32-bit int whatever they are; ten
    // may not.
    QTest::newRow("counter") << real << kFormat << "实时数据-2024_05_01_08_30_00-1.csv" << true;
    QTest::newRow("nine-digit counter") << real << kFormat << "实时数据-2024_05_01_08_30_00-999999999.csv" << true;
    QTest::newRow("ten-digit counter") << real << kFormat << "实时数据-2024_05_01_08_30_00-1000000000.csv" << false;
    QTest::newRow("counter 0") << real << kFormat << "实时数据-2024_05_01_08_30_00-0.csv" << false;
    QTest::newRow("counter with a leading 0") << real << kFormat << "实时数据-2024_05_01_08_30_00-01.csv" << false;
    QTest::newRow("dash without a counter") << real << kFormat << "实时数据-2024_05_01_08_30_00-.csv" << false;
    QTest::newRow("counter before the time") << real << kFormat << "实时数据-1-2024_05_01_08_30_00.csv" << false;
    QTest::newRow("milliseconds and a counter") << poll << "yyyy_MM_dd_hh_mm_ss_zzz"
                                                << "并机数据-2024_05_01_08_30_00_123-12.csv" << true;
}

void TestRecordingFolder::ownNames()
{
    QFETCH(QString, prefix);
    QFETCH(QString, format);
    QFETCH(QString, name);
    QFETCH(bool, own);
    // isOwnFileName() takes the bare name without a folder, and no file of that name exists here,
    // so the answer rests on the text alone.
    QCOMPARE(RecordingFolder(m_dir->path(), prefix, format).isOwnFileName(name), own);
    // The folder's own file names are recognised whatever the time and counter.
    const RecordingFolder folder(m_dir->path(), prefix, format);
    for (const int counter : {0, 1, 2, 10, 12345})
        QVERIFY(folder.isOwnFileName(QFileInfo(folder.fileFor(kStart, counter)).fileName()));
}

// The limit includes the file about to be started. With a limit of 10 and 12 files there, 9 stay
// and the new one makes 10; with 3 there, all stay, since 4 is below the limit.
void TestRecordingFolder::rotationKeepsNewest_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("maxFiles");
    QTest::addColumn<int>("keptOld");  // the newest this many of the existing files stay

    QTest::newRow("10 kept, 12 there") << 12 << 10 << 9;
    QTest::newRow("10 kept, 3 there") << 3 << 10 << 3;
    QTest::newRow("1 kept") << 5 << 1 << 0;
    // Limits below 1 act like 1: all old recordings go, and the only place left is for the new
    // file.
    QTest::newRow("0 keeps the new file") << 5 << 0 << 0;
    QTest::newRow("negative keeps the new file") << 5 << -3 << 0;
    QTest::newRow("empty folder") << 0 << 10 << 0;
}

// The oldest go first, only files of the recording's own pattern count or go,
// and the new file always stays.
void TestRecordingFolder::rotationKeepsNewest()
{
    QFETCH(int, existing);
    QFETCH(int, maxFiles);
    QFETCH(int, keptOld);
    const QString folder = m_dir->path();
    // Made in the order of their days, so age and name agree and own runs from oldest to newest.
    QStringList own;
    for (int i = 1; i <= existing; ++i) {
        touch(folder + "/" + ownName(i));
        own.append(ownName(i));
    }
    // The second name has the recording's prefix and extension but no time, so a looser match on
    // those two alone would delete it.
    const QStringList foreign = {"notes.csv", "实时数据-old.csv", "readme.txt"};
    for (const QString &name : foreign)
        touch(folder + "/" + name);
    // The name fits the pattern and is older than the others, so rotation would take this first if
    // it went by names without looking at the kind of entry.
    QVERIFY(QDir(folder).mkdir("实时数据-2024_01_01_00_00_00.csv"));  // a folder, not a file

    const RecordingFolder recording(folder, kPrefix, kFormat);
    // rotate() works through the held folder, so that has to be opened first, on the path the
    // recording gives.
    HeldFolder held;
    QVERIFY(held.open(recording.path()));
    QVERIFY(recording.rotate(held, maxFiles));
    const QString path = recording.fileFor(kStart);
    QCOMPARE(path, folder + "/实时数据-2024_06_01_12_00_00.csv");
    QVERIFY(!QFile::exists(path));  // made by the recording with its header

    // With 12 files and 9 kept, mid(3) leaves days 4 to 12. With none kept, mid() starts at the
    // end and gives an empty list. Sorting is needed because the foreign names were appended last.
    QStringList expected = own.mid(own.size() - keptOld) + foreign;
    expected.sort();
    QCOMPARE(filesIn(folder), expected);
    QVERIFY(QFileInfo(folder + "/实时数据-2024_01_01_00_00_00.csv").isDir());
}

void TestRecordingFolder::rotationCountsOnlyTheUsersOwnRecordings_data()
{
    QTest::addColumn<int>("mode");  // of the shared folder
    // The text steers the test in parts: a start of "poll" picks the format with milliseconds, an
    // end of "files" plants regular files, and the rest plant links, with "outside" and "own
    // links" setting the target and the maker.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<int>("year");  // of the names planted
    // Both modes let everyone add files. In a sticky folder only a file's owner, the folder's
    // owner or root can rename or delete it; without that bit anyone with write access can.
    for (const int mode : {0777, 01777}) {
        const QString folder = mode == 0777 ? "shared folder" : "sticky folder";
        QTest::newRow(qPrintable("another user's files dated 2099, " + folder)) << mode << "files" << 2099;
        QTest::newRow(qPrintable("another user's files dated 2000, " + folder)) << mode << "files" << 2000;
        QTest::newRow(qPrintable("another user's links to the recordings, dated 2099, " + folder))
            << mode << "links" << 2099;
        QTest::newRow(qPrintable("another user's links to a file outside, dated 2000, " + folder))
            << mode << "outside" << 2000;
    }
    QTest::newRow("the user's own links dated 2099") << 01777 << "own links" << 2099;
    QTest::newRow("parallel data: another user's files dated 2099, sticky folder") << 01777 << "poll files" << 2099;
}

// Another user plants ten names the recording would give a file, in the
// future or long past: none of them counts or goes, so the user's newest
// recordings stay, and nothing of the other user's is deleted; where the
// folder is not sticky, nothing at all.
void TestRecordingFolder::rotationCountsOnlyTheUsersOwnRecordings()
{
    QFETCH(int, mode);
    QFETCH(QString, planted);
    QFETCH(int, year);
    if (::geteuid() != 0)
        QSKIP("another user's files need the tests to run as root");
    // QTemporaryDir gives access to its owner alone, so the parent has to be opened up as well
    // before another user can reach the folder below it.
    QVERIFY(AnotherUser::share(m_dir->path(), 01777));  // as /tmp is
    const QString folder = m_dir->path() + "/shared";
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(AnotherUser::share(folder, mode));
    const RecordingFolder recording = planted.startsWith("poll")
        ? RecordingFolder(folder, "并机数据-", "yyyy_MM_dd_hh_mm_ss_zzz")
        : RecordingFolder(folder, kPrefix, kFormat);
    // Takes the names from the recording itself, so that the own and the planted ones fit the
    // row's prefix and format.
    const auto nameAt = [&recording](const QDateTime &start) { return QFileInfo(recording.fileFor(start)).fileName(); };
    QStringList own;
    for (int day = 1; day <= 5; ++day) {
        own << nameAt(QDateTime(QDate(2024, 5, day), QTime(8, 30)));
        touch(folder + "/" + own.last());
    }
    touch(m_dir->path() + "/outside.csv");
    QStringList names;
    {
        // The object lives just for the planting and is gone before the folder is opened and
        // rotated. As a unique_ptr it is also destroyed when a failed QVERIFY returns early. It
        // stays null for "own links", which the test's own user makes.
        std::unique_ptr<AnotherUser> other(planted == "own links" ? nullptr : new AnotherUser);
        for (int i = 0; i < 10; ++i) {
            names << nameAt(QDateTime(QDate(year, 1, 1), QTime(0, 0, i)));
            const QString path = folder + "/" + names.last();
            if (planted.endsWith("files"))
                touch(path);
            else
                QVERIFY(QFile::link(planted == "outside" ? m_dir->path() + "/outside.csv" : folder + "/" + own.at(i % 5),
                                    path));
        }
    }
    HeldFolder held;
    QVERIFY(held.open(recording.path()));
    // The planted names fit the pattern, so a listing by name alone would give 15 entries. Five
    // are expected, oldest first.
    QStringList counted;
    QVERIFY(recording.ownFiles(held, &counted));
    QCOMPARE(counted, own);
    // Where others may rename what is in the folder, nothing goes.
    const bool sticky = mode & 01000;
    // Compared with 0 after a success as well, so a rotation that worked must not leave a reason
    // here.
    int why = 0;
    QCOMPARE(recording.rotate(held, 3, &why), sticky);
    QCOMPARE(why, sticky ? 0 : int(FileError::kOthersMayChange));

    // A limit of 3 leaves two of the five, days 4 and 5, beside the new file. Without the sticky
    // bit all five stay.
    QStringList expected = (sticky ? own.mid(3) : own) + names;
    expected.sort();
    // Links to the recordings of days 1 to 3 dangle once these are deleted. QDir leaves out broken
    // links unless QDir::System is given, and the list would come up short.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name), expected);
    const QString kind = planted.endsWith("files") ? "file" : "link";
    for (const QString &name : qAsConst(names))
        QCOMPARE(NonRegularFiles::kindOf(folder + "/" + name), kind);
    QVERIFY(QFile::exists(m_dir->path() + "/outside.csv"));
}

void TestRecordingFolder::missingFolderIsCreated()
{
    const QString folder = m_dir->path() + "/dataReal";
    const RecordingFolder recording(folder, kPrefix, kFormat);
    HeldFolder held;
    // Opening creates the last level of the path, whose parent exists. The row "missing parent"
    // below shows that a path lacking more than that is refused.
    QVERIFY(held.open(recording.path()));
    QCOMPARE(QFileInfo(recording.fileFor(kStart)).absolutePath(), folder);
    QVERIFY(QFileInfo(folder).isDir());
}

void TestRecordingFolder::noFolderNoFile_data()
{
    QTest::addColumn<QString>("relative");  // below the temporary folder; "" stands for an empty path
    QTest::newRow("empty path") << QString();
    QTest::newRow("missing parent") << "missing/dataReal";
    QTest::newRow("path names a file") << "a-file";
}

// Nothing is created or deleted anywhere when the path is no folder that can
// hold recordings; the file's path is still named (but for an empty path, which
// would name the root), so the recording can try again later.
void TestRecordingFolder::noFolderNoFile()
{
    QFETCH(QString, relative);
    const QString base = m_dir->path();
    touch(base + "/a-file");
    // A recording in the parent folder, there to be lost if rotation ever fell back to it: the
    // limit of 0 used below would delete it.
    touch(base + "/" + ownName(1));
    const QStringList before = filesIn(base);
    // An empty path has to stay empty. Joined to the base it would name the temporary folder,
    // which can hold recordings.
    const QString path = relative.isEmpty() ? QString() : base + "/" + relative;

    const RecordingFolder recording(path, kPrefix, kFormat);
    HeldFolder held;
    QVERIFY(!held.open(recording.path()));
    // The held folder failed to open, and rotation has to report failure for it rather than
    // success with nothing to do.
    QVERIFY(!recording.rotate(held, 0));
    const QString file = recording.fileFor(kStart);
    if (relative.isEmpty())
        QCOMPARE(file, QString());
    else
        QCOMPARE(file, path + "/实时数据-2024_06_01_12_00_00.csv");
    QCOMPARE(filesIn(base), before);
    // Checked apart, since filesIn() lists no folders and would not show a parent created on the
    // way.
    QVERIFY(!QFileInfo::exists(base + "/missing"));
}

void TestRecordingFolder::namesPassedOverKeepTheirTime_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("name");
    QTest::newRow("seconds") << kPrefix << kFormat << kStart << 0 << "实时数据-2024_06_01_12_00_00.csv";
    QTest::newRow("seconds, first passed over") << kPrefix << kFormat << kStart << 1
                                                << "实时数据-2024_06_01_12_00_00-1.csv";
    // The counter isn't added to the time: 1000 names passed over at second 59 still give
    // 12_00_59, and the minute doesn't move on.
    QTest::newRow("seconds, many passed over") << kPrefix << kFormat << kStart.addSecs(59) << 1000
                                               << "实时数据-2024_06_01_12_00_59-1000.csv";
    QTest::newRow("milliseconds, passed over") << "并机数据-" << "yyyy_MM_dd_hh_mm_ss_zzz" << kStart.addMSecs(999) << 3
                                               << "并机数据-2024_06_01_12_00_00_999-3.csv";
}

// The name a new file takes when the ones before are taken: the start time as
// it is, the counter after it, a name the folder counts as its own.
void TestRecordingFolder::namesPassedOverKeepTheirTime()
{
    QFETCH(QString, prefix);
    QFETCH(QString, format);
    QFETCH(QDateTime, start);
    QFETCH(int, counter);
    QFETCH(QString, name);
    const RecordingFolder folder(m_dir->path(), prefix, format);
    QCOMPARE(folder.fileFor(start, counter), m_dir->path() + "/" + name);
    QVERIFY(folder.isOwnFileName(name));
}

// In both rows the first file made bears the latest time in its name. A limit of 3 keeps the last
// two made, so that file has to go, where an order by name would have kept it.
void TestRecordingFolder::rotationOrdersByWhenMade_data()
{
    QTest::addColumn<QStringList>("names");  // in the order made
    QTest::addColumn<int>("maxFiles");
    // Europe/Berlin, 27 October 2024: made at 00:50, 01:10 and 01:30 UTC.
    QTest::newRow("the autumn hour, named twice") << QStringList{"实时数据-2024_10_27_02_50_00.csv",
                                                                 "实时数据-2024_10_27_02_10_00.csv",
                                                                 "实时数据-2024_10_27_02_30_00.csv"}
                                                  << 3;
    // An earlier version passed over taken names to later seconds.
    QTest::newRow("an earlier version's names ahead of their time")
        << QStringList{"实时数据-2024_06_01_12_16_40.csv", "实时数据-2024_06_01_12_05_00.csv",
                       "实时数据-2024_06_01_12_10_00.csv", "实时数据-2024_06_01_12_10_00-1.csv"}
        << 3;
}

// Rotation deletes the oldest by when each was made, whatever the names
// tell, and keeps the newest: never one newer than a recording it keeps.
void TestRecordingFolder::rotationOrdersByWhenMade()
{
    QFETCH(QStringList, names);
    QFETCH(int, maxFiles);
    const QString folder = m_dir->path();
    // Files made at one moment are ordered by name, as oldestFirst() checks. Each birth time
    // therefore has to be past before the next file is made, or the order expected here would not
    // hold.
    for (const QString &name : qAsConst(names)) {
        touch(folder + "/" + name);
        QVERIFY(BirthClock::passBirthOf(folder + "/" + name));
    }
    const RecordingFolder recording(folder, kPrefix, kFormat);
    HeldFolder held;
    QVERIFY(held.open(recording.path()));
    QStringList listed;
    QVERIFY(recording.ownFiles(held, &listed));
    QCOMPARE(listed, names);
    QVERIFY(recording.rotate(held, maxFiles));
    // One place belongs to the new file: of four names and a limit of 3, mid(2) keeps the last
    // two.
    QStringList kept = names.mid(names.size() - (maxFiles - 1));
    // A failed listing counts as an empty list, which never equals kept, as both rows keep two.
    // The list still holds the first result, so ownFiles() has to replace it, not append.
    QCOMPARE(recording.ownFiles(held, &listed) ? listed : QStringList(), kept);
}

void TestRecordingFolder::oldestFirst_data()
{
    QTest::addColumn<QStringList>("files");  // "name" or "name@ms when made", as listed
    QTest::addColumn<QStringList>("oldest");
    const QString at = "实时数据-2024_06_01_12_00_00";
    // Where the file system keeps no such time, the name's time and then its
    // counter, as numbers ("-10" after "-9"), after the name without one.
    QTest::newRow("counters of one time, no birth times")
        << QStringList{at + "-10.csv", at + "-2.csv", at + "-100.csv", at + ".csv", at + "-9.csv", at + "-1.csv"}
        << QStringList{at + ".csv", at + "-1.csv", at + "-2.csv", at + "-9.csv", at + "-10.csv", at + "-100.csv"};
    // The time decides before the counter does: 1000 at 12_00_00 still comes before 12_00_03
    // without a counter.
    QTest::newRow("many counters before a later time, no birth times")
        << QStringList{"实时数据-2024_06_01_12_00_06-1.csv", "实时数据-2024_06_01_12_00_03.csv", at + "-1000.csv",
                       at + "-300.csv"}
        << QStringList{at + "-300.csv", at + "-1000.csv", "实时数据-2024_06_01_12_00_03.csv",
                       "实时数据-2024_06_01_12_00_06-1.csv"};
    // A file of unknown age never outranks one made after it.
    QTest::newRow("no birth time goes first") << QStringList{"实时数据-2099_01_01_00_00_00.csv@2000",
                                                             "实时数据-2000_01_01_00_00_00.csv@1000",
                                                             "实时数据-2098_01_01_00_00_00.csv"}
                                              << QStringList{"实时数据-2098_01_01_00_00_00.csv",
                                                             "实时数据-2000_01_01_00_00_00.csv",
                                                             "实时数据-2099_01_01_00_00_00.csv"};
    // By name the one without a counter would lead, but it was made at 7 and the others at 5, so
    // it comes last. The name settles just the tie.
    QTest::newRow("made at one moment: by name") << QStringList{at + "-2.csv@5", at + "-1.csv@5", at + ".csv@7"}
                                                 << QStringList{at + "-1.csv", at + "-2.csv", at + ".csv"};
    QTest::newRow("other names left out") << QStringList{"notes.csv@1", "并机数据-2024_06_01_12_00_00_000.csv@2",
                                                         at + ".csv@3", at + " (2).csv@4"}
                                          << QStringList{at + ".csv"};
}

// The order of the user's files, as listed with when each was made.
void TestRecordingFolder::oldestFirst()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, oldest);
    QList<HeldFolder::OwnFile> listed;
    // Without an "@" the second section is empty and toLongLong() gives 0, which is how a file
    // with no known birth time is listed.
    for (const QString &file : qAsConst(files))
        listed.append({file.section('@', 0, 0), file.section('@', 1).toLongLong()});
    // None of these files exist in the folder, so the order has to come from the list and the
    // names alone.
    QCOMPARE(RecordingFolder(m_dir->path(), kPrefix, kFormat).oldestFirst(listed), oldest);
}

// Runs with a QCoreApplication, so no display is needed. The .moc file has to be included because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestRecordingFolder)
#include "tst_recordingfolder.moc"
