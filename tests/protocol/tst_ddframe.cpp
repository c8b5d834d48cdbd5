/*
 * Tests DD frames as they are built and as they are judged on arrival. The rows share one layout:
 * DD, three header bytes, a data length, the data, a two-byte sum with its high byte first, then
 * 77. The sum is 0x10000 less the total of the bytes between DD and the sum. Commands and replies
 * use the same layout and differ in what the third and fourth bytes mean.
 */
#include <QtTest>

#include "core/bytes.h"
#include "protocol/ddframe.h"

Q_DECLARE_METATYPE(FrameCheck)

class TestDdFrame : public QObject
{
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void check_data();
    void check();
};

void TestDdFrame::build_data()
{
    QTest::addColumn<int>("addr");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("reg");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("frame");
    // Address 1 travels as 00. The sum: 5A + 02 + 02 + B5 + 03 = 116, and 10000 - 116 = FEEA, all
    // in hex.
    QTest::newRow("enter-boot write to address 1")
        << 0x00 << int(DD_WRITE) << 2 << QByteArray::fromHex("B503") << QByteArray::fromHex("DD005A0202B503FEEA77");
    // The address byte counts in the sum: 3F + 5A + 07 = A0 gives FF60.
    QTest::newRow("no data, address 64") << 0x3F << int(DD_WRITE) << 7 << QByteArray()
                                         << QByteArray::fromHex("DD3F5A0700FF6077");
    QTest::newRow("reply: register and status in place of command and register")
        << 0x00 << 2 << 0 << QByteArray::fromHex("06040000000000") << QByteArray::fromHex("DD00020007060400000000" "00FFED77");
}

void TestDdFrame::build()
{
    QFETCH(int, addr);
    QFETCH(int, command);
    QFETCH(int, reg);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, frame);
    uint8_t out[DdFrame::kMaxLength];
    const int len = DdFrame::build(out, uint8_t(addr), uint8_t(command), uint8_t(reg), uint8_t(data.size()), bytesOf(data));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), len).toHex(' '), frame.toHex(' '));
}

void TestDdFrame::check_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FrameCheck>("verdict");
    QTest::newRow("accepted reply") << QByteArray::fromHex("DD00020000FFFE77") << FrameCheck::Complete;
    QTest::newRow("reply with data") << QByteArray::fromHex("DD0002000706040000000000FFED77") << FrameCheck::Complete;
    // The status takes part in the sum but not in the verdict, so whoever takes the frame has to
    // look at it.
    QTest::newRow("status 1 is still a whole frame") << QByteArray::fromHex("DD00020100FFFD77") << FrameCheck::Complete;
    // The data length is the fifth byte, so the frame's full length is still unknown here.
    QTest::newRow("header only") << QByteArray::fromHex("DD000200") << FrameCheck::Incomplete;
    QTest::newRow("before the end byte") << QByteArray::fromHex("DD00020000FFFE") << FrameCheck::Incomplete;
    QTest::newRow("wrong sum") << QByteArray::fromHex("DD00020000FFFF77") << FrameCheck::Discard;
    QTest::newRow("sum low byte first") << QByteArray::fromHex("DD00020000FEFF77") << FrameCheck::Discard;
    // With no data the full length is 5 + 3 = 8 bytes; a wrong eighth byte waits, and a ninth
    // discards the frame.
    QTest::newRow("full length without end byte waits") << QByteArray::fromHex("DD00020000FFFE78") << FrameCheck::Incomplete;
    QTest::newRow("one byte past the length") << QByteArray::fromHex("DD00020000FFFE7877") << FrameCheck::Discard;
}

void TestDdFrame::check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FrameCheck, verdict);
    QCOMPARE(DdFrame::check(bytesOf(bytes), bytes.size()), verdict);
    // A machine calls it after every byte: nothing before the last decides.
    for (int count = 1; count < bytes.size(); ++count)
        QCOMPARE(DdFrame::check(bytesOf(bytes), count), FrameCheck::Incomplete);
}

QTEST_APPLESS_MAIN(TestDdFrame)
#include "tst_ddframe.moc"
