#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <memory>
#include <thread>

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "protocol/serial_bms.h"
#include "protocol/serial_functions.h"
#include "protocol/register_map.h"
#include "tests/support/otherterminal.h"
#include "tests/support/readwatch.h"
#include "tests/support/framename.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"

namespace {

QByteArray withCrc(QByteArray frame)
{
    const uint16_t crc = dataCheck_Crc16_Modebus(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size());
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

// A read reply header of address byte 0 with the given order and length field.
QByteArray replyHeader(uint8_t order, uint16_t len)
{
    QByteArray h(8, 0);
    auto *p = reinterpret_cast<uint8_t *>(h.data());
    p[1] = order;
    put16be(p + 2, 0x1000);
    put16be(p + 4, uint16_t(0x1000 + len));
    put16be(p + 6, len);
    return h;
}

} // namespace

class TestSerialBms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readSucceeds();
    void portClosedSendsNothing();
    void zeroTriesSendsNothing();
    void zeroIntervalSendsEveryTryWithoutWaiting();
    void faultyReplies_data();
    void faultyReplies();
    void replyLengthLimits_data();
    void replyLengthLimits();
    void twoRepliesInOneChunk();
    void echoingLine_data();
    void echoingLine();
    void echoWithoutFirstByte();
    void waitEndsWithTheFrame();
    void abortEndsWithinOnePoll();
    void absentUnitTimesOut();
    void oversizedRequestRefused();
    void sendDataWritesRawFrame();
    void traceLines();
    void openPortReportsRate_data();
    void openPortReportsRate();
    void setPortSettingsReopens();
    void lateReplySkipped_data();
    void lateReplySkipped();
    void anotherUnitsLateReply_data();
    void anotherUnitsLateReply();
    void portKeptOpenWhileConnected();
    void lostTerminalNotOpenedAgain();
    void readWatchAfterNothingToRead_data();
    void readWatchAfterNothingToRead();
    void replyLongerThanItsTry_data();
    void replyLongerThanItsTry();
    void nothingSentOverAFrame_data();
    void nothingSentOverAFrame();
    void frameFollowsTheOwedAnswer_data();
    void frameFollowsTheOwedAnswer();
    void newLineOwesNothing();
    void firstFrameAfterOpeningListens();

private:
    // Unit 1's 160-byte block in `tries` of `timeoutMs`.
    bool read160(int tries = 3, int timeoutMs = 300);
    // The request that follows what a test set up, answered on its first try:
    // a try long enough for a loaded machine.
    bool nextRead160() { return read160(1, 3000); }
    // Gives the next request up (a page took the bus over) as soon as its
    // frame went out.
    void giveUpWhenSent();
    // The line passes the simulator's bytes at `baud`, one by one, and loses
    // a frame sent over a reply.
    void twoWireLine(int baud);

    BmsSimulator *m_sim = nullptr;
    Serial_BMS *m_link = nullptr;
    QByteArray m_block;
};

void TestSerialBms::initTestCase()
{
    DeviceProfile::reload();
    for (int i = 0; i < 160; ++i)
        m_block.append(char(i * 7 + 3));
}

void TestSerialBms::init()
{
    dataInit();
    m_sim = new BmsSimulator;
    QVERIFY(m_sim->start());
    m_sim->addUnit(1);
    m_sim->setRegisters(1, 0x1000, m_block);
    m_link = new Serial_BMS;
    m_link->setPortSettings(m_sim->portName(), "115200");
    m_link->openPort();
    QVERIFY(m_link->port()->isOpen());
}

void TestSerialBms::cleanup()
{
    delete m_link;
    delete m_sim;
}

bool TestSerialBms::read160(int tries, int timeoutMs)
{
    return m_link->sendOrder_RQ(1, ORDER_READ, 0x1000, 0x10A0, 0, nullptr, tries, timeoutMs, 10);
}

void TestSerialBms::giveUpWhenSent()
{
    auto cut = std::make_shared<QMetaObject::Connection>();
    *cut = connect(m_link, &Serial_BMS::sig_isSend, [cut] {
        QObject::disconnect(*cut);
        g_config.linkState = LINK_ABORT;
    });
}

void TestSerialBms::twoWireLine(int baud)
{
    m_sim->setPacingBaud(baud, BmsSimulator::Pacing::Bytes);
    m_sim->setTwoWire(true);
    m_link->setPortSettings(m_sim->portName(), QString::number(baud));
}

void TestSerialBms::readSucceeds()
{
    QSignalSpy sent(m_link, &Serial_BMS::sig_isSend);
    QSignalSpy read(m_link, &Serial_BMS::sig_isRead);
    QVERIFY(read160());
    QCOMPARE(sent.count(), 1);
    QCOMPARE(read.count(), 1);
    const uint8_t *rx = m_link->rxBuffer();
    QCOMPARE(int(rx[0]), 0);
    QCOMPARE(int(rx[1]), int(ORDER_READ));
    QCOMPARE(int(get16be(rx + 6)), 160);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rx + 8), 160), m_block);

    const QList<QByteArray> frames = m_sim->receivedFrames();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first(), QByteArray::fromHex("0078100010A00000BE7E"));
}

void TestSerialBms::portClosedSendsNothing()
{
    m_link->closePort();
    QSignalSpy sent(m_link, &Serial_BMS::sig_isSend);
    QSignalSpy trace(m_link, &Serial_BMS::sig_printfStr);
    QVERIFY(!read160());
    QCOMPARE(sent.count(), 0);
    QCOMPARE(trace.count(), 0);
}

void TestSerialBms::zeroTriesSendsNothing()
{
    QSignalSpy sent(m_link, &Serial_BMS::sig_isSend);
    QVERIFY(!read160(0));
    QCOMPARE(sent.count(), 0);
}

// No polls: a try ends as it is sent, and the next waits only for the line.
void TestSerialBms::zeroIntervalSendsEveryTryWithoutWaiting()
{
    m_sim->removeUnit(1);
    QSignalSpy sent(m_link, &Serial_BMS::sig_isSend);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!m_link->sendOrder_RQ(1, ORDER_READ, 0x1000, 0x10A0, 0, nullptr, 3, 1500, 0));
    QCOMPARE(sent.count(), 3);
    QVERIFY2(clock.elapsed() < 1500, "a try waited for its timeout");
}

void TestSerialBms::faultyReplies_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("framesSent");
    QTest::newRow("bad CRC, then good") << int(BmsSimulator::Fault::BadCrc) << 0 << 2;
    QTest::newRow("wrong echo, then good") << int(BmsSimulator::Fault::WrongEcho) << 0x45 << 2;
    // The false start it makes is dropped by its first byte: the reply behind it is found.
    QTest::newRow("noise byte equal to the address") << int(BmsSimulator::Fault::NoiseByte) << 0 << 1;
    QTest::newRow("noise byte of another value") << int(BmsSimulator::Fault::NoiseByte) << 0x33 << 1;
    QTest::newRow("split into chunks") << int(BmsSimulator::Fault::SplitChunks) << 7 << 1;
    QTest::newRow("silence, then good") << int(BmsSimulator::Fault::Silence) << 0 << 2;
    QTest::newRow("slow but within the timeout") << int(BmsSimulator::Fault::Slow) << 100 << 1;
}

// Each fault spoils one reply; the link recovers by the next try at the latest.
void TestSerialBms::faultyReplies()
{
    QFETCH(int, fault);
    QFETCH(int, param);
    QFETCH(int, framesSent);
    m_sim->injectFault(BmsSimulator::Fault(fault), 1, param);
    // Tries long enough that a loaded machine answers the retry within its own.
    QVERIFY(read160(3, 1000));
    QCOMPARE(m_sim->receivedCount(), framesSent);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(m_link->rxBuffer() + 8), 160), m_block);
}

void TestSerialBms::replyLengthLimits_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("len");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("read, 490") << int(ORDER_READ) << 490 << true;
    QTest::newRow("read, 491") << int(ORDER_READ) << 491 << false;
    QTest::newRow("slave, 491") << int(ORDER_SLAVE) << 491 << false;
    QTest::newRow("master, 1490") << int(ORDER_MASTER) << 1490 << true;
    QTest::newRow("master, 1491") << int(ORDER_MASTER) << 1491 << false;
}

void TestSerialBms::replyLengthLimits()
{
    QFETCH(int, order);
    QFETCH(int, len);
    QFETCH(bool, accepted);
    m_sim->injectRawReply(withCrc(replyHeader(uint8_t(order), uint16_t(len)) + QByteArray(len, 0x11)));
    m_sim->injectFault(BmsSimulator::Fault::Silence);
    QSignalSpy read(m_link, &Serial_BMS::sig_isRead);
    const bool ok = m_link->sendOrder_RQ(1, uint8_t(order), 0x1000, 0x10A0, 0, nullptr, 2, 300, 10);
    QCOMPARE(ok, accepted);
    QCOMPARE(read.count(), accepted ? 1 : 0);
}

void TestSerialBms::twoRepliesInOneChunk()
{
    m_sim->injectFault(BmsSimulator::Fault::TwoReplies);
    QSignalSpy read(m_link, &Serial_BMS::sig_isRead);
    QVERIFY(read160());
    QCOMPARE(read.count(), 1);
    QCOMPARE(m_sim->receivedCount(), 1);
}

void TestSerialBms::echoingLine_data()
{
    QTest::addColumn<bool>("echo");
    QTest::addColumn<bool>("readFirst");    // a read before the write teaches the link the echo
    QTest::addColumn<QString>("bms");       // how the unit answers the write
    QTest::addColumn<bool>("written");
    QTest::addColumn<QStringList>("frames");  // on the line, from the write on
    QTest::addColumn<bool>("learnt");         // the line is known to echo afterwards

    const QStringList once = {"W1800=258"};
    const QStringList thrice = {"W1800=258", "W1800=258", "W1800=258"};
    QTest::newRow("echo, read taught it, BMS answers") << true << true << "answers" << true << once << true;
    QTest::newRow("echo, read taught it, BMS silent") << true << true << "silent" << false << thrice << true;
    QTest::newRow("echo, BMS answers with the request's bytes")
        << true << true << "own bytes" << true << once << true;
    QTest::newRow("no echo, BMS answers with the request's bytes")
        << false << true << "own bytes" << true << once << false;
    // On a line not known yet, the first copy in the write's own bytes may be
    // the adapter's: it is taken for that, and the write is not told done by
    // it. Copies alone never tell the line echoes (the unit may answer twice
    // in the write's bytes); an answer in other bytes after the copy does.
    QTest::newRow("echo not learnt yet, BMS silent") << true << false << "silent" << false << thrice << false;
    QTest::newRow("echo not learnt yet, BMS answers") << true << false << "answers" << true << once << true;
    QTest::newRow("echo not learnt yet, BMS answers with the request's bytes")
        << true << false << "own bytes" << true << once << false;
    QTest::newRow("no echo, not learnt yet, BMS answers with the request's bytes")
        << false << false << "own bytes" << false << thrice << false;
}

// An adapter that hands the request back: a read skips its copy and waits on
// within the try; a write's copy, which comes before the unit's answer, is
// no answer either, so a silent BMS is no success while a BMS answering with
// the request's own bytes still is. The line runs at its
// rate, byte by byte, as an adapter hands a copy back: at 2400 baud a write
// takes 67 ms, far more than a loaded machine takes to read what came.
void TestSerialBms::echoingLine()
{
    QFETCH(bool, echo);
    QFETCH(bool, readFirst);
    QFETCH(QString, bms);
    QFETCH(bool, written);
    QFETCH(QStringList, frames);
    QFETCH(bool, learnt);
    m_sim->setLineEcho(echo);
    m_sim->setPacingBaud(2400, BmsSimulator::Pacing::Bytes);
    m_link->setPortSettings(m_sim->portName(), "2400");

    if (readFirst) {
        QSignalSpy read(m_link, &Serial_BMS::sig_isRead);
        QVERIFY(read160());
        QCOMPARE(m_sim->receivedCount(), 1);
        QCOMPARE(read.count(), 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(m_link->rxBuffer() + 8), 160), m_block);
        QCOMPARE(m_link->lineEchoes(), echo);
        m_sim->clearReceived();
    }

    const QByteArray data = QByteArray::fromHex("11") + DeviceProfile::current().writeTag + QByteArray::fromHex("0102");
    const QByteArray request =
        BmsSimulator::frame(0, ORDER_WRITE, 0x1800, 0x1802, data);
    if (bms == "silent")
        m_sim->injectFault(BmsSimulator::Fault::Silence, 3);
    if (bms == "own bytes") {
        for (int i = 0; i < 3; ++i)
            m_sim->injectRawReply(request);
    }
    const bool ok = m_link->sendOrder_RQ(1, ORDER_WRITE, 0x1800, 0x1802, uint16_t(data.size()),
                                         reinterpret_cast<const uint8_t *>(data.constData()), 3, 300, 10);
    QCOMPARE(ok, written);
    QStringList names;
    for (const QByteArray &frame : m_sim->receivedFrames())
        names << FrameName::of(frame);
    QCOMPARE(names, frames);
    QCOMPARE(m_link->lineEchoes(), learnt);
}

// An adapter that turns round late hands the request back without its first
// byte: no copy, but bytes that open false frames before the reply, which is
// taken on the first try all the same.
void TestSerialBms::echoWithoutFirstByte()
{
    m_sim->setLineEcho(true, 1);
    QVERIFY(read160());
    QCOMPARE(m_sim->receivedCount(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(m_link->rxBuffer() + 8), 160), m_block);

    const QByteArray data = QByteArray::fromHex("11") + DeviceProfile::current().writeTag + QByteArray::fromHex("0102");
    QVERIFY(m_link->sendOrder_RQ(1, ORDER_WRITE, 0x1800, 0x1802, uint16_t(data.size()), bytesOf(data), 1, 300, 10));
    QCOMPARE(m_sim->receivedCount(), 2);
    QCOMPARE(m_sim->registers(1, 0x1800, 2), QByteArray::fromHex("0102"));
}

void TestSerialBms::waitEndsWithTheFrame()
{
    // An echoing line and a silent unit: reads end as no reply, every try.
    m_sim->setLineEcho(true);
    m_sim->removeUnit(1);
    QSignalSpy read(m_link, &Serial_BMS::sig_isRead);
    QVERIFY(!read160());
    QCOMPARE(m_sim->receivedCount(), 3);
    QCOMPARE(read.count(), 0);
    QVERIFY(m_link->lineEchoes());

    // A reply complete early ends the wait before the poll interval has run out.
    m_sim->addUnit(1);
    m_sim->setRegisters(1, 0x1000, m_block);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_link->sendOrder_RQ(1, ORDER_READ, 0x1000, 0x10A0, 0, nullptr, 1, 5000, 5000));
    QVERIFY2(clock.elapsed() < 2500, "the wait did not end with the reply");
}

// Asked to give up as its frame goes out, a read of a silent unit ends well
// within its try (1.5 s) and sends nothing more.
void TestSerialBms::abortEndsWithinOnePoll()
{
    m_sim->injectFault(BmsSimulator::Fault::Silence, 3);
    QElapsedTimer clock;
    const auto abort = connect(m_link, &Serial_BMS::sig_isSend, [&clock] {
        g_config.linkState = LINK_ABORT;
        clock.start();
    });
    QSignalSpy sent(m_link, &Serial_BMS::sig_isSend);
    QVERIFY(!m_link->sendOrder_RQ(1, ORDER_READ, 0x1000, 0x10A0, 0, nullptr, 3, 1500, 50));
    const qint64 afterAbortMs = clock.isValid() ? clock.elapsed() : -1;
    disconnect(abort);
    g_config.linkState = LINK_IDLE;
    QCOMPARE(sent.count(), 1);
    QVERIFY2(afterAbortMs < 1000, "the request did not give up after the abort");
    QTRY_COMPARE(m_sim->receivedCount(), 1);
}

void TestSerialBms::absentUnitTimesOut()
{
    QSignalSpy sent(m_link, &Serial_BMS::sig_isSend);
    QVERIFY(!m_link->sendOrder_RQ(5, ORDER_READ, 0x1000, 0x10A0, 0, nullptr, 2, 100, 10));
    QCOMPARE(sent.count(), 2);
    QCOMPARE(uint8_t(m_sim->receivedFrames().first().at(0)), uint8_t(4));
}

void TestSerialBms::oversizedRequestRefused()
{
    QByteArray data(1991, 0);
    QSignalSpy sent(m_link, &Serial_BMS::sig_isSend);
    QVERIFY(!m_link->sendOrder_RQ(1, ORDER_WRITE, 0, 1991, 1991, reinterpret_cast<const uint8_t *>(data.constData()),
                                  1, 100, 10));
    QVERIFY(!m_link->sendOrder_RQ(1, ORDER_WRITE, 0, 4, 4, nullptr, 1, 100, 10));
    QCOMPARE(sent.count(), 0);
}

void TestSerialBms::sendDataWritesRawFrame()
{
    const QByteArray frame = QByteArray::fromHex("0078100010A00000BE7E");
    QSignalSpy trace(m_link, &Serial_BMS::sig_printfStr);
    QSignalSpy results(m_link, &Serial_BMS::sig_sendResult);
    // The line is listened to for the gap after the port opened: a frame
    // offered meanwhile is refused as busy, and offered again, as the
    // console does, it goes out.
    bool done = false;
    const auto offered = [&] {
        if (!done) {
            m_link->sendData(frame);
            done = results.last().first().toInt() == Serial_BMS::SendDone;
        }
        return done;
    };
    QTRY_VERIFY(offered());
    QTRY_COMPARE(m_sim->receivedCount(), 1);
    QCOMPARE(m_sim->receivedFrames().first(), frame);
    // The reply shows up as an rx trace line only.
    QTRY_VERIFY(trace.count() >= 2);
    QVERIFY(trace.at(0).at(0).toString().contains("tx->  00 78 10 00 10 A0 00 00 BE 7E "));
    QVERIFY(trace.last().at(0).toString().contains(" rx->  00 78 10 00 10 A0 00 A0 "));

    m_link->closePort();
    m_link->sendData(frame);
    delayMs(100);
    QCOMPARE(m_sim->receivedCount(), 1);
}

// A line kept as bytes shows, when it is made, the text the link's trace
// signal carries, and knows its length without being made.
void TestSerialBms::traceLines()
{
    const uint8_t bytes[] = {0x0A, 0x0B, 0xFF};
    const TraceLine sent(bytes, 3, true);
    const QString tx = sent.text();
    QVERIFY(QRegularExpression("^<font color=\"#00A000\">\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d tx->  0A 0B FF </font>$")
                .match(tx)
                .hasMatch());
    QCOMPARE(sent.length(), tx.size());
    const TraceLine received(bytes, 3, false);
    const QString rx = received.text();
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d rx->  0A 0B FF $").match(rx).hasMatch());
    QCOMPARE(received.length(), rx.size());
    QCOMPARE(TraceLine(rx).text(), rx);

    // Through the link: each frame written once as bytes and, while it is
    // heard, once as its text.
    QSignalSpy lines(m_link, &Serial_BMS::sig_trace);
    QSignalSpy texts(m_link, &Serial_BMS::sig_printfStr);
    QVERIFY(read160());
    QVERIFY(lines.count() >= 2);
    QCOMPARE(texts.count(), lines.count());
    for (int i = 0; i < lines.count(); ++i)
        QCOMPARE(lines.at(i).first().value<TraceLine>().text(), texts.at(i).first().toString());
}

void TestSerialBms::openPortReportsRate_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<int>("rate");
    for (const char *r : {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"})
        QTest::newRow(r) << QString(r) << QString(r).toInt();
    for (const QString &r : uBaudList)
        QTest::newRow(qPrintable("upgrade " + r)) << r << r.toInt();
    QTest::newRow("empty") << QString() << 9600;
    QTest::newRow("trailing blank") << QString("115200 ") << 9600;
    QTest::newRow("word") << QString("fast") << 9600;
    QTest::newRow("rate not in any list") << QString("300") << 9600;
}

void TestSerialBms::openPortReportsRate()
{
    QFETCH(QString, baud);
    QFETCH(int, rate);
    QCOMPARE(baudRateFromText(baud), rate);

    m_link->closePort();
    m_link->setPortSettings(m_sim->portName(), baud);
    QSignalSpy opened(m_link, &Serial_BMS::sig_portOpened);
    m_link->openPort();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toBool(), true);
    QCOMPARE(opened.at(0).at(2).toInt(), rate);
    QCOMPARE(int(m_link->port()->baudRate()), rate);
}

void TestSerialBms::setPortSettingsReopens()
{
    // Another port may have another adapter: the echo is learnt afresh.
    m_sim->setLineEcho(true);
    QVERIFY(read160());
    QVERIFY(m_link->lineEchoes());
    m_link->setPortSettings(m_sim->portName(), "115200");
    QVERIFY(m_link->lineEchoes());
    BmsSimulator other;
    QVERIFY(other.start());
    m_link->setPortSettings(other.portName(), "115200");
    QVERIFY(!m_link->lineEchoes());
    m_link->setPortSettings(m_sim->portName(), "115200");

    // Idle and open: reopened at once with the new rate.
    m_link->setPortSettings(m_sim->portName(), "9600");
    QVERIFY(m_link->port()->isOpen());
    QCOMPARE(int(m_link->port()->baudRate()), 9600);

    // A request runs: only the texts change.
    g_config.linkState = LINK_BUSY;
    m_link->setPortSettings(m_sim->portName(), "57600");
    QCOMPARE(int(m_link->port()->baudRate()), 9600);
    QCOMPARE(m_link->baudText(), QString("57600"));
    g_config.linkState = LINK_IDLE;

    // A port that cannot be opened is reported, not taken for open.
    m_link->closePort();
    m_link->setPortSettings("/dev/no-such-port", "9600");
    QSignalSpy opened(m_link, &Serial_BMS::sig_portOpened);
    m_link->openPort();
    QCOMPARE(opened.at(0).at(0).toBool(), false);
}

void TestSerialBms::lateReplySkipped_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QByteArray>("late");  // what the line brings before the reply
    QTest::addColumn<bool>("replyFollows");
    QTest::addColumn<bool>("answered");

    const QByteArray tag = QByteArray::fromHex("11") + DeviceProfile::current().writeTag;
    QTest::newRow("read: an earlier read's reply, then the reply")
        << int(ORDER_READ) << BmsSimulator::frame(0, ORDER_READ, 0x1800, 0x1900, QByteArray(4, 0x55)) << true << true;
    QTest::newRow("read: an earlier read's reply alone is no answer")
        << int(ORDER_READ) << BmsSimulator::frame(0, ORDER_READ, 0x1800, 0x1900, QByteArray(4, 0x55)) << false
        << false;
    QTest::newRow("write: an earlier write's reply, then the reply")
        << int(ORDER_WRITE) << BmsSimulator::frame(0, ORDER_WRITE, 0x1C00, 0x1C02, QByteArray()) << true << true;
    QTest::newRow("write: an earlier write's reply alone confirms nothing")
        << int(ORDER_WRITE) << BmsSimulator::frame(0, ORDER_WRITE, 0x1C00, 0x1C02, QByteArray()) << false << false;
}

// A reply names the start register of its request: the late reply to a request
// given up earlier (a poll the user's read took the bus from, a write-all write
// that timed out) never answers the next one; the wait goes on for the reply.
void TestSerialBms::lateReplySkipped()
{
    QFETCH(int, order);
    QFETCH(QByteArray, late);
    QFETCH(bool, replyFollows);
    QFETCH(bool, answered);

    const bool read = order == ORDER_READ;
    const QByteArray data = QByteArray::fromHex("11") + DeviceProfile::current().writeTag + QByteArray::fromHex("0102");
    const QByteArray reply = read ? BmsSimulator::frame(0, ORDER_READ, 0x1000, 0x10A0, m_block)
                                  : BmsSimulator::frame(0, ORDER_WRITE, 0x1800, 0x1802, QByteArray());
    // A read first tells what the line does with copies: the write goes out at once.
    if (!read) {
        QVERIFY(read160());
        m_sim->clearReceived();
    }
    m_sim->injectRawReply(replyFollows ? late + reply : late);
    QSignalSpy replies(m_link, &Serial_BMS::sig_isRead);
    const bool ok = read ? m_link->sendOrder_RQ(1, ORDER_READ, 0x1000, 0x10A0, 0, nullptr, 1, 300, 10)
                         : m_link->sendOrder_RQ(1, ORDER_WRITE, 0x1800, 0x1802, uint16_t(data.size()),
                                                reinterpret_cast<const uint8_t *>(data.constData()), 1, 300, 10);
    QCOMPARE(ok, answered);
    QCOMPARE(m_sim->receivedCount(), 1);
    QCOMPARE(replies.count(), answered ? 1 : 0);
    if (answered)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(m_link->rxBuffer()), reply.size()), reply);
}

void TestSerialBms::anotherUnitsLateReply_data()
{
    QTest::addColumn<int>("lateUnit");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    namespace Map = RegisterMap;
    const struct {
        const char *name;
        uint8_t order;
        RegisterBlock block;
    } blocks[] = {
        {"live", ORDER_READ, Map::live},         {"protection", ORDER_READ, Map::protection},
        {"pack", ORDER_READ, Map::pack},         {"capacity", ORDER_READ, Map::capacity},
        {"module", ORDER_READ, Map::module},     {"version", ORDER_READ, Map::version},
        {"debug", ORDER_READ, Map::debug},       {"master", ORDER_MASTER, Map::master},
        {"slave", ORDER_SLAVE, Map::slave},
    };
    for (int unit : {2, 17, 64}) {
        for (const auto &b : blocks) {
            QTest::addRow("%s of unit %d before unit 1's", b.name, unit)
                << unit << int(b.order) << int(b.block.start) << int(b.block.end);
        }
    }
}

// The reply of another unit, still coming when the next request went out, is
// followed at once by the right one: whatever false starts its bytes make,
// the right reply is taken on the first try.
void TestSerialBms::anotherUnitsLateReply()
{
    QFETCH(int, lateUnit);
    QFETCH(int, order);
    QFETCH(int, start);
    QFETCH(int, end);
    for (int unit : {1, lateUnit})
        SimDevice::install(*m_sim, unit);
    // What the other unit answers to the same request, spoilt by nothing.
    const auto request = [&](int unit) {
        return m_link->sendOrder_RQ(uint8_t(unit), uint8_t(order), uint16_t(start), uint16_t(end), 0, nullptr, 1,
                                    300, 10);
    };
    QVERIFY(request(lateUnit));
    const uint8_t *rx = m_link->rxBuffer();
    const QByteArray late(reinterpret_cast<const char *>(rx), get16be(rx + 6) + 10);
    QVERIFY(request(1));
    const QByteArray reply(reinterpret_cast<const char *>(rx), get16be(rx + 6) + 10);

    m_sim->clearReceived();
    m_sim->injectBeforeReply(late);
    QVERIFY(request(1));
    QCOMPARE(m_sim->receivedCount(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rx), reply.size()), reply);
}

// While the connection is on, requests leave the port open at the connection's
// settings; while it is off, each closes it at its end. Settings changed during
// a request take effect at the next one.
void TestSerialBms::portKeptOpenWhileConnected()
{
    m_link->closePort();
    m_link->openConnection();
    QVERIFY(m_link->port()->isOpen());
    QSignalSpy opened(m_link->port(), &QIODevice::aboutToClose);
    for (int i = 0; i < 3; ++i) {
        m_link->openForRequest();
        QVERIFY(nextRead160());
        m_link->releaseAfterRequest();
        QVERIFY(m_link->port()->isOpen());
    }
    QCOMPARE(opened.count(), 0);

    g_config.linkState = LINK_BUSY;
    m_link->setPortSettings(m_sim->portName(), "57600");
    g_config.linkState = LINK_IDLE;
    QCOMPARE(int(m_link->port()->baudRate()), 115200);
    m_link->openForRequest();
    QCOMPARE(int(m_link->port()->baudRate()), 57600);
    QVERIFY(nextRead160());
    // A request that changed the rate (a serial upgrade) leaves the connection's.
    m_link->closePort();
    openSerial(m_link->portNameText(), "230400", m_link->port());
    m_link->releaseAfterRequest();
    QCOMPARE(int(m_link->port()->baudRate()), 57600);

    m_link->closeConnection();
    QVERIFY(!m_link->port()->isOpen());
    m_link->openForRequest();
    QVERIFY(nextRead160());
    m_link->releaseAfterRequest();
    QVERIFY(!m_link->port()->isOpen());
}

// The simulator's terminal goes away: the port is closed and the loss told.
// A pseudo-terminal's number goes to the next program that asks for one, so
// the lost one is not opened again by its path. Another program's terminal
// planted there (at the lost one's number too, when it gets it) is not even
// opened: nothing is written to it, and it keeps its settings and every byte
// typed into it. Nor is a simulator started again there opened by itself.
// Switching the connection off and on opens what the path leads to then.
void TestSerialBms::lostTerminalNotOpenedAgain()
{
    QTemporaryDir dir;
    // Named as its folder: a lock file is named after the port's last part.
    const QString path = dir.filePath(QFileInfo(dir.path()).fileName());
    const QString lostTerminal = QFile::symLinkTarget(m_sim->portName());
    QVERIFY(QFile::link(m_sim->portName(), path));
    m_link->closePort();
    m_link->setPortSettings(path, "115200");
    m_link->openConnection();
    QVERIFY(m_link->port()->isOpen());
    QSignalSpy available(m_link, &Serial_BMS::sig_portAvailable);

    QFile::remove(path);
    m_sim->stop();
    QTRY_COMPARE(available.count(), 1);
    QCOMPARE(available.at(0).at(0).toBool(), false);
    QVERIFY(!m_link->port()->isOpen());

    std::vector<std::unique_ptr<OtherTerminal>> others;
    while (others.size() < 64 && (others.empty() || others.back()->path() != lostTerminal))
        others.push_back(std::make_unique<OtherTerminal>());
    OtherTerminal &planted = *others.back();
    QVERIFY(planted.isOpen());
    QVERIFY(QFile::link(planted.path(), path));
    const termios before = planted.settings();
    for (int i = 0; i < 3; ++i) {
        m_link->retryLostPort();
        m_link->openForRequest();
        QVERIFY(!read160());
    }
    QVERIFY(!m_link->port()->isOpen());
    QCOMPARE(available.count(), 1);
    QCOMPARE(planted.openedByOthers(), 0);
    QCOMPARE(planted.written(), QByteArray());
    QVERIFY(planted.keeps(before));
    QCOMPARE(planted.typedAndRead("typed by the user\n"), QByteArray("typed by the user\n"));

    QFile::remove(path);
    QVERIFY(m_sim->start());
    m_sim->addUnit(1);
    m_sim->setRegisters(1, 0x1000, m_block);
    QVERIFY(QFile::link(m_sim->portName(), path));
    m_link->retryLostPort();
    m_link->openForRequest();
    QVERIFY(!m_link->port()->isOpen());
    QCOMPARE(m_sim->receivedCount(), 0);

    m_link->closeConnection();
    m_link->openConnection();
    QVERIFY(m_link->port()->isOpen());
    QVERIFY(read160());
}

void TestSerialBms::readWatchAfterNothingToRead_data()
{
    QTest::addColumn<bool>("hidden");  // the port's watch for bytes cannot be found
    QTest::newRow("watch switched on again") << false;
    QTest::newRow("no watch found") << true;
}

// The port woken with nothing to read on a line that works (another reader
// took the bytes) stops watching for bytes. Its watch switched on again, the
// port goes on. Without one to be found, the port, left open, would never
// read: it is taken for lost, and the same terminal, still there, is opened
// again by the next try. Either way the next read is answered.
void TestSerialBms::readWatchAfterNothingToRead()
{
    QFETCH(bool, hidden);
    m_link->closePort();
    m_link->openConnection();
    QSignalSpy available(m_link, &Serial_BMS::sig_portAvailable);
    QVERIFY(wakeReadWatch(m_link->port(), EAGAIN, hidden));
    if (hidden) {
        QTRY_COMPARE(available.count(), 1);
        QCOMPARE(available.at(0).at(0).toBool(), false);
        QVERIFY(!m_link->port()->isOpen());
        m_link->retryLostPort();
        QCOMPARE(available.count(), 2);
        QCOMPARE(available.at(1).at(0).toBool(), true);
    }
    QVERIFY(m_link->port()->isOpen());
    QVERIFY(read160());
    QCOMPARE(available.count(), hidden ? 2 : 0);
}

void TestSerialBms::replyLongerThanItsTry_data()
{
    QTest::addColumn<int>("baud");
    QTest::newRow("1200: 170 bytes take 1.4 s") << 1200;
    QTest::newRow("2400: 170 bytes take 0.7 s") << 2400;
}

// A try of 300 ms, a reply that takes longer on the line: once its first
// bytes are in, the try waits for its end; the request goes out once.
void TestSerialBms::replyLongerThanItsTry()
{
    QFETCH(int, baud);
    twoWireLine(baud);
    QVERIFY(read160(2));
    QCOMPARE(m_sim->receivedCount(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(m_link->rxBuffer() + 8), 160), m_block);
}

void TestSerialBms::nothingSentOverAFrame_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<bool>("replyBegun");  // given up once its first bytes are in, or as soon as it went out
    QTest::addColumn<int>("lateMs");       // how late the unit begins its answer
    QTest::newRow("2400, reply about to begin") << 2400 << false << 0;
    QTest::newRow("2400, reply under way") << 2400 << true << 0;
    QTest::newRow("9600, reply under way") << 9600 << true << 0;
    // Given up before the unit began an answer it begins later than a
    // frame's wire time and 100 ms.
    QTest::newRow("1200, unit 150 ms late") << 1200 << false << 150;
    QTest::newRow("2400, unit 120 ms late") << 2400 << false << 120;
}

// A read of unit 2 is given up (a page took the bus over) while its reply is
// coming or still owed: the next request, to unit 1, goes out only once that
// reply has passed, and is answered at once.
void TestSerialBms::nothingSentOverAFrame()
{
    QFETCH(int, baud);
    QFETCH(bool, replyBegun);
    QFETCH(int, lateMs);
    SimDevice::install(*m_sim, 2);
    twoWireLine(baud);
    if (lateMs > 0)
        m_sim->injectFault(BmsSimulator::Fault::Slow, 1, lateMs);
    QMetaObject::Connection cut;
    const auto abort = [&cut] {
        QObject::disconnect(cut);
        g_config.linkState = LINK_ABORT;
    };
    cut = replyBegun ? connect(m_link->port(), &QSerialPort::readyRead, abort)
                     : connect(m_link, &Serial_BMS::sig_isSend, abort);
    g_config.linkState = LINK_BUSY;
    // The late unit's answer is short (its clock): it has passed long before
    // its try's time would be over.
    const uint16_t start = lateMs > 0 ? 0x2800 : 0x1800;
    const uint16_t end = lateMs > 0 ? 0x280C : 0x1900;
    QVERIFY(!m_link->sendOrder_RQ(2, ORDER_READ, start, end, 0, nullptr, 3, 1500, 50));
    g_config.linkState = LINK_BUSY;
    QVERIFY(nextRead160());
    g_config.linkState = LINK_IDLE;
    const QList<QByteArray> frames = m_sim->receivedFrames();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.last().left(2), QByteArray::fromHex("0078"));
    QCOMPARE(m_sim->framesOverReplies(), QList<QByteArray>());
}

void TestSerialBms::frameFollowsTheOwedAnswer_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("lateMs");  // how late the unit begins its answer
    for (int baud : {2400, 9600}) {
        for (int lateMs : {100, 300, 700})
            QTest::addRow("%d, %d ms late", baud, lateMs) << baud << lateMs;
    }
}

// A read of unit 2 given up as soon as it went out, its answer owed and
// begun late: the next frame goes out once that answer has passed, and does
// not wait for the end of the read's try (here 5 s, far beyond the answer).
void TestSerialBms::frameFollowsTheOwedAnswer()
{
    QFETCH(int, baud);
    QFETCH(int, lateMs);
    constexpr int kTryMs = 5000;
    SimDevice::install(*m_sim, 2);
    twoWireLine(baud);
    m_sim->injectFault(BmsSimulator::Fault::Slow, 1, lateMs);
    giveUpWhenSent();
    g_config.linkState = LINK_BUSY;
    QVERIFY(!m_link->sendOrder_RQ(2, ORDER_READ, 0x2800, 0x280C, 0, nullptr, 3, kTryMs, 50));
    g_config.linkState = LINK_BUSY;
    QVERIFY(nextRead160());
    g_config.linkState = LINK_IDLE;

    const QList<BmsSimulator::Clock::time_point> sent = m_sim->receivedTimes();
    QCOMPARE(sent.size(), 2);
    QVERIFY(m_sim->replyEnds().first() <= sent.at(1));
    QVERIFY2(sent.at(1) < sent.at(0) + std::chrono::milliseconds(kTryMs / 2),
             qPrintable(QString("the next frame went out %1 ms after the read")
                            .arg(std::chrono::duration_cast<std::chrono::milliseconds>(sent.at(1) - sent.at(0))
                                     .count())));
    QCOMPARE(m_sim->framesOverReplies(), QList<QByteArray>());
}

// A read of a silent unit given up as soon as it went out, its answer owed
// for the rest of its try (1.5 s); then the port is switched to another bus:
// its first frame goes out at once, as nothing is owed there.
void TestSerialBms::newLineOwesNothing()
{
    BmsSimulator other;
    QVERIFY(other.start());
    other.addUnit(1);
    other.setRegisters(1, 0x1000, m_block);
    m_link->openConnection();
    giveUpWhenSent();
    g_config.linkState = LINK_BUSY;
    QVERIFY(!m_link->sendOrder_RQ(5, ORDER_READ, 0x1000, 0x10A0, 0, nullptr, 3, 1500, 50));
    QTRY_COMPARE(m_sim->receivedCount(), 1);
    m_link->closeConnection();
    m_link->setPortSettings(other.portName(), "115200");
    m_link->openConnection();
    g_config.linkState = LINK_BUSY;
    QVERIFY(nextRead160());
    g_config.linkState = LINK_IDLE;

    QCOMPARE(other.receivedCount(), 1);
    QVERIFY2(other.receivedTimes().first() < m_sim->receivedTimes().first() + std::chrono::milliseconds(1000),
             "the first frame on the new bus waited for what the old one owed");
}

// Another master's frame is under way on the line as the port opens, its
// bytes 8 ms apart at 1200 baud: the first frame waits for it to pass, as the
// line is listened to for the gap (29 ms) from the opening before it goes out.
void TestSerialBms::firstFrameAfterOpeningListens()
{
    constexpr int kBaud = 1200;
    twoWireLine(kBaud);
    m_link->closePort();
    // 60 bytes: 500 ms on the line.
    m_sim->sendForeignFrame(BmsSimulator::frame(7, ORDER_READ, 0x1000, 0x1032, QByteArray(50, 0x55)));
    QDeadlineTimer deadline(5000);
    while (m_sim->replyEnds().isEmpty() && !deadline.hasExpired())
        std::this_thread::yield();
    QCOMPARE(m_sim->replyEnds().size(), 1);
    const BmsSimulator::Clock::time_point foreignEnd = m_sim->replyEnds().first();
    m_link->openPort();
    QVERIFY(nextRead160());
    QVERIFY(m_sim->receivedTimes().first() > foreignEnd);
    QCOMPARE(m_sim->framesOverReplies(), QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TestSerialBms)
#include "tst_serial_bms.moc"
