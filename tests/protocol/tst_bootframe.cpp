/*
 * Tests the bytes of boot frames both ways: built frames against literal hex, received ones
 * against a verdict. Each _data slot fills a table, and the test it is named for runs once per
 * row, fetching the columns by name. The rows share one layout: BB, a command, a length byte, the
 * data, a CRC with its high byte first, then CC. Where the length byte counts units,
 * blockDataLength turns it into bytes.
 */
#include <QtTest>

#include "core/bytes.h"
#include "protocol/bootframe.h"

Q_DECLARE_METATYPE(FrameCheck)

namespace {


QByteArray hexOf(const uint8_t *bytes, int len)
{
    return QByteArray(reinterpret_cast<const char *>(bytes), len).toHex(' ');
}

} // namespace

class TestBootFrame : public QObject
{
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void head();
    void jump();
    void blockDataLength_data();
    void blockDataLength();
    void check_data();
    void check();
};

void TestBootFrame::build_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("block: number first, CRC high byte first")
        << int(BOOT_BLOCK) << 4 << QByteArray::fromHex("00011020") << QByteArray::fromHex("BB300400011020F3A9CC");
    QTest::newRow("block acknowledgement") << int(BOOT_HEAD) << 3 << QByteArray::fromHex("000001")
                                           << QByteArray::fromHex("BB3A03000001813DCC");
}

void TestBootFrame::build()
{
    QFETCH(int, command);
    QFETCH(int, n);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, frame);
    uint8_t out[64];
    // n fills the length byte while data.size() says how many bytes follow; they are passed apart,
    // as a length byte can also count units.
    const int len = BootFrame::build(out, uint8_t(command), uint8_t(n), bytesOf(data), data.size());
    QCOMPARE(hexOf(out, len), frame.toHex(' '));
}

void TestBootFrame::head()
{
    uint8_t out[16];
    // The frame is built while the arguments are evaluated, so out is filled before hexOf reads
    // it.
    QCOMPARE(hexOf(out, BootFrame::buildHead(out, 0x55)), QByteArray("bb 3a 01 55 62 90 cc"));
}

void TestBootFrame::jump()
{
    uint8_t out[32];
    const uint8_t guard[2] = {0xA5, 0x5A};
    const int len = BootFrame::buildJump(out, guard, 0x1234, 0xCBF43926);
    QCOMPARE(len, 16);
    // The length byte 0A covers 2 guard bytes and two 4-byte numbers, high byte first; with 3
    // bytes before and 3 after, that makes 16.
    QCOMPARE(hexOf(out, len), QByteArray("bb 3b 0a a5 5a 00 00 12 34 cb f4 39 26 9a 2a cc"));
}

void TestBootFrame::blockDataLength_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("negotiated");
    QTest::addColumn<int>("m");
    QTest::newRow("legacy 128-byte block") << 130 << false << 130;
    // A negotiated n counts 32-byte units after the 2-byte block number: 4 * 32 + 2 = 130. A
    // legacy n is the byte count itself.
    QTest::newRow("negotiated 4 units") << 4 << true << 130;
    QTest::newRow("negotiated 62 units, the most that fits") << 62 << true << 1986;
    QTest::newRow("negotiated 255 units") << 255 << true << 8162;
    QTest::newRow("negotiated 0 units: the number alone") << 0 << true << 2;
}

void TestBootFrame::blockDataLength()
{
    QFETCH(int, n);
    QFETCH(bool, negotiated);
    QFETCH(int, m);
    QCOMPARE(BootFrame::blockDataLength(uint8_t(n), negotiated), m);
}

void TestBootFrame::check_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FrameCheck>("verdict");
    QTest::newRow("handshake reply") << QByteArray::fromHex("BB3A01005D50CC") << FrameCheck::Complete;
    QTest::newRow("status FF") << QByteArray::fromHex("BB3A01FF1D10CC") << FrameCheck::Complete;
    QTest::newRow("block acknowledgement") << QByteArray::fromHex("BB3A03000001813DCC") << FrameCheck::Complete;
    QTest::newRow("CRC low byte first") << QByteArray::fromHex("BB3A0100505DCC") << FrameCheck::Discard;
    QTest::newRow("CRC wrong") << QByteArray::fromHex("BB3A01005D51CC") << FrameCheck::Discard;
    QTest::newRow("length byte only") << QByteArray::fromHex("BB3A01") << FrameCheck::Incomplete;
    // CD stands where CC belongs, and the verdict still waits; the next byte turns it into
    // Discard, even when that byte is CC.
    QTest::newRow("full length without end byte waits") << QByteArray::fromHex("BB3A01005D50CD") << FrameCheck::Incomplete;
    QTest::newRow("one byte past the length") << QByteArray::fromHex("BB3A01005D50CDCC") << FrameCheck::Discard;
}

void TestBootFrame::check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FrameCheck, verdict);
    QCOMPARE(BootFrame::check(bytesOf(bytes), bytes.size()), verdict);
    // Every proper prefix must be Incomplete, so a bad CRC counts only once the last byte is in.
    for (int count = 1; count < bytes.size(); ++count)
        QCOMPARE(BootFrame::check(bytesOf(bytes), count), FrameCheck::Incomplete);
}

QTEST_APPLESS_MAIN(TestBootFrame)
#include "tst_bootframe.moc"
