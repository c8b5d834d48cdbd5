// The one way the recordings add to their files: never through a link, never
// into a device or a named pipe, a new file only where nothing is, only to
// the file made, and a write cut short taken back.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "platform/appendingfile.h"
#include "platform/fileerror.h"
#include "tests/support/anotheruser.h"
#include "tests/support/fulldisk.h"
#include "tests/support/nonregularfiles.h"

Q_DECLARE_METATYPE(AppendingFile::Mode)
Q_DECLARE_METATYPE(AppendingFile::Outcome)

namespace {

using Mode = AppendingFile::Mode;
using Outcome = AppendingFile::Outcome;

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestAppendingFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newThenExisting();
    void onlyTheFileMadeIsAddedTo_data();
    void onlyTheFileMadeIsAddedTo();
    void nothingMadeWhereAFileIsDue_data();
    void nothingMadeWhereAFileIsDue();
    void neverWrittenThroughWhatIsNoFile_data();
    void neverWrittenThroughWhatIsNoFile();
    void cutWriteIsTakenBack_data();
    void cutWriteIsTakenBack();

private:
    QTemporaryDir *m_dir = nullptr;
};

void TestAppendingFile::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TestAppendingFile::cleanup()
{
    delete m_dir;
}

void TestAppendingFile::newThenExisting()
{
    const QString path = m_dir->filePath("rec.csv");
    int why = 0;
    QCOMPARE(AppendingFile::append(path, "head,\n", Mode::New, &why), Outcome::Written);
    QCOMPARE(AppendingFile::append(path, "a,\r\n", Mode::Existing, &why), Outcome::Written);
    QCOMPARE(bytesOf(path), QByteArray("head,\na,\r\n"));
    // No file another made is taken for a new one.
    QCOMPARE(AppendingFile::append(path, "other,\n", Mode::New, &why), Outcome::Taken);
    QCOMPARE(FileError::of(why), QString("文件已存在"));
    QCOMPARE(bytesOf(path), QByteArray("head,\na,\r\n"));
}

void TestAppendingFile::onlyTheFileMadeIsAddedTo_data()
{
    QTest::addColumn<bool>("asUser");  // made by an ordinary user, the other file another user's; else by root
    QTest::newRow("by root") << false;
    QTest::newRow("by an ordinary user") << true;
}

// In a folder all may write, the file made is deleted and another put at its
// name (another user's, which an ordinary user may not open): nothing is
// added to that one.
void TestAppendingFile::onlyTheFileMadeIsAddedTo()
{
    QFETCH(bool, asUser);
    if (::geteuid() != 0)
        QSKIP("other users need the tests to run as root");
    QVERIFY(AnotherUser::share(m_dir->path()));
    const QString path = m_dir->filePath("rec.csv");
    const auto asTheUser = [asUser] { return std::unique_ptr<AnotherUser>(asUser ? new AnotherUser : nullptr); };
    AppendingFile::FileId made;
    int why = 0;
    {
        const auto user = asTheUser();
        QCOMPARE(AppendingFile::append(AT_FDCWD, path, "head,\n", Mode::New, &why, &made), Outcome::Written);
        QCOMPARE(AppendingFile::append(AT_FDCWD, path, "a,\n", Mode::Existing, &why, &made), Outcome::Written);
    }
    {
        const AnotherUser other(asUser ? AnotherUser::kSecond : AnotherUser::kNobody);
        QVERIFY(QFile::remove(path));
        QVERIFY(writeFile(path, "theirs,\n"));
    }
    const auto user = asTheUser();
    QCOMPARE(AppendingFile::append(AT_FDCWD, path, "b,\n", Mode::Existing, &why, &made), Outcome::Replaced);
    QCOMPARE(bytesOf(path), QByteArray("theirs,\n"));
}

void TestAppendingFile::nothingMadeWhereAFileIsDue_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("reason");
    QTest::newRow("gone file") << "gone.csv" << Mode::Existing << Outcome::Missing << "文件或文件夹不存在";
    QTest::newRow("new file, folder gone") << "gone/rec.csv" << Mode::New << Outcome::Failed << "文件或文件夹不存在";
    QTest::newRow("file, folder gone") << "gone/rec.csv" << Mode::Existing << Outcome::Missing
                                       << "文件或文件夹不存在";
}

void TestAppendingFile::nothingMadeWhereAFileIsDue()
{
    QFETCH(QString, path);
    QFETCH(Mode, mode);
    QFETCH(Outcome, outcome);
    QFETCH(QString, reason);
    int why = 0;
    QCOMPARE(AppendingFile::append(m_dir->filePath(path), "line,\n", mode, &why), outcome);
    QCOMPARE(FileError::of(why), reason);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestAppendingFile::neverWrittenThroughWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("reason");
    for (const Mode mode : {Mode::New, Mode::Existing}) {
        const char *const how = mode == Mode::New ? "new" : "existing";
        QTest::newRow(qPrintable(QString("link to a file outside, %1").arg(how))) << "link" << mode << "是符号链接";
        QTest::newRow(qPrintable(QString("link to no file yet, %1").arg(how))) << "dangling" << mode << "是符号链接";
        QTest::newRow(qPrintable(QString("named pipe, %1").arg(how))) << "pipe" << mode << "不是普通文件";
        QTest::newRow(qPrintable(QString("device, %1").arg(how))) << "device" << mode << "不是普通文件";
        QTest::newRow(qPrintable(QString("folder, %1").arg(how))) << "folder" << mode << "不是普通文件";
    }
}

// Refused as it is, told why, and nothing changes where a link points: not
// even a file made there.
void TestAppendingFile::neverWrittenThroughWhatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(Mode, mode);
    QFETCH(QString, reason);
    const QString outside = m_dir->filePath("outside");
    QVERIFY(QDir().mkdir(outside));
    const QString secret = outside + "/secret";
    QVERIFY(writeFile(secret, "root's own\n"));
    const QString path = m_dir->filePath("rec.csv");
    if (kind == "link")
        QVERIFY(QFile::link(secret, path));
    if (kind == "dangling")
        QVERIFY(QFile::link(outside + "/made", path));
    if (kind == "pipe")
        QVERIFY(NonRegularFiles::makePipe(path));
    if (kind == "device" && !NonRegularFiles::makeDevice(path))
        QSKIP("device nodes cannot be made here");
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    const QString before = NonRegularFiles::kindOf(path);

    int why = 0;
    Outcome outcome = Outcome::Written;
    QVERIFY(NonRegularFiles::returnsWithoutWriter(path, [&] {
        outcome = AppendingFile::append(path, "line,\n", mode, &why);
    }));
    QCOMPARE(outcome, Outcome::NotAFile);
    QCOMPARE(FileError::of(why), reason);
    QCOMPARE(NonRegularFiles::kindOf(path), before);
    QCOMPARE(bytesOf(secret), QByteArray("root's own\n"));
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"secret"});
}

void TestAppendingFile::cutWriteIsTakenBack_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("added to a file") << Mode::Existing;
    QTest::newRow("a new file") << Mode::New;
}

// A full disk: the file ends where it ended, and a file made for the bytes
// is gone again, so the next try finds its name free.
void TestAppendingFile::cutWriteIsTakenBack()
{
    QFETCH(Mode, mode);
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("no folder for a full disk");
    const QString path = disk.filePath("rec.csv");
    const QByteArray before = "head,\nfirst,\n";
    if (mode == Mode::Existing)
        QVERIFY(disk.plant("rec.csv", before));
    QVERIFY(disk.fill(before.size() + 4));
    // More than the last page of the file has room for, so the write is cut, not refused.
    const QByteArray lines = QByteArray(3 * 4096, 'x') + "\n";
    int why = 0;
    QCOMPARE(AppendingFile::append(path, lines, mode, &why), Outcome::Failed);
    QVERIFY2(why == ENOSPC || why == EFBIG, qPrintable(FileError::of(why)));
    disk.release();
    if (mode == Mode::Existing)
        QCOMPARE(bytesOf(path), before);
    else
        QCOMPARE(disk.files(), QStringList());
    QCOMPARE(AppendingFile::append(path, "next,\n", mode, &why), Outcome::Written);
    QCOMPARE(bytesOf(path), (mode == Mode::Existing ? before : QByteArray()) + "next,\n");
}

QTEST_GUILESS_MAIN(TestAppendingFile)
#include "tst_appendingfile.moc"
