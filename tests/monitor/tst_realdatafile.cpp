// The real-time recording file: header, the cells of a line, one line per
// reply with the address of the unit that replied, and when nothing is written.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>
#include <functional>

#include "core/catalogue.h"
#include "core/global_function.h"
#include "core/recordingstatus.h"
#include "mainwindow/startup.h"
#include "monitor/realdatafile.h"
#include "protocol/bms_records.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/liverecordbuilder.h"
#include "tools/bmssim/simdevice.h"

namespace {

// A fixed time, so that the time cell and the start of a line can be compared as text.
const QDateTime kTime(QDate(2024, 5, 1), QTime(8, 30, 5));

// Columns 1 to 50 of the real-time table as the file heads them.
const QStringList kChineseHeader = {
    "当前时间", "BMS地址", "总电压(V)", "总电流(A)", "SOC(%)", "SOH(%)", "保护信息", "告警信息", "MOS状态",
    "剩余容量(AH)", "满充容量(AH)", "标称容量(AH)", "MOS温度(℃)", "环境温度(℃)", "充放电状态", "信号状态",
    "循环次数", "压差(mV)", "平均电压(mV)", "最高单体序号", "最高单体电压(mV)", "最低单体序号",
    "最低单体电压(mV)", "温差(℃)", "最高温度序号", "最高温度(℃)", "最低温度序号", "最低温度(℃)", "单体个数",
    "单体1(mV)", "单体2(mV)", "单体3(mV)", "单体4(mV)", "单体5(mV)", "单体6(mV)", "单体7(mV)", "单体8(mV)",
    "单体9(mV)", "单体10(mV)", "单体11(mV)", "单体12(mV)", "单体13(mV)", "单体14(mV)", "单体15(mV)",
    "单体16(mV)", "温度个数", "温度1(℃)", "温度2(℃)", "温度3(℃)", "温度4(℃)",
};

// A file that cannot be opened reads as empty, so a missing recording shows up as a failed
// comparison with the expected text.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString local(const QByteArray &bytes)
{
    return QTextCodec::codecForLocale()->toUnicode(bytes);
}

// The last cell has its comma too: 50 cells give 50 commas, and splitting such a line at the
// commas gives 51 parts.
QString csvLine(const QStringList &cells)
{
    return cells.join(',') + ",\n";
}

// A pack of 16 cells and 4 sensors: 53.20 V, 16.50 A charging.
BmsBasicInfo basePack()
{
    using B = BmsBasicInfo;
    // Raw values as the unit sends them. Voltages and capacities are in hundredths, current is in
    // hundredths above 300000, and temperatures are in tenths above 500: 301650 is 16.50 A and 751
    // is 25.1 ℃. Cells rise by 1 mV from 3300, sensors by 10 from 750.
    return LiveRecordBuilder()
        .set(&B::packVol, 5320)
        .current(301650)
        .set(&B::soc, 8550)
        .set(&B::rmCap, 8470)
        .set(&B::fullCap, 9800)
        .set(&B::nomCap, 10000)
        .set(&B::tempMos, 751)
        .set(&B::tempAir, 748)
        .set(&B::packState, 1)
        .set(&B::soh, 99)
        .set(&B::cycNum, 12)
        .set(&B::volMaxNum, 3)
        .set(&B::volMax, 3312)
        .set(&B::volMinNum, 7)
        .set(&B::volMin, 3290)
        .set(&B::volAve, 3300)
        .set(&B::tempMaxNum, 2)
        .set(&B::tempMax, 760)
        .set(&B::tempMinNum, 4)
        .set(&B::tempMin, 745)
        .cells(16, 3300)
        .sensors(4, 750, 10);
}

// A 32-bit value lies in two 16-bit words of the record. The builder knows their order, so the
// rows below need not.
void setWords(uint16_t words[2], uint32_t value)
{
    LiveRecordBuilder::setWords(words, value);
}

using Change = std::function<void(BmsBasicInfo &)>;

} // namespace

// Needed for a function to be a test data column. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestRealDataFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void headerBytes();
    void headerInTheCurrentLanguage();
    void cells_data();
    void cells();
    void lineLayout();
    void oneLinePerReplyWithItsAddress();
    void recordingOffWritesNothing();
    void unusableFolderWritesNothing();
    void badCountKeepsEarlierRecordings_data();
    void badCountKeepsEarlierRecordings();

private:
    // Made by init() and deleted by cleanup() around every test and data row, so each case starts
    // with an empty folder.
    QTemporaryDir *m_dir = nullptr;
};

void TestRealDataFile::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // The defaults come first, so that the folder and the cleared file name set below are what the
    // test works with.
    dataInit();
    saveRealPath = m_dir->path() + "/dataReal";
    saveRealFile.clear();
}

void TestRealDataFile::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void TestRealDataFile::headerBytes()
{
    // Chooses the file name and writes the header at once, before any reply has come.
    buildRealFile();
    QVERIFY(saveRealFile.startsWith(saveRealPath + QDir::separator() + "实时数据-"));
    // The five pairs after the year are month, day, hour, minute and second, as in
    // 2024_05_01_08_30_05.
    QVERIFY(QFileInfo(saveRealFile).fileName().contains(QRegularExpression(R"(^实时数据-\d{4}(_\d\d){5}\.csv$)")));
    // Cells each followed by ",", one LF, no byte-order mark, system code page.
    QCOMPARE(readFile(saveRealFile), QTextCodec::codecForLocale()->fromUnicode(csvLine(kChineseHeader)));
}

void TestRealDataFile::headerInTheCurrentLanguage()
{
    QTranslator english;
    QVERIFY(english.load(cataloguePath(2)));
    QCoreApplication::installTranslator(&english);
    // The names are translated when the line is made, so the translator is needed only around this
    // call.
    const QString header = RealDataFile::headerLine();
    QCoreApplication::removeTranslator(&english);

    const QStringList names = header.chopped(2).split(',');  // without ",\n"
    // A translated name containing a comma would split into two and shift all later columns; the
    // count would reveal it.
    QCOMPARE(names.size(), 50);
    QCOMPARE(names.first(), QString("time"));
    QCOMPARE(names.at(2), QString("PACK Volt (V)"));
    QCOMPARE(names.at(17), QString("Volt Diff(mV)"));
    QCOMPARE(names.last(), QString("Temp04(℃)"));
}

void TestRealDataFile::cells_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("column");  // 1 = time ... 50 = sensor 4
    QTest::addColumn<QString>("text");

    const Change none = [](BmsBasicInfo &) {};
    QTest::newRow("time with its tab") << none << 1 << "2024/05/01 08:30:05\t";
    QTest::newRow("pack voltage") << none << 3 << "53.20";
    QTest::newRow("current 300000 is 0.00") << Change([](BmsBasicInfo &b) { setWords(b.packCur, 300000); }) << 4
                                            << "0.00";
    // (299875 - 300000) / 100 = -1.25; values below the offset are discharge currents.
    QTest::newRow("current 299875 is -1.25") << Change([](BmsBasicInfo &b) { setWords(b.packCur, 299875); }) << 4
                                             << "-1.25";
    QTest::newRow("current 301650") << none << 4 << "16.50";
    QTest::newRow("soc 85.5") << none << 5 << "85.5";
    // Unlike voltage and current, SOC drops trailing zeros: 10000 is "100", not "100.00".
    QTest::newRow("soc 100") << Change([](BmsBasicInfo &b) { b.soc = 10000; }) << 5 << "100";
    QTest::newRow("soc 0.01") << Change([](BmsBasicInfo &b) { b.soc = 1; }) << 5 << "0.01";
    QTest::newRow("no protection") << none << 7 << "";
    // 0x02000001 has bits 0 and 25 set. Names follow in bit order, each with a "-" after it, also
    // the last.
    QTest::newRow("protections 0 and 25") << Change([](BmsBasicInfo &b) { setWords(b.protectBits, 0x02000001); })
                                          << 7 << "单体过压-满充保护-";
    QTest::newRow("protections 27 and 31, beyond the tables")
        << Change([](BmsBasicInfo &b) { setWords(b.protectBits, 0x88000000); }) << 7 << "反接保护-放电过流锁定-";
    // 0x00020004 has bits 2 and 17 set; 17 is the highest alarm bit with a name, as the next row
    // shows.
    QTest::newRow("alarms 2 and 17") << Change([](BmsBasicInfo &b) { setWords(b.alarmBits, 0x00020004); }) << 8
                                     << "总压过压-RTC异常-";
    QTest::newRow("alarm bit 18 is no alarm") << Change([](BmsBasicInfo &b) { setWords(b.alarmBits, 0x00040000); })
                                              << 8 << "";
    QTest::newRow("switches") << Change([](BmsBasicInfo &b) { b.mosBits = 0x81; }) << 9 << "放电MOS-限流MOS-";
    QTest::newRow("remaining capacity") << none << 10 << "84.70";
    QTest::newRow("MOS temperature") << none << 13 << "25.1";
    // (400 - 500) / 10 = -10.0.
    QTest::newRow("ambient below zero") << Change([](BmsBasicInfo &b) { b.tempAir = 400; }) << 14 << "-10.0";
    QTest::newRow("charging") << none << 15 << "充电";
    QTest::newRow("state 5 is standby") << Change([](BmsBasicInfo &b) { b.packState = 5; }) << 15 << "待机";
    QTest::newRow("signals") << Change([](BmsBasicInfo &b) { b.signalBits = 0x05; }) << 16 << "充电信号-按键信号-";
    // 3312 - 3290 = 22, taken from the reported extremes. The cell voltages themselves span only
    // 15 mV.
    QTest::newRow("voltage difference") << none << 18 << "22";
    // 3200 - 3290 stays -90; it must not wrap around as an unsigned 16-bit result would.
    QTest::newRow("negative voltage difference") << Change([](BmsBasicInfo &b) { b.volMax = 3200; }) << 18 << "-90";
    // 760 - 745 = 15 tenths. The offset of 500 cancels out and must not be subtracted again.
    QTest::newRow("temperature difference") << none << 24 << "1.5";
    QTest::newRow("highest temperature") << none << 26 << "26.0";
    // Cell n is in column 29 + n, so cell 13 is in column 42 and holds 3300 + 12.
    QTest::newRow("cell 13 of 13") << Change([](BmsBasicInfo &b) { b.cellNum = 13; }) << 42 << "3312";
    QTest::newRow("cell 14 of 13 is empty") << Change([](BmsBasicInfo &b) { b.cellNum = 13; }) << 43 << "";
    // A count above 16 adds no columns: cell 16 stays in column 45 and the line keeps its 50
    // cells.
    QTest::newRow("cell 16 of 20") << Change([](BmsBasicInfo &b) { b.cellNum = 20; }) << 45 << "3315";
    QTest::newRow("sensor 2 of 2") << Change([](BmsBasicInfo &b) { b.tempNum = 2; }) << 48 << "26.0";
    QTest::newRow("sensor 3 of 2 is empty") << Change([](BmsBasicInfo &b) { b.tempNum = 2; }) << 49 << "";
    // Sensor n is in column 46 + n. Sensor 4 holds 750 + 3 * 10 = 780, which is 28.0, and a count
    // of 6 adds no column after it.
    QTest::newRow("sensor 4 of 6") << Change([](BmsBasicInfo &b) { b.tempNum = 6; }) << 50 << "28.0";
}

void TestRealDataFile::cells()
{
    QFETCH(Change, change);
    QFETCH(int, column);
    QFETCH(QString, text);
    BmsBasicInfo info = basePack();
    change(info);
    const QStringList cells = RealDataFile::cells(info, 4, kTime);
    // Holds for every row, also those with too small or too large counts; otherwise the columns
    // would no longer match the header.
    QCOMPARE(cells.size(), 50);
    QCOMPARE(cells.at(column - 1), text);
}

void TestRealDataFile::lineLayout()
{
    BmsBasicInfo info = basePack();
    info.cellNum = 13;
    const QString line = RealDataFile::line(info, 4, kTime);
    QVERIFY(line.endsWith(",\n"));
    QVERIFY(!line.contains('\r'));
    // 50 cells, each followed by ","; the three missing cells keep their commas.
    QCOMPARE(line.count(','), 50);
    // Cell 13, then empty cells 14 to 16, then the sensor count 4 in its usual column.
    QVERIFY(line.contains(",3312,,,,4,"));
    QVERIFY(line.startsWith("2024/05/01 08:30:05\t,4,53.20,"));
}

// The line of each reply names the unit that sent it, not the selected one.
void TestRealDataFile::oneLinePerReplyWithItsAddress()
{
    EngineFixture f;
    QVERIFY(f.started());
    saveRealPath = m_dir->path() + "/dataReal";  // the fixture starts from the defaults
    SimDevice::install(f.sim, 2);
    SimDevice::install(f.sim, 5);
    // The selected address is not among the polled ones, so a line labelled with it would be
    // noticed.
    g_config.curAddr = 1;
    // Bit n of the mask stands for address n, here 2 and 5.
    g_config.pollMask = (uint64_t(1) << 2) | (uint64_t(1) << 5);
    g_config.f_pollData = 1;
    buildRealFile();
    QVERIFY(!saveRealFile.isEmpty());

    // As the live page does on every stored real-time block, in this thread.
    QObject page;
    // The signal carries the address index, while the values come from bmsInfo. The context object
    // makes the slot run in this thread.
    QObject::connect(f.engine(), &Task_Bms::sig_addRealTab, &page,
                     [](int addr) { RealDataFile::append(bmsInfo, addr); });
    f.run([&f] { f.engine()->task_pollData(); });

    const QStringList lines = local(readFile(saveRealFile)).split('\n', Qt::SkipEmptyParts);
    // The header and one line for each of the two units.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0) + "\n", csvLine(kChineseHeader));
    for (int i = 0; i < 2; ++i) {
        const int address = i == 0 ? 2 : 5;
        const QStringList cells = lines.at(i + 1).split(',');
        QCOMPARE(cells.size(), 51);  // 50 cells and what follows the last comma
        // The address column counts from 0: unit 2 is written as 1 and unit 5 as 4.
        QCOMPARE(cells.at(1), QString::number(address - 1));
        // The simulated units differ in their cycle count (12 + address).
        QCOMPARE(cells.at(16), QString::number(12 + address));
    }
}

void TestRealDataFile::recordingOffWritesNothing()
{
    g_config.f_saveReal = 0;
    buildRealFile();
    // With recording off, neither a file name is chosen nor the folder made.
    QCOMPARE(saveRealFile, QString());
    QVERIFY(!QFileInfo::exists(saveRealPath));

    // A file started earlier gets no more lines once recording is off.
    g_config.f_saveReal = 1;
    buildRealFile();
    const QByteArray header = readFile(saveRealFile);
    g_config.f_saveReal = 0;
    // The file name is still set from before, so append() has to look at the switch itself.
    RealDataFile::append(basePack(), 0);
    QCOMPARE(readFile(saveRealFile), header);
}

// No file appears anywhere but in the recording folder; the user is told, and
// the recording starts by itself once the folder can be made.
void TestRealDataFile::unusableFolderWritesNothing()
{
    // The parent folder does not exist, and the recorder is expected to make only its own folder,
    // not the path leading to it.
    saveRealPath = m_dir->path() + "/missing/dataReal";
    // A name left from an earlier recording. It has to be replaced even though the new folder
    // cannot be made, or the next line would land in the old file.
    saveRealFile = m_dir->path() + "/earlier.csv";
    buildRealFile();
    QVERIFY(saveRealFile.startsWith(saveRealPath + QDir::separator()));
    RealDataFile::append(basePack(), 0);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(RecordingStatus::instance().failing(RecordingStatus::Real));

    // With the parent in place, the next append() makes the folder and the file and writes the
    // header before its line, hence two line ends.
    QVERIFY(QDir().mkdir(m_dir->path() + "/missing"));
    RealDataFile::append(basePack(), 0);
    QCOMPARE(local(readFile(saveRealFile)).count('\n'), 2);
    QVERIFY(!RecordingStatus::instance().failing(RecordingStatus::Real));
}

void TestRealDataFile::badCountKeepsEarlierRecordings_data()
{
    QTest::addColumn<QByteArray>("count");
    // The text goes into the JSON as it stands, so this row gives a quoted string where a number
    // belongs.
    QTest::newRow("string") << QByteArray(R"("10")");
    QTest::newRow("fraction") << QByteArray("10.5");
    QTest::newRow("negative") << QByteArray("-1");
    // A valid JSON number, but too large for a 32-bit integer.
    QTest::newRow("huge") << QByteArray("1e10");
}

// A count the user cannot have set keeps the default of 10 files: the nine
// newest earlier recordings and whatever else is in the folder stay.
void TestRealDataFile::badCountKeepsEarlierRecordings()
{
    QFETCH(QByteArray, count);
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    QVERIFY(QDir().mkpath("config") && QDir().mkpath("dataReal"));
    QFile config("config/config.json");
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("{\"g_config.saveRealMaxNum\": " + count + ", \"g_config.savePollMaxNum\": " + count + "}");
    config.close();
    QStringList earlier;
    for (int day = 1; day <= 12; ++day) {
        // Two-digit days make the order by name the same as the order by date.
        earlier << QString("实时数据-2024_05_%1_08_30_00.csv").arg(day, 2, 10, QChar('0'));
        QFile f("dataReal/" + earlier.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Its name does not have the form of a recording, so it is neither counted nor removed.
    QFile notes("dataReal/notes.csv");
    QVERIFY(notes.open(QIODevice::WriteOnly));

    // Defaults first, then the configuration file over them; a rejected count thus leaves the 10
    // in place.
    dataInit();
    inputConfig();
    buildRealFile();
    // Go back before the comparison, because a failing check leaves the function at once and
    // cleanup() does not restore the directory.
    QDir::setCurrent(oldCwd);

    // Twelve earlier files and the new one make 13. Keeping 10 drops the three oldest, so days 4
    // to 12 remain.
    QStringList expected = earlier.mid(3);
    expected << "notes.csv" << QFileInfo(saveRealFile).fileName();
    expected.sort();
    QCOMPARE(QDir(m_dir->path() + "/dataReal").entryList(QDir::Files, QDir::Name), expected);
}

QTEST_MAIN(TestRealDataFile)
#include "tst_realdatafile.moc"
