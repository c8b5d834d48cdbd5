// The parallel-data recording file: its name, header and lines, and the
// rotation, which deletes only the recording's own files.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>
#include <cstring>
#include <memory>

#include "core/global_function.h"
#include "core/recordingfolder.h"
#include "core/recordingstatus.h"
#include "parallel/paralleldatafile.h"
#include "protocol/bms_records.h"

namespace {

// Checks how buildPollFile() starts a recording file and deletes old ones, and how
// ParallelDataFile turns a reply into a CSV line and appends it. The two sides meet in global
// state: savePollPath gives the folder, savePollFile the current file, and g_config the switch and
// the number of files to keep. init() resets all of these for each test, and buildPollFile() has
// to run before append() so that there is a file name to write to. Files are read back as raw
// bytes and decoded with the locale's codec.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x\n");
}

// An earlier recording file started `n` seconds into 2024-03-01 14:00.
QString ownName(int n)
{
    // Two digits each for minute and second, so names sort by age: n = 75 gives "14_01_15_123".
    // The last group is the milliseconds.
    return QString("并机数据-2024_03_01_14_%1_%2_123.csv").arg(n / 60, 2, 10, QChar('0')).arg(n % 60, 2, 10, QChar('0'));
}

SlaveInfo sampleReply()
{
    // All zero at first: the bar code then ends after the bytes copied in, and protection and
    // alarm fields left unset give empty columns.
    SlaveInfo s = {};
    s.cellNum = 16;
    for (int i = 0; i < 16; ++i)
        s.cellVoltage[i] = uint16_t(3300 + i);
    s.cellMax = 3315;
    s.cellMin = 3300;
    s.packVol = 5230;
    // The current is a signed 32-bit value in two words, high word first: -200 is 0xFFFFFF38,
    // stored as 0xFFFF and 0xFF38, and reads "-2.00".
    const uint32_t current = uint32_t(-200);
    s.packCur[0] = uint16_t(current >> 16);
    s.packCur[1] = uint16_t(current & 0xFFFF);
    // Tenths of a degree with an offset of 2731: (2981 - 2731) / 10 = 25.00, and 2700 gives -3.10.
    s.tempMax = 2981;
    s.tempMin = 2700;
    // The two capacities lie on either side of a change of scale: 40000 reads "400.00", 40001
    // reads "40.00".
    s.capAll = 40000;
    s.capRm = 40001;
    s.cycNum = 7;
    s.soc = 86;
    s.soh = 99;
    // Bits 0 and 7, which give the two protection names in the expected line.
    s.volProBits = 0x81;
    s.fetBits = 0x03;
    std::memcpy(s.barCode, "ABC", 3);
    s.softVer = 22;
    s.busAddr = 20;
    return s;
}

} // namespace

class TestParallelDataFile : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void nameAndHeader();
    void line_data();
    void line();
    void appendNeedsRecordingOn();
    void rotation_data();
    void rotation();
    void recordingOffTouchesNothing();
    void unwritableFolderIsToldAndResumes();

private:
    QString folder() const { return dir->path() + "/dataPoll"; }
    QStringList csvFiles() const { return QDir(folder()).entryList({"*.csv"}, QDir::Files, QDir::Name); }

    std::unique_ptr<QTemporaryDir> dir;
};

void TestParallelDataFile::init()
{
    dir.reset(new QTemporaryDir);
    g_config.reset();
    // Only the path is set; the folder doesn't exist yet and the code under test has to create it.
    savePollPath = folder();
    savePollFile.clear();
}

void TestParallelDataFile::nameAndHeader()
{
    buildPollFile();
    const QString name = QFileInfo(savePollFile).fileName();
    QVERIFY2(QRegularExpression("^并机数据-\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{3}\\.csv$").match(name).hasMatch(),
             qPrintable(name));
    QCOMPARE(QFileInfo(savePollFile).absolutePath(), QFileInfo(folder()).absoluteFilePath());
    // Columns 1 to 36 of the table, each followed by ",", then LF.
    const QByteArray header = fileBytes(savePollFile);
    const QString text = QTextCodec::codecForLocale()->toUnicode(header);
    QVERIFY(text.startsWith("当前时间,BMS地址,电池串数,cell1(mV),"));
    QVERIFY(text.endsWith("电池告警状态,从机序列号,软件版本号,\n"));
    // As many commas as columns, because the last column is followed by one too.
    QCOMPARE(text.count(','), 36);
    // Holds on Windows as well, so the file must not be written in text mode.
    QVERIFY(!header.contains('\r'));
}

void TestParallelDataFile::line_data()
{
    QTest::addColumn<QByteArray>("barCode");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QByteArray("ABC") << "ABC";
    // A bar code that would split the line or its field is quoted.
    QTest::newRow("comma") << QByteArray("AB,C") << "\"AB,C\"";
    QTest::newRow("line break") << QByteArray("AB\nC") << "\"AB\nC\"";
}

void TestParallelDataFile::line()
{
    QFETCH(QByteArray, barCode);
    QFETCH(QString, field);
    SlaveInfo reply = sampleReply();
    // Overwrites the sample's "ABC"; the zeros behind it still end the longer codes.
    std::memcpy(reply.barCode, barCode.constData(), size_t(barCode.size()));
    const QDateTime time(QDate(2024, 3, 1), QTime(14, 25, 30));
    const QString line = ParallelDataFile::line(reply, 20, time);
    // The 16 cell voltages are followed by maximum 3315 and minimum 3300. The two empty columns
    // are the temperature protection and the alarm, both 0 in the sample.
    QCOMPARE(line,
             QString("2024/03/01 14:25:30,20,16,3300,3301,3302,3303,3304,3305,3306,3307,3308,3309,3310,3311,3312,"
                     "3313,3314,3315,3315,3300,52.30,-2.00,25.00,-3.10,400.00,40.00,7,86,99,"
                     "单体过压保护-总压过压保护-,,放电FET-充电FET-,,%1,22,\n")
                 .arg(field));
}

void TestParallelDataFile::appendNeedsRecordingOn()
{
    buildPollFile();
    ParallelDataFile::append(sampleReply(), 20);
    // The sample's own busAddr stays 20, yet the line must show 3: the address column comes from
    // the argument, not from the reply.
    ParallelDataFile::append(sampleReply(), 3);
    const QStringList lines =
        QTextCodec::codecForLocale()->toUnicode(fileBytes(savePollFile)).split('\n', Qt::SkipEmptyParts);
    // The header and two replies; SkipEmptyParts drops the empty piece after the last LF.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1).section(',', 1, 1), QString("20"));
    QCOMPARE(lines.at(2).section(',', 1, 1), QString("3"));

    // The file is still there and still named by savePollFile, so the switch alone must stop
    // append().
    g_config.f_savePoll = 0;
    ParallelDataFile::append(sampleReply(), 5);
    QCOMPARE(QTextCodec::codecForLocale()->toUnicode(fileBytes(savePollFile)).count('\n'), 3);
}

void TestParallelDataFile::rotation_data()
{
    QTest::addColumn<int>("maxFiles");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("deleted");
    // The new file counts towards the limit: 10 kept means 9 old ones and the new one, so 3 of 12
    // go.
    QTest::newRow("10 kept, 12 there: the 3 oldest go") << 10 << 12 << 3;
    QTest::newRow("10 kept, 5 there: none goes") << 10 << 5 << 0;
    QTest::newRow("1 kept: all others go") << 1 << 4 << 4;
    // Has the same result as a limit of 1: the file just started is never deleted.
    QTest::newRow("0 kept: all go, the new one stays") << 0 << 4 << 4;
}

void TestParallelDataFile::rotation()
{
    QFETCH(int, maxFiles);
    QFETCH(int, before);
    QFETCH(int, deleted);
    QVERIFY(QDir().mkpath(folder()));
    QStringList own;
    // Created oldest first, so own.mid(deleted) below is exactly the files that should survive.
    for (int i = 0; i < before; ++i) {
        own << ownName(i);
        touch(folder() + "/" + own.last());
    }
    // What the user keeps there: an export, the real-time recording's files,
    // a name that only looks like ours.
    const QStringList foreign = {"并机数据-20240301142530.csv", "实时数据-2024_03_01_14_25_30.csv", "export.csv",
                                 "并机数据-2024_03_01_14_25_30.csv"};
    // These must be neither deleted nor counted: with 12 own files and a limit of 10, counting
    // these four would delete more than 3.
    for (const QString &name : foreign)
        touch(folder() + "/" + name);

    g_config.savePollMaxNum = maxFiles;
    buildPollFile();

    QStringList expected = own.mid(deleted) + foreign + QStringList{QFileInfo(savePollFile).fileName()};
    expected.sort();
    QStringList present = csvFiles();
    // Both lists are sorted by the same function, since the directory's order may differ from
    // QStringList's.
    present.sort();
    QCOMPARE(present, expected);
}

void TestParallelDataFile::recordingOffTouchesNothing()
{
    g_config.f_savePoll = 0;
    buildPollFile();
    // With the recording off no name is set, and not even the folder is made.
    QVERIFY(savePollFile.isEmpty());
    QVERIFY(!QFileInfo::exists(folder()));
}

// No file appears anywhere but in the recording folder; the user is told
// once, and the recording goes on by itself once the folder can be made.
void TestParallelDataFile::unwritableFolderIsToldAndResumes()
{
    // The parent folder is missing too, and only the last level may be created, so the recording
    // can't start yet.
    savePollPath = dir->path() + "/missing/dataPoll";
    buildPollFile();
    // The name is set although nothing could be written; append() needs it for its later attempts.
    QVERIFY(savePollFile.startsWith(savePollPath + QDir::separator()));
    // Watches from after buildPollFile(), which may already have reported the failure. The two
    // failing appends may therefore add one signal or none, but not one each.
    QSignalSpy told(&RecordingStatus::instance(), &RecordingStatus::changed);
    ParallelDataFile::append(sampleReply(), 20);
    ParallelDataFile::append(sampleReply(), 3);
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(RecordingStatus::instance().failing(RecordingStatus::Parallel));
    QVERIFY(RecordingStatus::instance().sentences().join("  ").contains("并机数据"));
    QVERIFY(told.count() <= 1);

    QVERIFY(QDir().mkdir(dir->path() + "/missing"));
    // This call has to create the folder, write the header and then its own line.
    ParallelDataFile::append(sampleReply(), 5);
    const QStringList lines =
        QTextCodec::codecForLocale()->toUnicode(fileBytes(savePollFile)).split('\n', Qt::SkipEmptyParts);
    // The header and address 5: the replies for 20 and 3 were dropped, not held back for later.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.first().startsWith("当前时间,"));
    QCOMPARE(lines.at(1).section(',', 1, 1), QString("5"));
    QVERIFY(!RecordingStatus::instance().failing(RecordingStatus::Parallel));
}

QTEST_GUILESS_MAIN(TestParallelDataFile)
#include "tst_paralleldatafile.moc"
