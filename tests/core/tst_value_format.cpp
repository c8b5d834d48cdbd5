/*
 * Checks how raw register values become display texts with a unit. units() covers the basic
 * formatters by scale, offset, sign and rounding, each already called while its row is built.
 * historyValues() covers the two functions that choose a format from an event code: one raw value
 * and code go into both eventValueToStr() and faultValueToStr(), and the two results are compared
 * separately because they differ for several codes. A dash is the expected text where a function
 * has no format for the code.
 */
#include <QtTest>

#include "core/value_format.h"

class TestValueFormat : public QObject
{
    Q_OBJECT
private slots:
    void units_data();
    void units();
    void historyValues_data();
    void historyValues();
};

void TestValueFormat::units_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // History current: 0.01 A with a -300 A offset.
    QTest::newRow("current 31250, 2 decimals") << curToStr(31250, 2) << "12.50A";
    // Raw 30000 is zero current, so the text is (raw - 30000) / 100: 31250 gives 12.50 and 29999
    // gives -0.01.
    QTest::newRow("current at the offset") << curToStr(30000, 2) << "0.00A";
    QTest::newRow("current just below the offset") << curToStr(29999, 2) << "-0.01A";
    QTest::newRow("current raw 0") << curToStr(0, 2) << "-300.00A";
    // The top of an unsigned 16-bit register must stay positive: 35535 / 100 = 355.35, not a
    // wrapped negative value.
    QTest::newRow("current raw 65535") << curToStr(65535, 2) << "355.35A";
    QTest::newRow("current rounded to 1 decimal") << curToStr(31251, 1) << "12.5A";
    // Rounded, not cut off: (31290 - 30000) / 100 = 12.90 becomes 13.
    QTest::newRow("current 0 decimals") << curToStr(31290, 0) << "13A";

    // Current parameter: 0.1 A, no offset.
    QTest::newRow("parameter current 150") << curToStr1(150, 1) << "15.0A";
    QTest::newRow("parameter current negative") << curToStr1(-150, 1) << "-15.0A";
    // The second argument sets the decimals shown, not the scale: raw 1 is 0.1 A and is padded to
    // 0.10.
    QTest::newRow("parameter current 2 decimals") << curToStr1(1, 2) << "0.10A";

    // Pack voltage: 0.01 V.
    QTest::newRow("pack 5120") << packvolToStr(5120, 2) << "51.20V";
    QTest::newRow("pack 65535") << packvolToStr(65535, 2) << "655.35V";
    // 53.49 V goes up to 53.5 and 53.44 V in the next row down to 53.4, so both sides of the
    // rounding are held.
    QTest::newRow("pack rounds up") << packvolToStr(5349, 1) << "53.5V";
    QTest::newRow("pack rounds down") << packvolToStr(5344, 1) << "53.4V";
    QTest::newRow("pack 0") << packvolToStr(0, 2) << "0.00V";

    // Cell voltage: whole millivolts, signed.
    QTest::newRow("cell 3300") << cellVolToStr(3300) << "3300mV";
    QTest::newRow("cell 0") << cellVolToStr(0) << "0mV";
    // The argument is taken as a signed int, so -1 stays negative while 65535 stays 65535.
    QTest::newRow("cell negative") << cellVolToStr(-1) << "-1mV";
    QTest::newRow("cell 65535") << cellVolToStr(65535) << "65535mV";

    // Temperature: 0.1 degC with a +50 degC offset.
    QTest::newRow("temperature 751") << tempToStr(751, 1) << "25.1℃";
    // Raw 500 is zero degrees, so the text is (raw - 500) / 10: 751 gives 25.1 and 499 gives -0.1.
    QTest::newRow("temperature at the offset") << tempToStr(500, 1) << "0.0℃";
    QTest::newRow("temperature just below") << tempToStr(499, 1) << "-0.1℃";
    QTest::newRow("temperature raw 0") << tempToStr(0, 1) << "-50.0℃";
    QTest::newRow("temperature raw 65535") << tempToStr(65535, 1) << "6503.5℃";
    QTest::newRow("temperature 0 decimals") << tempToStr(756, 0) << "26℃";
}

void TestValueFormat::units()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void TestValueFormat::historyValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("fault");

    // For code 1 the value is a cause, not a measurement: 1 to 3 have a text, others such as 7 or
    // 0 appear as the bare number. The fault text is a dash throughout.
    QTest::newRow("start-up by charger") << 1 << 1 << "充电唤醒" << "-";
    QTest::newRow("start-up by watchdog") << 2 << 1 << "看门狗溢出复位" << "-";
    QTest::newRow("first power-up") << 3 << 1 << "第一次上电" << "-";
    QTest::newRow("unknown start-up cause") << 7 << 1 << "7" << "-";
    QTest::newRow("start-up cause 0") << 0 << 1 << "0" << "-";
    // Both texts take the 30000 offset here and differ in decimals alone, two for the event and
    // one for the fault.
    QTest::newRow("enter charge") << 31250 << 2 << "12.50A" << "12.5A";
    QTest::newRow("enter discharge") << 28000 << 3 << "-20.00A" << "-20.0A";
    QTest::newRow("under-voltage sleep") << 2800 << 7 << "2800mV" << "2800mV";
    // Code 8 works like the start-up causes: 1 and 2 have texts, 5 stays a number, and there is no
    // fault text.
    QTest::newRow("standby sleep") << 1 << 8 << "待机休眠" << "-";
    QTest::newRow("immediate sleep") << 2 << 8 << "立即休眠" << "-";
    QTest::newRow("other sleep") << 5 << 8 << "5" << "-";
    QTest::newRow("full-charge calibration") << 5480 << 9 << "54.80V" << "54.80V";
    QTest::newRow("watchdog event") << -3 << 13 << "-3" << "-3";
    QTest::newRow("cell over-voltage alarm") << 3650 << 33 << "3650mV" << "3650mV";
    QTest::newRow("cell under-voltage alarm") << 2500 << 34 << "2500mV" << "2500mV";
    QTest::newRow("pack over-voltage alarm") << 5800 << 35 << "58.00V" << "58.00V";
    QTest::newRow("pack under-voltage alarm") << 4400 << 36 << "44.00V" << "44.00V";
    // The two functions read the same number on different scales for over-current codes. The event
    // text is (30000 - 30000) / 100 = 0.00 A, the fault text 30000 / 10 = 3000.0 A without an
    // offset.
    QTest::newRow("charge over-current alarm") << 30000 << 37 << "0.00A" << "3000.0A";
    QTest::newRow("charge over-current threshold") << 150 << 37 << "-298.50A" << "15.0A";
    QTest::newRow("discharge over-current alarm") << 35000 << 38 << "50.00A" << "3500.0A";
    QTest::newRow("charge high temperature alarm") << 25 << 39 << "-47.5℃" << "-47.5℃";
    QTest::newRow("MOS high temperature alarm") << 1500 << 44 << "100.0℃" << "100.0℃";
    QTest::newRow("cell difference alarm") << 350 << 45 << "350mV" << "350mV";
    // A difference has no offset, so 25 is 25 / 10 = 2.5. The same 25 under code 39 is a
    // temperature and gives (25 - 500) / 10 = -47.5.
    QTest::newRow("temperature difference alarm") << 25 << 46 << "2.5℃" << "2.5℃";
    QTest::newRow("ambient low temperature alarm") << 400 << 47 << "-10.0℃" << "-10.0℃";
    QTest::newRow("cell over-voltage protection") << 3700 << 65 << "3700mV" << "3700mV";
    QTest::newRow("pack under-voltage protection") << 4200 << 68 << "42.00V" << "42.00V";
    QTest::newRow("charge over-current protection") << 31000 << 69 << "10.00A" << "3100.0A";
    QTest::newRow("discharge over-current 2 protection") << 100 << 72 << "-299.00A" << "10.0A";
    QTest::newRow("charge high temperature protection") << 1100 << 73 << "60.0℃" << "60.0℃";
    QTest::newRow("MOS high temperature protection") << 1350 << 79 << "85.0℃" << "85.0℃";
    QTest::newRow("cell difference protection") << 800 << 80 << "800mV" << "800mV";
    QTest::newRow("temperature difference protection") << 150 << 81 << "15.0℃" << "15.0℃";
    // Offline codes 82 and 83 give the plain number as event text and a dash as fault text; code
    // 87 below is the reverse.
    QTest::newRow("cell offline") << 5 << 82 << "5" << "-";
    QTest::newRow("temperature offline") << 2 << 83 << "2" << "-";
    QTest::newRow("AFE fault") << 5 << 87 << "-" << "5";
    QTest::newRow("short-circuit lock") << 3 << 89 << "3" << "3";
    QTest::newRow("short-circuit attempt") << 4 << 94 << "4" << "4";

    // Codes without a value format.
    for (int code : {0, 4, 5, 6, 10, 11, 12, 14, 32, 48, 64, 84, 85, 86, 88, 95, 96, 200, -1, INT_MIN, INT_MAX})
        QTest::newRow(qPrintable(QString("no format for code %1").arg(code))) << 1234 << code << "-" << "-";
}

// Both functions get the same pair in the order value, code. The two are ints, so swapping them
// would still compile.
void TestValueFormat::historyValues()
{
    QFETCH(int, value);
    QFETCH(int, code);
    QFETCH(QString, event);
    QFETCH(QString, fault);
    QCOMPARE(eventValueToStr(value, code), event);
    QCOMPARE(faultValueToStr(value, code), fault);
}

QTEST_APPLESS_MAIN(TestValueFormat)
#include "tst_value_format.moc"
