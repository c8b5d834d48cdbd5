/*
 * Holds three checksum routines to fixed results, with one data table and one test for each; the
 * tables cover empty input as well as ordinary bytes.
 */
#include <QtTest>

#include "core/checksum.h"

class TestChecksum : public QObject
{
    Q_OBJECT
private slots:
    void crc16_data();
    void crc16();
    void checkSum_data();
    void checkSum();
    void crc32_data();
    void crc32();
};

void TestChecksum::crc16_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");
    QTest::newRow("published check value") << QByteArray("123456789") << 0x4B37;
    QTest::newRow("live-data request to address 1") << QByteArray::fromHex("00781000" "10A00000")
                                                   << 0x7EBE;
    // With nothing to fold in, the CRC's starting value comes back unchanged.
    QTest::newRow("no bytes") << QByteArray() << 0xFFFF;
    QTest::newRow("one zero byte") << QByteArray(1, 0) << 0x40BF;
}

void TestChecksum::crc16()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    QCOMPARE(int(dataCheck_Crc16_Modebus(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size())), crc);
}

void TestChecksum::checkSum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sum");
    QTest::newRow("01 02 03") << QByteArray::fromHex("010203") << 0xFFFA;
    QTest::newRow("no bytes") << QByteArray() << 0;
    // 300 * 255 = 76500, which wraps to 10964; 65536 - 10964 = 54572 (0xD52C). The outer mask
    // keeps a wrapped sum of 0 at 0 instead of 0x10000.
    QTest::newRow("sum wraps at 16 bits") << QByteArray(300, char(0xFF)) << ((0x10000 - (300 * 0xFF) % 0x10000) & 0xFFFF);
}

void TestChecksum::checkSum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sum);
    QCOMPARE(int(Check_SUM(reinterpret_cast<const uint8_t *>(bytes.constData()), uint16_t(bytes.size()))), sum);
}

void TestChecksum::crc32_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("crc");
    QTest::newRow("published check value") << QByteArray("123456789") << 0xCBF43926u;
    QTest::newRow("no bytes") << QByteArray() << 0u;
    QTest::newRow("one zero byte") << QByteArray(1, 0) << 0xD202EF8Du;
    // Four 0xFF bytes cancel the all-ones starting register to 0, and the final inversion turns
    // that into 0xFFFFFFFF.
    QTest::newRow("padding bytes") << QByteArray(4, char(0xFF)) << 0xFFFFFFFFu;
}

void TestChecksum::crc32()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, crc);
    // The leading :: is needed because a plain crc32 inside this class names the test slot.
    QCOMPARE(uint(::crc32(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size())), crc);
}

QTEST_APPLESS_MAIN(TestChecksum)
#include "tst_checksum.moc"
