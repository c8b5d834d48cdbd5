// How the parallel-system values read on the page, in the table and in the
// recording: fixed scales, signed currents, the two capacity rules, bar codes.
#include <QtTest>
#include <cstring>

#include "parallel/slavedatatext.h"
#include "protocol/bms_records.h"

// Feeds fixed raw values to the SlaveDataText functions and compares the texts, with no window or
// file involved. The number rows call the function while the table is built, so values() only
// compares two strings, whereas barCode() fills a SlaveInfo itself. The values sit at the edges:
// where a scale changes, where digits are cut, at the most negative current and at a code without
// an end mark.
class TestSlaveDataText : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void barCode_data();
    void barCode();
    void bitNames();
};

void TestSlaveDataText::values_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    // Splits the value into high and low word, the order current() expects: -200 becomes 0xFFFF,
    // 0xFF38. The cast to unsigned comes first so that the shift doesn't depend on how a compiler
    // treats negative numbers.
    const auto current = [](int32_t raw) {
        const uint16_t words[2] = {uint16_t(uint32_t(raw) >> 16), uint16_t(uint32_t(raw) & 0xFFFF)};
        return SlaveDataText::current(words);
    };
    QTest::newRow("temperature 2981") << SlaveDataText::temperature(2981) << "25.00";
    QTest::newRow("temperature 2700") << SlaveDataText::temperature(2700) << "-3.10";
    QTest::newRow("temperature 0") << SlaveDataText::temperature(0) << "-273.10";
    QTest::newRow("slave capacity 40000") << SlaveDataText::slaveCapacity(40000) << "400.00";
    // From 40001 on the value is divided by 1000 instead of 100.
    QTest::newRow("slave capacity 40001") << SlaveDataText::slaveCapacity(40001) << "40.00";
    // 65.535 is cut to 65.53, not rounded to 65.54.
    QTest::newRow("slave capacity 65535") << SlaveDataText::slaveCapacity(65535) << "65.53";
    QTest::newRow("record capacity 50000") << SlaveDataText::recordCapacity(50000) << "50.00";
    // Here the division keeps whole units only: 50999 gives 50.00, not 50.99.
    QTest::newRow("record capacity 50999") << SlaveDataText::recordCapacity(50999) << "50.00";
    QTest::newRow("current -200") << current(-200) << "-2.00";
    QTest::newRow("current 1250") << current(1250) << "12.50";
    // This value has no positive counterpart in 32 bits, so code that negates it there would
    // overflow.
    QTest::newRow("current most negative") << current(INT32_MIN) << "-21474836.48";
    QTest::newRow("voltage 5230") << SlaveDataText::voltage(5230) << "52.30";
    QTest::newRow("voltage 0") << SlaveDataText::voltage(0) << "0.00";
}

void TestSlaveDataText::values()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

void TestSlaveDataText::barCode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ABC then zeros") << QByteArray("ABC") << "ABC";
    // All 13 bytes are used and no zero ends the code, so the reader has to stop at the field's
    // length.
    QTest::newRow("13 bytes, no zero") << QByteArray("ABCDEFGHIJKLM") << "ABCDEFGHIJKLM";
    QTest::newRow("a byte above 127 is Latin-1") << QByteArray("A\xE9") << QString::fromLatin1("A\xE9");
    QTest::newRow("empty") << QByteArray() << "";
}

void TestSlaveDataText::barCode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    SlaveInfo info = {};
    std::memcpy(info.barCode, bytes.constData(), size_t(bytes.size()));
    // The version byte behind the code is no part of it.
    info.softVer = 'Z';
    QCOMPARE(SlaveDataText::barCode(info), expected);
}

void TestSlaveDataText::bitNames()
{
    // 0x0081 is bits 0 and 7. Names follow in rising bit order, each with its own "-", the last
    // one too.
    QCOMPARE(SlaveDataText::volProText(0x0081), QString("单体过压保护-总压过压保护-"));
    // Only the named bits count.
    QCOMPARE(SlaveDataText::volProText(0xFF00), QString());
    QCOMPARE(SlaveDataText::tempProText(0x0010), QString("MOS温度保护-"));
    // Bits 0 and 3; the bits between them are clear and leave no gap in the text.
    QCOMPARE(SlaveDataText::fetText(0x0009), QString("放电FET-充电状态-"));
    QCOMPARE(SlaveDataText::alarmText(0x0800), QString("SOC告警-"));
    QCOMPARE(SlaveDataText::alarmText(0), QString());
}

QTEST_GUILESS_MAIN(TestSlaveDataText)
#include "tst_slavedatatext.moc"
