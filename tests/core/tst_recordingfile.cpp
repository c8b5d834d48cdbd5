#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

#include "core/recordingfile.h"
#include "platform/folderlock.h"
#include "tests/support/lockfailure.h"
#include "tests/support/readonlyguard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const char kPrefix[] = "实时数据-";
const char kFormat[] = "yyyy_MM_dd_hh_mm_ss";
const QDateTime kStart(QDate(2024, 6, 1), QTime(12, 0, 0));
const QString kHeader = "当前时间,BMS地址,\n";

QByteArray local(const QString &text)
{
    return QTextCodec::codecForLocale()->fromUnicode(text);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files may grow to at most `bytes` while it lives; a longer write fails with
// EFBIG instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestRecordingFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void headerThenLines();
    void readOnlyFolderIsReportedOnceAndRecovers();
    void missingFolderIsMadeOnceItCanBe();
    void failedWriteLeavesNoHalfLineAndRecovers();
    void goneFileBeginsAgainWithItsHeader_data();
    void goneFileBeginsAgainWithItsHeader();
    void folderInUseIsLeftAlone();
    void bothRecordingsShareAFolder();
    void recordsWhereTheFolderHasNoLocks();

private:
    RecordingFolder folder(const QString &path) const { return RecordingFolder(path, kPrefix, kFormat); }
    QString statusText() const { return RecordingStatus::instance().text(); }

    QTemporaryDir *m_dir = nullptr;
    QString m_file;
    RecordingFile *m_recording = nullptr;
};

void TestRecordingFile::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_file.clear();
    m_recording = new RecordingFile(RecordingStatus::Real, &m_file);
}

void TestRecordingFile::cleanup()
{
    // Every case ends with recording working again.
    QVERIFY(!RecordingStatus::instance().failing(RecordingStatus::Real));
    delete m_recording;
    delete m_dir;
}

void TestRecordingFile::headerThenLines()
{
    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    m_recording->start(folder(m_dir->path()), 10, kHeader, kStart);
    QCOMPARE(m_file, m_dir->path() + "/实时数据-2024_06_01_12_00_00.csv");
    m_recording->append("a,1,\n");
    m_recording->append("b,2,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "a,1,\nb,2,\n"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(statusText(), QString());
}

void TestRecordingFile::readOnlyFolderIsReportedOnceAndRecovers()
{
    const QString path = m_dir->path() + "/dataReal";
    QVERIFY(QDir().mkdir(path));
    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    {
        ReadOnlyGuard readOnly(path);
        m_recording->start(folder(path), 10, kHeader, kStart);
        QVERIFY(!QFile::exists(m_file));
        for (int i = 0; i < 5; ++i)
            m_recording->append("lost,\n");
        QVERIFY(!QFile::exists(m_file));
        QCOMPARE(changed.count(), 1);  // told once, not once a line
        QVERIFY(RecordingStatus::instance().failing(RecordingStatus::Real));
        QCOMPARE(statusText(), QString("实时数据无法写入 %1，可写入后自动继续记录").arg(path));
    }
    // Writable again: the next line makes the file, header first.
    m_recording->append("kept,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "kept,\n"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(statusText(), QString());
}

void TestRecordingFile::missingFolderIsMadeOnceItCanBe()
{
    const QString parent = m_dir->path() + "/missing";
    const QString path = parent + "/dataReal";
    m_recording->start(folder(path), 10, kHeader, kStart);
    m_recording->append("lost,\n");
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(statusText().contains(QFileInfo(m_file).path()));

    QVERIFY(QDir().mkdir(parent));
    m_recording->append("kept,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "kept,\n"));
    QCOMPARE(statusText(), QString());
}

void TestRecordingFile::failedWriteLeavesNoHalfLineAndRecovers()
{
    m_recording->start(folder(m_dir->path()), 10, kHeader, kStart);
    m_recording->append("first,\n");
    const QByteArray before = readFile(m_file);
    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    {
        // The file cannot grow by a whole line, as on a full disk.
        FileSizeLimit limit(rlim_t(before.size() + 4));
        m_recording->append("second line,\n");
        m_recording->append("third line,\n");
        QCOMPARE(readFile(m_file), before);
        QCOMPARE(changed.count(), 1);
        QVERIFY(statusText().contains(QFileInfo(m_file).path()));
    }
    m_recording->append("fourth,\n");
    QCOMPARE(readFile(m_file), before + "fourth,\n");
    QCOMPARE(changed.count(), 2);
}

void TestRecordingFile::goneFileBeginsAgainWithItsHeader_data()
{
    QTest::addColumn<QString>("gone");
    QTest::newRow("file deleted") << "file";
    QTest::newRow("folder deleted") << "folder";
    QTest::newRow("folder swapped for a new one") << "swapped";
}

// The next line makes what is missing again, as at start (the folder one
// level), and the file begins with its header; nothing is lost unsaid.
void TestRecordingFile::goneFileBeginsAgainWithItsHeader()
{
    QFETCH(QString, gone);
    const QString path = m_dir->path() + "/dataReal";
    m_recording->start(folder(path), 10, kHeader, kStart);
    m_recording->append("first,\n");
    const QByteArray before = readFile(m_file);
    if (gone == "file")
        QVERIFY(QFile::remove(m_file));
    if (gone == "folder")
        QVERIFY(QDir(path).removeRecursively());
    if (gone == "swapped") {
        QVERIFY(QDir().rename(path, path + ".old"));
        QVERIFY(QDir().mkdir(path));
    }
    m_recording->append("second,\n");
    m_recording->append("third,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "second,\nthird,\n"));
    if (gone == "swapped")
        QCOMPARE(readFile(path + ".old/" + QFileInfo(m_file).fileName()), before);
    QCOMPARE(statusText(), QString());
}

// Another instance records in the folder: this one records nothing there,
// deletes none of its files and says so, until it records elsewhere.
void TestRecordingFile::folderInUseIsLeftAlone()
{
    const QString path = m_dir->path() + "/dataReal";
    QVERIFY(QDir().mkdir(path));
    const QString theirs = path + "/实时数据-2024_05_31_08_00_00.csv";
    QFile f(theirs);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("header,\nline,\n") > 0);
    f.close();
    // As another process holds it: a lock of an open file of its own.
    const int other = ::open(QFile::encodeName(path + "/" + FolderLock::kFileName).constData(), O_RDWR | O_CREAT, 0644);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);

    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    m_recording->start(folder(path), 1, kHeader, kStart);
    QCOMPARE(m_file, QString());
    m_recording->append("lost,\n");
    QCOMPARE(QDir(path).entryList(QDir::Files), QStringList{QFileInfo(theirs).fileName()});
    QCOMPARE(readFile(theirs), QByteArray("header,\nline,\n"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(statusText(), QString("实时数据未记录：另一个运行中的本工具正在 %1 中记录").arg(path));

    // Once the other instance has ended, a new start records again.
    ::close(other);
    m_recording->start(folder(path), 1, kHeader, kStart);
    m_recording->append("kept,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "kept,\n"));
    QVERIFY(!QFile::exists(theirs));  // rotated away now: this instance holds the folder
    QCOMPARE(statusText(), QString());
}

// One instance may keep both recordings in one folder.
void TestRecordingFile::bothRecordingsShareAFolder()
{
    QString pollFile;
    RecordingFile poll(RecordingStatus::Parallel, &pollFile);
    const RecordingFolder pollFolder(m_dir->path(), "并机数据-", kFormat);
    m_recording->start(folder(m_dir->path()), 10, kHeader, kStart);
    poll.start(pollFolder, 10, "序号,\n", kStart);
    m_recording->append("real,\n");
    poll.append("poll,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "real,\n"));
    QCOMPARE(readFile(pollFile), local("序号,\npoll,\n"));
    QCOMPARE(statusText(), QString());
}

// A network folder without its lock service: the recording goes on, and
// rotates its own files as usual.
void TestRecordingFile::recordsWhereTheFolderHasNoLocks()
{
    const QString path = m_dir->path() + "/dataReal";
    QVERIFY(QDir().mkdir(path));
    LockFailure noLocks(ENOLCK);
    m_recording->start(folder(path), 2, kHeader, kStart);
    m_recording->append("a,1,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "a,1,\n"));
    m_recording->start(folder(path), 1, kHeader, kStart.addSecs(60));
    m_recording->append("b,2,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "b,2,\n"));
    QCOMPARE(folder(path).ownFiles(), QStringList{QFileInfo(m_file).fileName()});
    QCOMPARE(statusText(), QString());
}

QTEST_GUILESS_MAIN(TestRecordingFile)
#include "tst_recordingfile.moc"
