// The 57 history columns: titles and the text of every kind of cell.
#include <QTranslator>
#include <QtTest>
#include <cstring>
#include <functional>

#include "core/catalogue.h"
#include "monitor/historyrow.h"
#include "protocol/bms_records.h"

namespace {

using Change = std::function<void(HistoryRecord &)>;

// Starts from zeros so that a test row sets only the fields it is about. Filling with memset is
// right only while HistoryRecord stays a plain struct without members that manage memory.
HistoryRecord zeroRecord()
{
    HistoryRecord r;
    std::memset(&r, 0, sizeof(r));
    r.status = 1;
    return r;
}

} // namespace

// Lets a function be stored as a column of test data.
Q_DECLARE_METATYPE(Change)

class TestHistoryRow : public QObject
{
    Q_OBJECT
private slots:
    void titles_data();
    void titles();
    void cells_data();
    void cells();
};

void TestHistoryRow::titles_data()
{
    QTest::addColumn<int>("language");  // -1 no catalogue, 2 English
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");

    QTest::newRow("number") << -1 << 0 << "序号";
    QTest::newRow("time") << -1 << 2 << "时间";
    QTest::newRow("charged total") << -1 << 20 << "累计充电AH数(AH)";
    QTest::newRow("cell count") << -1 << 31 << "单体个数";
    // Cell n is at column 31 + n, so cell 16 is at 47. Sensor n is at 48 + n, so sensor 8 is at
    // 56.
    QTest::newRow("first cell") << -1 << 32 << "cell1(mV)";
    QTest::newRow("last cell") << -1 << 47 << "cell16(mV)";
    QTest::newRow("sensor count") << -1 << 48 << "温度个数";
    QTest::newRow("last sensor") << -1 << 56 << "温度8(℃)";
    QTest::newRow("English time") << 2 << 2 << "Time";
    QTest::newRow("English event") << 2 << 3 << "Event Name";
    QTest::newRow("English system state") << 2 << 11 << "System Info";
    QTest::newRow("English discharged total") << 2 << 19 << "Total Discharge AH (AH)";
    QTest::newRow("English voltage difference") << 2 << 21 << "Volt Diff(mV)";
    QTest::newRow("English cell: not translated") << 2 << 40 << "cell9(mV)";
    QTest::newRow("English sensor 5") << 2 << 53 << "Temp05(℃)";
    QTest::newRow("English sensor 8") << 2 << 56 << "Temp08(℃)";
}

void TestHistoryRow::titles()
{
    QFETCH(int, language);
    QFETCH(int, column);
    QFETCH(QString, title);
    QTranslator translator;
    if (language >= 0) {
        QVERIFY(translator.load(cataloguePath(language)));
        QCoreApplication::installTranslator(&translator);
    }
    // The titles are translated when they are asked for, so the catalogue must be installed by
    // now.
    const QStringList titles = HistoryRow::titles();
    // Removed before the comparisons, because a failing QCOMPARE leaves the function at once.
    // Without a catalogue this call does nothing.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(titles.size(), HistoryRow::kColumns);
    QCOMPARE(titles.at(column), title);
}

void TestHistoryRow::cells_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("column");  // table column, 1..56
    QTest::addColumn<QString>("text");

    // Taking a Change parameter turns each lambda into the exact type of the column; streamed
    // directly, a lambda would have a type of its own and not match.
    auto row = [](const char *name, Change change, int column, const QString &text) {
        QTest::newRow(name) << change << column << text;
    };
    // Entries 1 and 2 are equal on purpose: they show which of two highest cells is reported.
    auto cells3 = [](HistoryRecord &r) {
        r.cellNum = 3;
        r.cellVoltage[0] = 3300, r.cellVoltage[1] = 3310, r.cellVoltage[2] = 3310;
    };
    auto sensors2 = [](HistoryRecord &r) {
        r.tempNum = 2;
        r.temperature[0] = -5, r.temperature[1] = 10;
    };

    row("address", [](HistoryRecord &r) { r.addr = 3; }, 1, "3");
    row("time without leading zeros", [](HistoryRecord &r) {
        r.year = 24, r.month = 5, r.day = 7, r.hour = 9, r.minute = 3, r.second = 5;
    }, 2, "2024/5/7 9:3:5");
    row("event name", [](HistoryRecord &r) { r.eventCode = 33; }, 3, "33-单体过压告警");
    row("code 95 from the list (empty)", [](HistoryRecord &r) { r.eventCode = 95; }, 3, "95-");
    row("code 120 undefined", [](HistoryRecord &r) { r.eventCode = 120; }, 3, "120-未定义事件");
    // Event code 37 picks the scaling: the value is in hundredths with 30000 as zero, so 30000
    // reads 0.00A, and the fault parameter is in tenths, so 150 reads 15.0A.
    row("event value by code", [](HistoryRecord &r) { r.eventCode = 37, r.eventValue = 30000; }, 4, "0.00A");
    row("fault parameter by code", [](HistoryRecord &r) { r.eventCode = 37, r.faultParam = 150; }, 5, "15.0A");
    row("pack voltage", [](HistoryRecord &r) { r.packVol = 5320; }, 6, "53.20");
    // (31250 - 30000) / 100 gives 12.50. An all-zero record therefore shows -300.00 and not 0, as
    // the next row expects.
    row("current, 300 A offset", [](HistoryRecord &r) { r.packCur = 31250; }, 7, "12.50");
    row("current 0 raw", Change([](HistoryRecord &) {}), 7, "-300.00");
    row("soc", [](HistoryRecord &r) { r.soc = 86; }, 8, "86");
    row("switches off", Change([](HistoryRecord &) {}), 10, "CMOS 断开-DMOS 断开-");
    row("switches on", [](HistoryRecord &r) { r.mosBits = 0x03; }, 10, "CMOS 闭合-DMOS 闭合-");
    // 0x21 sets bits 0 and 5: bit 0 closes CMOS, bit 1 would close DMOS, and bit 5 adds LIMIT,
    // which is left out when the bit is clear.
    row("limit", [](HistoryRecord &r) { r.mosBits = 0x21; }, 10, "CMOS 闭合-DMOS 断开-LIMIT");
    row("charging", [](HistoryRecord &r) { r.packState = 1; }, 11, "充电");
    row("discharging", [](HistoryRecord &r) { r.packState = 2; }, 11, "放电");
    row("state 7 is standby", [](HistoryRecord &r) { r.packState = 7; }, 11, "待机");
    // Bit 25 arrives with the protections but is shown among the alarms, so only the text for bit
    // 0 remains in this column.
    row("full charge moves to the alarms", [](HistoryRecord &r) { r.protectBits = (1u << 25) | 1u; }, 12,
        "单体过压-");
    row("protection 27 not shown", [](HistoryRecord &r) { r.protectBits = 1u << 27; }, 12, "");
    row("battery full first", [](HistoryRecord &r) { r.protectBits = 1u << 25, r.alarmBits = 1u << 2; }, 13,
        "电池满电-总压过压-");
    row("alarm 17", [](HistoryRecord &r) { r.alarmBits = 1u << 17; }, 13, "RTC异常-");
    // Capacities are in hundredths and lose their trailing zeros: 10000 reads 100 and 10050 reads
    // 100.5.
    row("full capacity", [](HistoryRecord &r) { r.fullCap = 10000; }, 14, "100");
    row("rated capacity", [](HistoryRecord &r) { r.nomCap = 10050; }, 15, "100.5");
    // Raw temperatures are in tenths with 500 as zero: (751 - 500) / 10 is 25.1, and 450 gives -5.
    row("ambient", [](HistoryRecord &r) { r.tempAir = 751; }, 17, "25.1");
    row("MOS below zero", [](HistoryRecord &r) { r.tempMos = 450; }, 18, "-5");
    row("discharged total", [](HistoryRecord &r) { r.dsgCapTotal = 10000; }, 19, "1000");
    // Totals are in tenths and must keep all their digits; six significant digits would lose the
    // end of this one.
    row("large total, every digit", [](HistoryRecord &r) { r.chgCapTotal = 12345678; }, 20, "1234567.8");
    // The field must be read as unsigned: 4294967295 / 10 is 429496729.5.
    row("largest total", [](HistoryRecord &r) { r.chgCapTotal = 0xFFFFFFFF; }, 20, "429496729.5");
    row("voltage difference", cells3, 21, "10");
    // Positions count from 1, so entry 1, the first to hold 3310, is reported as 2.
    row("highest cell: first of equals", cells3, 22, "2");
    row("highest cell voltage", cells3, 23, "3310");
    row("lowest cell", cells3, 24, "1");
    row("lowest cell voltage", cells3, 25, "3300");
    row("temperature difference", sensors2, 26, "15");
    row("hottest sensor", sensors2, 27, "2");
    row("highest temperature", sensors2, 28, "10");
    row("coldest sensor", sensors2, 29, "1");
    row("lowest temperature", sensors2, 30, "-5");
    // With a count of 0 there is no highest or lowest, so the cells stay empty instead of showing
    // 0.
    row("no cells: difference empty", Change([](HistoryRecord &) {}), 21, "");
    row("no cells: lowest empty", Change([](HistoryRecord &) {}), 25, "");
    row("no sensors: difference empty", cells3, 26, "");
    row("no sensors: lowest empty", cells3, 30, "");
    row("cell 1 is entry 0", cells3, 32, "3300");
    row("cell 3 of 3", cells3, 34, "3310");
    row("cell 4 of 3 empty", cells3, 35, "");
    // The count is shown as it came, although the table has columns for 16 cells only; entry 15 is
    // the last one shown. Sensors work the same way with 8 columns.
    row("cell count as received", [](HistoryRecord &r) { r.cellNum = 20; }, 31, "20");
    row("cell 16 of 20", [](HistoryRecord &r) { r.cellNum = 20, r.cellVoltage[15] = 3199; }, 47, "3199");
    row("sensor 1 is entry 0", sensors2, 49, "-5");
    row("sensor 2", sensors2, 50, "10");
    row("sensor 3 of 2 empty", sensors2, 51, "");
    row("sensor 8 of 9", [](HistoryRecord &r) { r.tempNum = 9, r.temperature[7] = 31; }, 56, "31");
    row("sensor count as received", [](HistoryRecord &r) { r.tempNum = 9; }, 48, "9");
}

void TestHistoryRow::cells()
{
    QFETCH(Change, change);
    QFETCH(int, column);
    QFETCH(QString, text);
    HistoryRecord record = zeroRecord();
    change(record);
    const QStringList cells = HistoryRow::cells(record);
    QCOMPARE(cells.size(), HistoryRow::kColumns - 1);
    // The cell list leaves out column 0, the row number, so table column 1 is entry 0 and the list
    // is one shorter than the titles.
    QCOMPARE(cells.at(column - 1), text);
}

// Only strings and translations are used, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestHistoryRow)
#include "tst_historyrow.moc"
