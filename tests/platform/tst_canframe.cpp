/*
 * Checks how CanFrame::make fills a frame from an id and up to eight data bytes. The rows sit
 * around the id where the extended flag changes, and the one test compares the frame's fields and
 * its whole data array with what the row expects.
 */
#include <QtTest>

#include "platform/canframe.h"
#include "protocol/canbootframe.h"

namespace {

CanFrame frameOf(uint32_t id, const QByteArray &data)
{
    // The size is narrowed to one byte, which is enough for rows of 0 to 8 bytes.
    return CanFrame::make(id, reinterpret_cast<const uint8_t *>(data.constData()), uint8_t(data.size()));
}

} // namespace

class TestCanFrame : public QObject
{
    Q_OBJECT
private slots:
    void make_data();
    void make();
};

void TestCanFrame::make_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("extended");
    // The highest id that is still standard; the next row, one higher, is extended.
    QTest::newRow("0x3FF standard") << 0x3FFu << QByteArray::fromHex("0102") << 0;
    QTest::newRow("0x400 extended, though 11 bits would hold it") << 0x400u << QByteArray::fromHex("01") << 1;
    QTest::newRow("0x7FF extended") << 0x7FFu << QByteArray() << 1;
    QTest::newRow("block end, 8 bytes") << uint(CAN_ID_BLOCK_END) << QByteArray::fromHex("0007000000000000") << 1;
}

void TestCanFrame::make()
{
    QFETCH(uint, id);
    QFETCH(QByteArray, data);
    QFETCH(int, extended);
    const CanFrame frame = frameOf(id, data);
    QCOMPARE(frame.id, id);
    QCOMPARE(int(frame.extendedFlag), extended);
    QCOMPARE(int(frame.sendType), 0);
    QCOMPARE(int(frame.remoteFlag), 0);
    QCOMPARE(int(frame.dataLen), data.size());
    // The bytes beyond the length are zero.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(frame.data), 8),
             data + QByteArray(8 - data.size(), 0));
}

QTEST_APPLESS_MAIN(TestCanFrame)
#include "tst_canframe.moc"
