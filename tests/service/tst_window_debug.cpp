// The raw frame console: typed hex with and without CRC, frames reaching the
// simulator through the link in the worker thread with the connection on and
// off, the auto-send interval, frames waiting for a running request, what
// cannot go out told in the log, over-long frames, the bounds of the log and of
// what waits for it, and the traffic kept while the console is closed.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "core/checksum.h"
#include "core/globalconfig.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "service/window_debug.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/simdevice.h"

class TestWindowDebug : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void defaultFrame();
    void typedHex_data();
    void typedHex();
    void sentFrameReachesTheBus();
    void sendsBetweenRequests_data();
    void sendsBetweenRequests();
    void autoSendInterval();
    void waitsForARunningRequest();
    void toldWhenItCannotGoOut_data();
    void toldWhenItCannotGoOut();
    void autoSendPausesAndContinues_data();
    void autoSendPausesAndContinues();
    void workerRefusesIntoARequest();
    void overLongFrame();
    void logKeepsItsBound();
    void logKeepsItsCharacterBound();
    void rxChunksJoinUntilFlushed();
    void oneLinePerReceivedFrame();
    void waitingRxKeepsTheLogsBounds();
    void closedConsoleKeepsTheTraffic();
    void closedConsoleKeepsTheLogsBounds();
    void closedConsoleKeepsTheLinksFramesAsTheyCame();

private:
    QLineEdit *edit(const char *name) const { return console->findChild<QLineEdit *>(name); }
    QTextEdit *log() const { return console->findChild<QTextEdit *>("editDebugInfo"); }
    QList<QByteArray> framesStartingWith(const QByteArray &head) const;
    // The log's lines without their markup and blank lines.
    QStringList shownLines() const;
    void click(const char *name) { console->findChild<QPushButton *>(name)->click(); }
    // The frame the console sends with its default fields.
    static QByteArray defaultBytes() { return QByteArray::fromHex("014400" "00ffff00" "0085e7"); }
    int activeTimers() const;
    // What keeps a frame from going out ("busy", "upgrade", "closed"), and its end.
    void blockFrames(const QString &reason);
    void unblockFrames();

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_Debug> console;
    std::unique_ptr<MessageBoxAnswerer> boxes;
};

void TestWindowDebug::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::install(f->sim, 2);
    g_config.f_upgradeWinOpen = 0;
    g_config.curAddr = 2;
    boxes.reset(new MessageBoxAnswerer);
    console.reset(new Window_Debug);
    console->refLanguage();
    // As the main window wires the console.
    Serial_BMS *serial = f->engine()->serial();
    connect(console.get(), &Window_Debug::sig_sendData, serial, &Serial_BMS::sendData);
    connect(serial, &Serial_BMS::sig_trace, console.get(), &Window_Debug::slot_trace);
    connect(serial, &Serial_BMS::sig_frameEnded, console.get(), &Window_Debug::slot_frameReceived);
    connect(serial, &Serial_BMS::sig_sendResult, console.get(), &Window_Debug::slot_sendResult);
    f->run([serial] { serial->openPort(); });
    console->show();
}

void TestWindowDebug::cleanup()
{
    console.reset();
    f.reset();
    boxes.reset();
    g_config.f_upgradeWinOpen = 0;
    g_config.linkState = LINK_IDLE;
}

void TestWindowDebug::blockFrames(const QString &reason)
{
    Serial_BMS *serial = f->engine()->serial();
    if (reason == "busy")
        g_config.linkState = LINK_BUSY;
    if (reason == "upgrade")
        g_config.f_upgradeWinOpen = 1;
    if (reason == "closed")
        f->run([serial] { serial->closePort(); });
}

void TestWindowDebug::unblockFrames()
{
    Serial_BMS *serial = f->engine()->serial();
    g_config.linkState = LINK_IDLE;
    g_config.f_upgradeWinOpen = 0;
    f->run([serial] { serial->openPort(); });
}

int TestWindowDebug::activeTimers() const
{
    int active = 0;
    for (const QTimer *timer : console->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        active += timer->isActive();
    return active;
}

QList<QByteArray> TestWindowDebug::framesStartingWith(const QByteArray &head) const
{
    QList<QByteArray> found;
    for (const QByteArray &frame : f->sim.receivedFrames()) {
        if (frame.startsWith(head))
            found << frame;
    }
    return found;
}

QStringList TestWindowDebug::shownLines() const
{
    QStringList shown = log()->toPlainText().split('\n', Qt::SkipEmptyParts);
    for (QString &line : shown)
        line = line.simplified();
    return shown;
}

void TestWindowDebug::defaultFrame()
{
    QCOMPARE(edit("editTimeout")->text(), QString("100"));
    QCOMPARE(edit("editAutoDelay")->text(), QString("1000"));
    QCOMPARE(edit("editCrc")->text(), QString("85 E7"));
    QCOMPARE(edit("editSend")->text(), QString("01 44 00 00 FF FF 00 00 85 E7 "));
    // A changed default comes back with the language; the data field stays.
    edit("editFunCode")->setText("78");
    edit("editData")->setText("AA");
    console->refLanguage();
    QCOMPARE(edit("editFunCode")->text(), QString("44"));
    QCOMPARE(edit("editData")->text(), QString("AA"));
}

void TestWindowDebug::typedHex_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("frame");  // without its CRC

    const QString head = "01 44 00 00 FF FF 00 00 ";
    QTest::newRow("two blanks") << "1  2" << head + "01 02 ";
    QTest::newRow("lower case") << "ab" << head + "AB ";
    QTest::newRow("prefix and comma skipped") << "0x10 1,2 7" << head + "07 ";
    QTest::newRow("last two digits") << "123" << head + "23 ";
    QTest::newRow("blank at the ends") << " 5 " << head + "05 ";
}

void TestWindowDebug::typedHex()
{
    QFETCH(QString, data);
    QFETCH(QString, frame);

    edit("editData")->setText(data);
    const QByteArray bytes = QByteArray::fromHex(frame.toLatin1());
    const uint16_t crc = dataCheck_Crc16_Modebus(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    const QString crcText = QString("%1 %2").arg(crc & 0xFF, 2, 16, QChar('0')).arg(crc >> 8, 2, 16, QChar('0')).toUpper();
    QCOMPARE(edit("editCrc")->text(), crcText);
    QCOMPARE(edit("editSend")->text(), frame + crcText + " ");

    // All fields empty: no bytes, the CRC of nothing.
    for (const char *name : {"editAddr", "editFunCode", "editStartAddr", "editEndAddr", "editLen", "editData"})
        edit(name)->clear();
    QCOMPARE(edit("editCrc")->text(), QString("FF FF"));
}

void TestWindowDebug::sentFrameReachesTheBus()
{
    // A read of unit 2's protection block, typed by hand without its CRC.
    edit("editAddr")->setText("01");
    edit("editFunCode")->setText("78");
    edit("editStartAddr")->setText("18 00");
    edit("editEndAddr")->setText("18 10");
    edit("editLen")->setText("00 00");
    QSignalSpy sent(console.get(), &Window_Debug::sig_sendData);
    console->findChild<QPushButton *>("btnSend")->click();
    QCOMPARE(sent.count(), 1);
    const QByteArray frame = sent.first().first().toByteArray();
    QCOMPARE(frame.left(8).toHex(' '), QByteArray("01 78 18 00 18 10 00 00"));
    QTRY_COMPARE(framesStartingWith(frame).size(), 1);
    QCOMPARE(framesStartingWith(frame).first(), frame);
    // Its trace and the unit's reply in the log.
    // Rich text shows the blanks after the marker as one.
    QTRY_VERIFY(log()->toPlainText().contains("tx-> 01 78 18 00 18 10 00 00"));
    QTRY_VERIFY(log()->toPlainText().contains("rx-> 01 78 18 00 18 10 00 10"));
}

void TestWindowDebug::sendsBetweenRequests_data()
{
    QTest::addColumn<bool>("connection");
    QTest::newRow("connection on") << true;
    QTest::newRow("connection off, the console opened the port") << false;
}

// With the connection on, the port stays open between requests and every
// frame goes out; with it off, the console's own opening holds until a request
// ends, after which a frame is told not to have gone out.
void TestWindowDebug::sendsBetweenRequests()
{
    QFETCH(bool, connection);
    Serial_BMS *serial = f->engine()->serial();
    if (connection)
        f->run([serial] { serial->openConnection(); });
    Task_Bms *engine = f->engine();
    QSignalSpy results(serial, &Serial_BMS::sig_sendResult);
    // A frame offered while the line still carries a reply waits its turn.
    const auto sent = [&results] {
        int done = 0;
        for (const QList<QVariant> &result : results)
            done += result.first().toInt() == Serial_BMS::SendDone;
        return done;
    };
    for (int i = 1; i <= 5; ++i) {
        if (connection || i == 1) {
            click("btnSend");
            QTRY_COMPARE(sent(), i);
            QCOMPARE(results.last().first().toInt(), int(Serial_BMS::SendDone));
        }
        f->run([engine] { engine->task_getBasicData(); });
    }
    QCOMPARE(framesStartingWith(defaultBytes()).size(), connection ? 5 : 1);
    QVERIFY(!log()->toPlainText().contains("未发送"));

    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(true);
    edit("editAutoDelay")->setText("30");
    if (connection) {
        QTRY_VERIFY(framesStartingWith(defaultBytes()).size() >= 8);
    } else {
        QTRY_VERIFY(log()->toPlainText().contains("自动发送暂停：串口未打开"));
        QCOMPARE(framesStartingWith(defaultBytes()).size(), 1);
    }
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(false);
    QCOMPARE(boxes->boxes.size(), 0);
}

void TestWindowDebug::autoSendInterval()
{
    edit("editStartAddr")->setText("12 34");
    edit("editAutoDelay")->setText("50");
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(true);
    const QByteArray head = QByteArray::fromHex("01441234ffff0000");
    QTRY_VERIFY_WITH_TIMEOUT(framesStartingWith(head).size() >= 5, 3000);
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(false);
    QTest::qWait(150);
    const int stopped = framesStartingWith(head).size();
    QTest::qWait(300);
    QCOMPARE(framesStartingWith(head).size(), stopped);

    // An interval of 0 is taken as the shortest one, not as back to back:
    // no more frames than that interval allows in the time it ran.
    QSignalSpy sent(console.get(), &Window_Debug::sig_sendData);
    edit("editAutoDelay")->setText("0");
    QElapsedTimer running;
    running.start();
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(sent.count() >= 5, 5000);
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(false);
    const qint64 ranMs = running.elapsed();
    QVERIFY2(sent.count() <= ranMs / Window_Debug::kMinAutoSendMs + 2,
             qPrintable(QString("%1 frames in %2 ms").arg(sent.count()).arg(ranMs)));
    QVERIFY(sent.count() >= 5);
}

// A frame clicked while a request waits for its reply goes out once the
// request has ended, after the request's own frames.
void TestWindowDebug::waitsForARunningRequest()
{
    Serial_BMS *serial = f->engine()->serial();
    f->run([serial] { serial->openConnection(); });
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, 300);
    Task_Bms *engine = f->engine();
    f->post([engine] { engine->task_getBmsProArgData(); });
    QTRY_COMPARE(int(g_config.linkState), int(LINK_BUSY));
    click("btnSend");
    QTRY_COMPARE(framesStartingWith(defaultBytes()).size(), 1);
    QCOMPARE(f->sim.receivedFrames().size(), 2);
    QCOMPARE(f->sim.receivedFrames().last(), defaultBytes());
    QVERIFY(f->events().contains("sig_setBmsProArgData()"));
    QVERIFY(!log()->toPlainText().contains("未发送"));
}

void TestWindowDebug::toldWhenItCannotGoOut_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("told");
    QTest::newRow("a request holds the bus") << "busy" << "请求或固件升级正在进行，帧未发送";
    QTest::newRow("upgrade window open") << "upgrade" << "请求或固件升级正在进行，帧未发送";
    QTest::newRow("port closed") << "closed" << "串口未打开，帧未发送";
}

// Nothing the user sends is dropped in silence: the log says why, no box
// stops the user; the next frame goes out once the cause is gone.
void TestWindowDebug::toldWhenItCannotGoOut()
{
    QFETCH(QString, reason);
    QFETCH(QString, told);
    blockFrames(reason);
    click("btnSend");
    QTRY_VERIFY_WITH_TIMEOUT(log()->toPlainText().contains(told), 5000);
    QCOMPARE(log()->toPlainText().count(told), 1);
    QVERIFY(boxes->boxes.isEmpty());
    QVERIFY(framesStartingWith(defaultBytes()).isEmpty());

    unblockFrames();
    click("btnSend");
    QTRY_COMPARE(framesStartingWith(defaultBytes()).size(), 1);
    QCOMPARE(log()->toPlainText().count(told), 1);
}

void TestWindowDebug::autoSendPausesAndContinues_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("told");
    QTest::newRow("upgrade window open") << "upgrade" << "自动发送暂停：请求或固件升级正在进行";
    QTest::newRow("port closed") << "closed" << "自动发送暂停：串口未打开";
}

// Auto-send says once that it is paused and why, and that it continues only
// when a frame has gone out again.
void TestWindowDebug::autoSendPausesAndContinues()
{
    QFETCH(QString, reason);
    QFETCH(QString, told);
    blockFrames(reason);
    edit("editAutoDelay")->setText("30");
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(true);
    QTRY_VERIFY(log()->toPlainText().contains(told));
    QTest::qWait(200);
    QVERIFY(boxes->boxes.isEmpty());
    QCOMPARE(log()->toPlainText().count("自动发送暂停"), 1);
    QVERIFY(!log()->toPlainText().contains("自动发送继续"));
    QVERIFY(framesStartingWith(defaultBytes()).isEmpty());

    unblockFrames();
    QTRY_VERIFY(log()->toPlainText().contains("自动发送继续"));
    // Written, the frame reaches the unit a moment later.
    QTRY_VERIFY(!framesStartingWith(defaultBytes()).isEmpty());
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(false);
}

void TestWindowDebug::workerRefusesIntoARequest()
{
    // A request that started after the console sent: the link itself refuses.
    Serial_BMS *serial = f->engine()->serial();
    QSignalSpy results(serial, &Serial_BMS::sig_sendResult);
    QSignalSpy written(serial, &Serial_BMS::sig_isSend);
    const QByteArray frame = QByteArray::fromHex("0144");
    f->run([serial, frame] {
        g_config.linkState = LINK_BUSY;
        serial->sendData(frame);
        g_config.linkState = LINK_IDLE;
    });
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.first().first().toInt(), int(Serial_BMS::SendBusy));
    QCOMPARE(written.count(), 0);
}

void TestWindowDebug::overLongFrame()
{
    QSignalSpy sent(console.get(), &Window_Debug::sig_sendData);
    // 8 header bytes + data + 2 CRC bytes.
    edit("editData")->setText(QString("AA ").repeated(Window_Debug::kMaxFrame - 10));
    console->findChild<QPushButton *>("btnSend")->click();
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().toByteArray().size(), Window_Debug::kMaxFrame);

    // The box's own event loop may let the first frame go out again on its
    // retry (the line is listened to just after opening); the long one never.
    edit("editData")->setText(QString("AA ").repeated(Window_Debug::kMaxFrame - 9));
    console->findChild<QPushButton *>("btnSend")->click();
    for (const QList<QVariant> &frame : qAsConst(sent))
        QCOMPARE(frame.first().toByteArray(), sent.first().first().toByteArray());
    QCOMPARE(boxes->boxes.size(), 1);
    QVERIFY(boxes->boxes.first().text.contains(QString::number(Window_Debug::kMaxFrame + 1)));
    // The preview still lists every byte.
    QCOMPARE(edit("editSend")->text().size(), (Window_Debug::kMaxFrame + 1) * 3);
}

void TestWindowDebug::logKeepsItsBound()
{
    const int lines = Window_Debug::kLogLines * 2;
    for (int i = 0; i < lines; ++i)
        console->slot_addDebugInfo(QString("<font color=\"#00A000\">00:00:00:000 tx->  %1 </font>").arg(i));
    QTextDocument *doc = log()->document();
    QVERIFY(doc->blockCount() <= Window_Debug::kLogLines + Window_Debug::kLogTrimLines);
    QVERIFY(doc->blockCount() >= Window_Debug::kLogLines);
    const QStringList shown = log()->toPlainText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(shown.last().simplified(), QString("00:00:00:000 tx-> %1").arg(lines - 1));
    QVERIFY(shown.first().simplified() != "00:00:00:000 tx-> 0");
}

// Lines of the longest frame reach the character bound long before the line
// bound; the newest line stays whole.
void TestWindowDebug::logKeepsItsCharacterBound()
{
    const QString bytes = QString("AA ").repeated(Window_Debug::kMaxFrame);
    const int lines = 2 * Window_Debug::kLogChars / bytes.size();
    for (int i = 0; i < lines; ++i)
        console->slot_addDebugInfo(QString("<font color=\"#00A000\">00:00:00:000 tx->  %1 %2</font>").arg(i).arg(bytes));
    QTextDocument *doc = log()->document();
    QVERIFY(doc->characterCount() <= Window_Debug::kLogChars + Window_Debug::kLogTrimChars);
    QVERIFY(doc->characterCount() >= Window_Debug::kLogChars - 2 * bytes.size());
    const QStringList shown = log()->toPlainText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(shown.last().simplified(), QString("00:00:00:000 tx-> %1 %2").arg(lines - 1).arg(bytes.trimmed()));
    // Whole lines go: the oldest shown is a whole line too.
    QVERIFY(shown.first().simplified().endsWith(bytes.trimmed()));
    QVERIFY(shown.first().startsWith("00:00:00:000 tx->"));
}

// The chunks of a frame join one line; a frame sent after them waits behind
// them while the flush is held.
void TestWindowDebug::rxChunksJoinUntilFlushed()
{
    edit("editTimeout")->setText("-1");  // no flush until an interval is typed
    console->slot_addDebugInfo("10:00:00:001 rx->  01 78 ");
    console->slot_addDebugInfo("10:00:00:005 rx->  18 00 ");
    console->slot_frameReceived();
    console->slot_addDebugInfo("10:00:00:007 rx->  02 78 ");
    console->slot_addDebugInfo("<font color=\"#00A000\">10:00:00:009 tx->  01 79 </font>");
    QTest::qWait(50);
    QVERIFY(!log()->toPlainText().contains("->"));
    edit("editTimeout")->setText("20");
    QTRY_VERIFY(log()->toPlainText().contains("rx->"));
    QCOMPARE(shownLines(), (QStringList{"10:00:00:001 rx-> 01 78 18 00", "10:00:00:007 rx-> 02 78",
                                        "10:00:00:009 tx-> 01 79"}));
    // Nothing left to flush: no timer runs.
    QTRY_COMPARE(activeTimers(), 0);
}

// Through the link: a reply that comes in chunks shows on one line, two
// replies in one write on two, whoever asked, and no received line shows
// after a frame sent later.
void TestWindowDebug::oneLinePerReceivedFrame()
{
    Serial_BMS *serial = f->engine()->serial();
    f->run([serial] { serial->openConnection(); });
    edit("editTimeout")->setText("1000");  // longer than the whole exchange
    log()->clear();
    Task_Bms *engine = f->engine();
    f->sim.injectFault(BmsSimulator::Fault::SplitChunks, 1, 3);
    f->run([engine] { engine->task_getBmsVersionData(); });
    f->sim.injectFault(BmsSimulator::Fault::TwoReplies, 1);
    f->run([engine] { engine->task_getBmsTimeData(); });
    // And two to a frame of the console, which no request waits for.
    f->sim.injectFault(BmsSimulator::Fault::TwoReplies, 1);
    click("btnSend");
    QTRY_COMPARE_WITH_TIMEOUT(shownLines().size(), 8, 5000);

    const QStringList shown = shownLines();
    QStringList directions;
    for (const QString &line : shown)
        directions << line.mid(13, 2);
    QCOMPARE(directions, (QStringList{"tx", "rx", "tx", "rx", "rx", "tx", "rx", "rx"}));
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY2(shown[i - 1].left(12) <= shown[i].left(12), qPrintable(shown.join('\n')));
    // Each received line is one whole frame: its header, data and CRC.
    for (const QString &line : shown.filter(" rx-> ")) {
        const QByteArray frame = QByteArray::fromHex(line.mid(18).toLatin1());
        QVERIFY2(frame.size() >= 10, qPrintable(line));
        const int dataLength = (uint8_t(frame[6]) << 8) | uint8_t(frame[7]);
        QCOMPARE(frame.size(), 10 + dataLength);
    }
    QCOMPARE(shown[3].mid(18), shown[4].mid(18));
}

// Received text waiting for a flush that does not come keeps the log's
// bounds; the flush then lays out lines no longer than a long reply, the
// newest bytes last.
void TestWindowDebug::waitingRxKeepsTheLogsBounds()
{
    edit("editTimeout")->setText("-1");
    const QString reply = QString("AB ").repeated(186);
    const int polls = 40000;
    for (int i = 0; i < polls; ++i)
        console->slot_addDebugInfo(QString("10:00:00:000 rx->  %1%2 ").arg(reply).arg(i, 5, 10, QChar('0')));
    edit("editTimeout")->setText("10");
    QTRY_VERIFY(log()->toPlainText().contains("rx->"));
    QTextDocument *doc = log()->document();
    QVERIFY(doc->characterCount() <= Window_Debug::kLogChars + Window_Debug::kLogTrimChars);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        QVERIFY(b.length() <= Window_Debug::kMaxRxLineChars + 3 * 200);
    QVERIFY(log()->toPlainText().trimmed().endsWith(QString::number(polls - 1)));
}

// Closed, the console lays nothing out and runs no timer; opened, it shows
// the traffic of that time in order, the received chunks of a frame on one
// line.
void TestWindowDebug::closedConsoleKeepsTheTraffic()
{
    console->hide();
    log()->clear();
    console->slot_addDebugInfo("<font color=\"#00A000\">10:00:00:000 tx->  01 78 </font>");
    console->slot_addDebugInfo("10:00:00:010 rx->  01 78 ");
    console->slot_addDebugInfo("10:00:00:012 rx->  18 00 ");
    console->slot_frameReceived();
    console->slot_addDebugInfo("10:00:00:015 rx->  AA ");
    console->slot_addDebugInfo("<font color=\"#00A000\">10:00:01:000 tx->  01 79 </font>");
    console->slot_addDebugInfo("10:00:01:010 rx->  01 79 ");
    QTest::qWait(150);
    QCOMPARE(log()->document()->characterCount(), 1);
    QCOMPARE(activeTimers(), 0);

    // A frame that cannot go out is told after the traffic before it.
    f->run([this] { f->engine()->serial()->closePort(); });
    click("btnSend");
    QTRY_VERIFY(log()->toPlainText().contains("串口未打开"));
    console->show();
    QCOMPARE(shownLines(), (QStringList{"10:00:00:000 tx-> 01 78", "10:00:00:010 rx-> 01 78 18 00",
                                        "10:00:00:015 rx-> AA", "10:00:01:000 tx-> 01 79", "10:00:01:010 rx-> 01 79",
                                        "串口未打开，帧未发送"}));
    QTRY_COMPARE(activeTimers(), 0);
}

void TestWindowDebug::closedConsoleKeepsTheLogsBounds()
{
    console->hide();
    const int frames = Window_Debug::kLogLines * 2;
    for (int i = 0; i < frames; ++i)
        console->slot_addDebugInfo(QString("<font color=\"#00A000\">00:00:00:000 tx->  %1 </font>").arg(i));
    console->show();
    QTextDocument *doc = log()->document();
    QVERIFY(doc->blockCount() <= Window_Debug::kLogLines + Window_Debug::kLogTrimLines);
    const QStringList shown = log()->toPlainText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(shown.last().simplified(), QString("00:00:00:000 tx-> %1").arg(frames - 1));
    QVERIFY(shown.size() >= Window_Debug::kLogLines / 2 - 1);
}

// Frames the link traced while the console was closed show, when it is
// opened, with the time they went and came, one line each.
void TestWindowDebug::closedConsoleKeepsTheLinksFramesAsTheyCame()
{
    console->hide();
    log()->clear();
    Task_Bms *engine = f->engine();
    // The times the link traced the frames at, as this thread hears of them.
    QStringList traced;
    QObject receiver;
    connect(engine->serial(), &Serial_BMS::sig_trace, &receiver,
            [&traced](const TraceLine &line) {
                traced << QRegularExpression("\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d").match(line.text()).captured();
            });
    f->run([engine] { engine->task_getBmsVersionData(); });
    QTRY_COMPARE(traced.size(), 2);
    // Opened once the clock has gone past them: a line stamped when shown
    // would show another time.
    const QTime last = QTime::fromString(traced.last(), "hh:mm:ss:zzz");
    QVERIFY(last.isValid());
    QTRY_VERIFY(last.msecsTo(QTime::currentTime()) > 0);
    QCOMPARE(log()->document()->characterCount(), 1);
    console->show();
    QTRY_COMPARE(shownLines().size(), 2);
    const QStringList shown = shownLines();
    QCOMPARE(shown[0].mid(13, 2), QString("tx"));
    QCOMPARE(shown[1].mid(13, 2), QString("rx"));
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(shown[i].left(12), traced[i]);
    QVERIFY(shown[0].mid(18).startsWith("01 78 "));
    QVERIFY(shown[1].mid(18).startsWith("01 78 "));
}

QTEST_MAIN(TestWindowDebug)
#include "tst_window_debug.moc"
