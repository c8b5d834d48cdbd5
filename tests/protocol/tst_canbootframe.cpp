/*
 * Tests which CAN frame counts as the answer to the frame just sent. Each row pairs a sent frame
 * with a reply and the expected verdict, and one test runs them all against the identifier
 * CAN_ID_REPLY. The third reply byte is the status and must be 0; what the first two must hold
 * depends on the identifier that was sent.
 */
#include <QtTest>

#include "protocol/canbootframe.h"

namespace {

CanFrame frameOf(uint32_t id, const QByteArray &data)
{
    // The length is narrowed to 8 bits; the rows hold 2 or 8 bytes.
    return CanFrame::make(id, reinterpret_cast<const uint8_t *>(data.constData()), uint8_t(data.size()));
}

} // namespace

class TestCanBootFrame : public QObject
{
    Q_OBJECT
private slots:
    void acceptsReply_data();
    void acceptsReply();
};

void TestCanBootFrame::acceptsReply_data()
{
    QTest::addColumn<uint>("sentId");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<uint>("replyId");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    // A row's values must have the exact type of their columns, so the identifiers are held as
    // uint and the literals below carry a u.
    const uint end = CAN_ID_BLOCK_END;
    const uint jump = CAN_ID_JUMP_APP;
    const uint answer = CAN_ID_REPLY;
    const QByteArray block7 = QByteArray::fromHex("0007000000000000");
    QTest::newRow("block end echoed with status 0") << end << block7 << answer << QByteArray::fromHex("0007000000000000") << true;
    QTest::newRow("block end, status not 0") << end << block7 << answer << QByteArray::fromHex("0007010000000000") << false;
    QTest::newRow("block end, another block number") << end << block7 << answer << QByteArray::fromHex("0006000000000000") << false;
    // The number is two bytes: 0107 against 0007 differs only in the high byte, so comparing the
    // low byte alone would wrongly accept it.
    QTest::newRow("block end, high byte of number differs") << end << block7 << answer << QByteArray::fromHex("0107000000000000") << false;
    // Sent under the block end identifier, the zeros read as number 0 with status 0, so the echo
    // rule covers this too.
    QTest::newRow("start handshake answered with zeros") << end << QByteArray(8, 0) << answer << QByteArray(8, 0) << true;
    QTest::newRow("reply on another identifier") << end << block7 << 0x1FFFFFFEu << QByteArray::fromHex("0007000000000000") << false;
    QTest::newRow("jump answered FF FF 00") << jump << QByteArray::fromHex("CBF4392600000009") << answer
                                           << QByteArray::fromHex("FFFF000000000000") << true;
    QTest::newRow("jump answered FF FF with status 3") << jump << QByteArray::fromHex("CBF4392600000009") << answer
                                                      << QByteArray::fromHex("FFFF030000000000") << false;
    // CB F4 with status 0 would pass the echo rule of a block end; after a jump the first two
    // bytes must be FF FF instead.
    QTest::newRow("jump answered with the CRC echoed") << jump << QByteArray::fromHex("CBF4392600000009") << answer
                                                      << QByteArray::fromHex("CBF4000000000000") << false;
    QTest::newRow("other frame: status 0 suffices") << 0x123u << QByteArray::fromHex("AABB") << answer
                                                   << QByteArray::fromHex("1122000000000000") << true;
    QTest::newRow("other frame: status not 0") << 0x123u << QByteArray::fromHex("AABB") << answer
                                              << QByteArray::fromHex("1122050000000000") << false;
}

void TestCanBootFrame::acceptsReply()
{
    QFETCH(uint, sentId);
    QFETCH(QByteArray, sent);
    QFETCH(uint, replyId);
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QCOMPARE(CanBootFrame::acceptsReply(frameOf(sentId, sent), frameOf(replyId, reply), CAN_ID_REPLY), accepted);
}

QTEST_APPLESS_MAIN(TestCanBootFrame)
#include "tst_canbootframe.moc"
