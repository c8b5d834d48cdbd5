/*
 * Checks a fixed table of CAN bit rates in both directions. An entry fetched by its index must
 * carry the row's expected values, and the row's two timing bytes, turned back by fromTiming, must
 * give the same bit rate. Indexes just outside the table give null, and a mixed pair of timing
 * bytes gives 0.
 */
#include <QtTest>

#include "platform/canbitrate.h"

class TestCanBitRate : public QObject
{
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void outsideTheTable();
};

void TestCanBitRate::table_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kbit");
    QTest::addColumn<int>("timing0");
    QTest::addColumn<int>("timing1");
    QTest::addColumn<uint>("bitRate");
    QTest::newRow("0") << 0 << 50 << 0x09 << 0x1C << 50000u;
    QTest::newRow("1") << 1 << 80 << 0x83 << 0xFF << 80000u;
    QTest::newRow("2") << 2 << 100 << 0x04 << 0x1C << 100000u;
    QTest::newRow("3") << 3 << 125 << 0x03 << 0x1C << 125000u;
    QTest::newRow("4") << 4 << 200 << 0x81 << 0xFA << 200000u;
    QTest::newRow("5") << 5 << 250 << 0x01 << 0x1C << 250000u;
    QTest::newRow("6") << 6 << 400 << 0x80 << 0xFA << 400000u;
    QTest::newRow("7") << 7 << 500 << 0x00 << 0x1C << 500000u;
    // The one row where bitRate is not kbit times 1000: 666 would give 666000, but 666667 is
    // expected.
    QTest::newRow("8") << 8 << 666 << 0x80 << 0xB6 << 666667u;
    QTest::newRow("9") << 9 << 800 << 0x00 << 0x16 << 800000u;
    QTest::newRow("10") << 10 << 1000 << 0x00 << 0x14 << 1000000u;
}

void TestCanBitRate::table()
{
    QFETCH(int, index);
    QFETCH(int, kbit);
    QFETCH(int, timing0);
    QFETCH(int, timing1);
    QFETCH(uint, bitRate);
    const CanBitRate *rate = CanBitRate::at(index);
    // QVERIFY returns on failure, so a null entry is not dereferenced below.
    QVERIFY(rate);
    QCOMPARE(rate->kbit, kbit);
    QCOMPARE(int(rate->timing0), timing0);
    QCOMPARE(int(rate->timing1), timing1);
    QCOMPARE(rate->bitRate, bitRate);
    QCOMPARE(CanBitRate::fromTiming(uint8_t(timing0), uint8_t(timing1)), bitRate);
}

void TestCanBitRate::outsideTheTable()
{
    QVERIFY(!CanBitRate::at(-1));
    // The count is itself one past the last valid index.
    QVERIFY(!CanBitRate::at(CanBitRate::kCount));
    // Timing0 of one entry with Timing1 of another is no rate of the table.
    QCOMPARE(CanBitRate::fromTiming(0x09, 0xFA), 0u);
}

QTEST_APPLESS_MAIN(TestCanBitRate)
#include "tst_canbitrate.moc"
