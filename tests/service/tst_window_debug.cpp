// The raw frame console: typed hex with and without CRC, frames reaching the
// simulator through the link in the worker thread, the auto-send interval,
// refusal while a request or an upgrade runs, over-long frames and the log bound.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "bmssim/simdevice.h"
#include "enginefixture.h"
#include "globalconfig.h"
#include "messageboxanswerer.h"
#include "serial_bms.h"
#include "checksum.h"
#include "task_bms.h"
#include "window_debug.h"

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
    void autoSendInterval();
    void refusedWhileBusy_data();
    void refusedWhileBusy();
    void autoSendPausesWhileBusy();
    void workerRefusesIntoARequest();
    void overLongFrame();
    void logKeepsItsBound();
    void logKeepsItsCharacterBound();
    void rxChunksJoinUntilFlushed();

private:
    QLineEdit *edit(const char *name) const { return console->findChild<QLineEdit *>(name); }
    QTextEdit *log() const { return console->findChild<QTextEdit *>("editDebugInfo"); }
    QList<QByteArray> framesStartingWith(const QByteArray &head) const;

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
    boxes.reset(new MessageBoxAnswerer);
    console.reset(new Window_Debug);
    console->refLanguage();
    // As the main window wires the console.
    Serial_BMS *serial = f->engine()->serial();
    connect(console.get(), &Window_Debug::sig_sendData, serial, &Serial_BMS::sendData);
    connect(serial, &Serial_BMS::sig_printfStr, console.get(), &Window_Debug::slot_addDebugInfo);
    connect(serial, &Serial_BMS::sig_sendRefused, console.get(), &Window_Debug::slot_sendRefused);
    f->run([serial] { serial->openPort(); });
}

void TestWindowDebug::cleanup()
{
    console.reset();
    f.reset();
    boxes.reset();
    g_config.f_upgradeWinOpen = 0;
    g_config.linkState = LINK_IDLE;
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

    // An interval of 0 is taken as the shortest one, not as back to back.
    QSignalSpy sent(console.get(), &Window_Debug::sig_sendData);
    edit("editAutoDelay")->setText("0");
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(true);
    QTest::qWait(500);
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(false);
    QVERIFY2(sent.count() <= 500 / Window_Debug::kMinAutoSendMs + 2, qPrintable(QString::number(sent.count())));
    QVERIFY(sent.count() >= 5);
}

void TestWindowDebug::refusedWhileBusy_data()
{
    QTest::addColumn<bool>("upgrade");
    QTest::newRow("request running") << false;
    QTest::newRow("upgrade window open") << true;
}

void TestWindowDebug::refusedWhileBusy()
{
    QFETCH(bool, upgrade);
    if (upgrade)
        g_config.f_upgradeWinOpen = 1;
    else
        g_config.linkState = LINK_BUSY;
    QSignalSpy sent(console.get(), &Window_Debug::sig_sendData);
    console->findChild<QPushButton *>("btnSend")->click();
    QCOMPARE(sent.count(), 0);
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().text, QString("请求或固件升级正在进行，帧未发送"));
    g_config.f_upgradeWinOpen = 0;
    g_config.linkState = LINK_IDLE;
    console->findChild<QPushButton *>("btnSend")->click();
    QCOMPARE(sent.count(), 1);
}

void TestWindowDebug::autoSendPausesWhileBusy()
{
    QSignalSpy sent(console.get(), &Window_Debug::sig_sendData);
    g_config.f_upgradeWinOpen = 1;
    edit("editAutoDelay")->setText("30");
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(true);
    QTest::qWait(200);
    QCOMPARE(sent.count(), 0);
    QVERIFY(boxes->boxes.isEmpty());  // told in the log, not box after box
    QCOMPARE(log()->toPlainText().count("自动发送暂停"), 1);
    g_config.f_upgradeWinOpen = 0;
    QTRY_VERIFY(sent.count() > 0);
    QVERIFY(log()->toPlainText().contains("自动发送继续"));
    console->findChild<QCheckBox *>("checkAutoSend")->setChecked(false);
}

void TestWindowDebug::workerRefusesIntoARequest()
{
    // A request that started after the console looked: the link itself refuses.
    Serial_BMS *serial = f->engine()->serial();
    QSignalSpy refused(serial, &Serial_BMS::sig_sendRefused);
    QSignalSpy written(serial, &Serial_BMS::sig_isSend);
    const QByteArray frame = QByteArray::fromHex("0144");
    f->run([serial, frame] {
        g_config.linkState = LINK_BUSY;
        serial->sendData(frame);
        g_config.linkState = LINK_IDLE;
    });
    QCOMPARE(refused.count(), 1);
    QCOMPARE(written.count(), 0);
    QTRY_VERIFY(log()->toPlainText().contains("请求或固件升级正在进行，帧未发送"));
}

void TestWindowDebug::overLongFrame()
{
    QSignalSpy sent(console.get(), &Window_Debug::sig_sendData);
    // 8 header bytes + data + 2 CRC bytes.
    edit("editData")->setText(QString("AA ").repeated(Window_Debug::kMaxFrame - 10));
    console->findChild<QPushButton *>("btnSend")->click();
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().toByteArray().size(), Window_Debug::kMaxFrame);

    edit("editData")->setText(QString("AA ").repeated(Window_Debug::kMaxFrame - 9));
    console->findChild<QPushButton *>("btnSend")->click();
    QCOMPARE(sent.count(), 1);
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

void TestWindowDebug::rxChunksJoinUntilFlushed()
{
    edit("editTimeout")->setText("-1");  // no flush until an interval is typed
    console->slot_addDebugInfo("10:00:00:001 rx->  01 78 ");
    console->slot_addDebugInfo("10:00:00:005 rx->  18 00 ");
    QTest::qWait(50);
    QVERIFY(!log()->toPlainText().contains("rx->"));
    edit("editTimeout")->setText("20");
    QTRY_VERIFY(log()->toPlainText().contains("10:00:00:001 rx-> 01 78 18 00"));
    QVERIFY(!log()->toPlainText().contains("10:00:00:005"));
}

QTEST_MAIN(TestWindowDebug)
#include "tst_window_debug.moc"
