// The inverter protocol box on the real-time page's form, wired to the request
// engine working a simulated unit, as the main window wires the page.
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QInputDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "core/accessstore.h"
#include "core/globalconfig.h"
#include "mainwindow/writerelay.h"
#include "monitor/protocolbox.h"
#include "protocol/bms_records.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/simdevice.h"
#include "ui_window_basicinfo.h"

namespace {

// Accepted as long as the access file names no other protocol password; passwordFromAccessFile
// shows it refused once the file does.
const char password[] = "514207";
// A protocol number fills one register, two bytes with the high byte first: 0007 stored here is
// item 7 of the CAN list.
const int canRegister = 0x1C76;
const int rs485Register = 0x1C7E;
// The fixture records a signal as its name with the arguments in brackets. A set counts as
// finished once this text is among its events.
const QString writeDone = "sig_showInfomation(设置成功)";

// Answers the password prompt as a user would: types `answer` and presses OK,
// or cancels when `cancel` is set; keeps what the prompt showed.
class PasswordAnswerer : public QObject
{
public:
    // Must exist before setCan() or setRs485() is called. Those block in the prompt's own event
    // loop, and only a timer that is already running can fire there and answer it.
    PasswordAnswerer(const QString &answer, bool cancel)
        : answer(answer), cancel(cancel)
    {
        connect(&timer, &QTimer::timeout, this, &PasswordAnswerer::answerOpenPrompt);
        timer.start(10);
    }

    // Counts prompts, not timer ticks: a tick that finds no visible prompt returns early, and an
    // answered prompt is closed. It stays 0 when the box asks nothing.
    int prompts = 0;
    QString title;
    QString label;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString initialText;

private:
    void answerOpenPrompt()
    {
        // An error message box is modal too. The cast gives null for it, so this class leaves it
        // to MessageBoxAnswerer.
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++prompts;
        // What the prompt shows is kept before it is answered, because setTextValue() below would
        // overwrite the initial text.
        title = dialog->windowTitle();
        label = dialog->labelText();
        echo = dialog->textEchoMode();
        initialText = dialog->textValue();
        if (cancel) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(answer);
        dialog->accept();
    }

    QString answer;
    bool cancel;
    QTimer timer;
};

// A live reply with all other fields zero. The tests use 0xA55A as the mark with which showLive()
// takes the two numbers; with 0xFFFF it ignores them.
BmsBasicInfo liveReply(uint16_t mark, uint16_t can, uint16_t rs485)
{
    BmsBasicInfo info = {};
    info.extMark = mark;
    info.canDeal = can;
    info.rs485Deal = rs485;
    return info;
}

// Unlike a live reply, stored data needs no mark: showStored() takes both numbers as they are.
BmsPackArgData storedPack(uint16_t can, uint16_t rs485)
{
    BmsPackArgData pack = {};
    pack.dealType = can;
    pack.deal485Type = rs485;
    return pack;
}

// The user picks an item with the keyboard, which is how the combo box tells
// a choice of the user from one made by the program.
void pick(QComboBox *combo, int index)
{
    // Home gives a known start from any selection, also from none. Index 3 is then Home to item 0
    // and three times Down.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    // A failed compare leaves only this helper; the calling test is marked as failed but runs on.
    QCOMPARE(combo->currentIndex(), index);
}

} // namespace

class TestProtocolBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithoutSelection();
    void readShowsWhatTheUnitHolds();
    void set_data();
    void set();
    void passwordFromAccessFile();
    void busyBusSendsNothingAndKeepsSelection();
    void noSelectionSendsNothing_data();
    void noSelectionSendsNothing();
    void liveRefreshKeepsUnsentSelection();
    void setAndReadEndUnsentSelection();
    void storedValuesShownAndOutOfRangeCleared();

private:
    void wireToEngine();
    // Lets every request already emitted reach the unit.
    void settleWorker() { f->run([] {}); }

    // init() builds these members anew for every test and every data row, so no selection or
    // register value carries over from one case to the next.
    std::unique_ptr<QTemporaryDir> dir;
    QString oldCwd;
    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<QWidget> page;
    // Holds plain pointers to children of the page, so they are valid only from setupUi() in
    // init() until cleanup() deletes the page.
    Ui_Window_BasicInfo ui;
    std::unique_ptr<ProtocolBox> box;
};

// The working directory moves into the temporary folder before the fixture starts, so whatever is
// opened by a relative path from then on stays out of the directory the test was started in.
void TestProtocolBox::init()
{
    oldCwd = QDir::currentPath();
    dir.reset(new QTemporaryDir);
    QDir::setCurrent(dir->path());
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    // The one simulated unit has address 1, which is why the register checks below all name unit
    // 1.
    SimDevice::install(f->sim, 1);
    // The start-up scan is armed by default; only the cases about it arm it.
    g_config.f_firstOpenPoll = 0;
    page.reset(new QWidget);
    ui.setupUi(page.get());
    // The widgets are told apart by position alone: RS485 before CAN for the combo boxes and for
    // the set buttons, then the read button. Swapped combo boxes would still compile.
    box.reset(new ProtocolBox({page.get(), ui.com485DealConfig, ui.comDealConfig, ui.btnSet485DealConfig,
                               ui.btnSetDealConfig, ui.btnGetDealCfg}));
}

void TestProtocolBox::cleanup()
{
    // The box goes first because it works on the page's widgets. Its end also cuts the engine's
    // connection to it, so no late answer calls showStored() on a deleted box.
    box.reset();
    page.reset();
    f.reset();
    g_config.f_firstOpenPoll = 0;
    // Leave the temporary folder before it is removed; some platforms refuse to delete the current
    // directory.
    QDir::setCurrent(oldCwd);
    dir.reset();
}

// Closes the loop from box to unit and back: a read goes straight to the engine, a set goes
// through the fixture's write relay, and stored data returns through showStored(). Tests that skip
// this call see only what the box itself does.
void TestProtocolBox::wireToEngine()
{
    Task_Bms *engine = f->engine();
    connect(box.get(), &ProtocolBox::sig_getBmsPackData, engine, &Task_Bms::task_getBmsPackArgData);
    connect(box.get(), &ProtocolBox::sig_set485Deal, &f->writes(), &WriteRelay::set485Deal);
    connect(box.get(), &ProtocolBox::sig_setCanDeal, &f->writes(), &WriteRelay::setCanDeal);
    // With the box as context the lambda runs in the box's thread, not in the engine's. It reads
    // packInfo when it runs, not when the signal was emitted.
    connect(engine, &Task_Bms::sig_setBmsPackArgData, box.get(), [this] { box->showStored(packInfo); });
}

void TestProtocolBox::startsWithoutSelection()
{
    // Sixteen items make 0 to 15 the valid protocol numbers; the tests use 16 and 20 as numbers
    // beyond the list.
    QCOMPARE(ui.comDealConfig->count(), 16);
    QCOMPARE(ui.com485DealConfig->count(), 16);
    QCOMPARE(ui.comDealConfig->currentIndex(), -1);
    QCOMPARE(ui.com485DealConfig->currentIndex(), -1);
    QCOMPARE(ui.btnGetDealCfg->focusPolicy(), Qt::NoFocus);
}

void TestProtocolBox::readShowsWhatTheUnitHolds()
{
    wireToEngine();
    f->sim.setRegisters(1, canRegister, QByteArray::fromHex("0007"));
    f->sim.setRegisters(1, rs485Register, QByteArray::fromHex("000C"));
    MessageBoxAnswerer boxes;
    box->read();
    // The answer arrives after read() has returned, so the check has to keep the event loop
    // running until the index changes.
    QTRY_COMPARE(ui.comDealConfig->currentIndex(), 7);
    QTRY_COMPARE(ui.com485DealConfig->currentIndex(), 12);
    QCOMPARE(ui.comDealConfig->currentText(), QString("德业"));
    QCOMPARE(ui.com485DealConfig->currentText(), QString("扩展协议6"));
    QVERIFY(ui.btnGetDealCfg->isEnabled());
    QCOMPARE(boxes.boxes.size(), 0);
}

// The typed text and the cancel flag matter only in rows with a pending scan, because without one
// no prompt opens. The last column tells whether the register must change.
void TestProtocolBox::set_data()
{
    QTest::addColumn<bool>("rs485");
    QTest::addColumn<bool>("scanPending");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("written");

    QTest::newRow("RS485, no scan pending: no prompt") << true << false << QString() << false << true;
    QTest::newRow("CAN, no scan pending: no prompt") << false << false << QString() << false << true;
    QTest::newRow("RS485, right password") << true << true << QString(password) << false << true;
    QTest::newRow("CAN, right password") << false << true << QString(password) << false << true;
    QTest::newRow("wrong password") << true << true << QString("514208") << false << false;
    // The password is compared as typed; a leading blank is not trimmed away.
    QTest::newRow("password with a blank") << false << true << QString(" 514207") << false << false;
    QTest::newRow("other level's password") << true << true << QString("HXN730451") << false << false;
    QTest::newRow("empty password") << false << true << QString() << false << false;
    // The right password is given here too, so only the cancelling can be what stops the write.
    QTest::newRow("cancelled") << true << true << QString(password) << true << false;
}

void TestProtocolBox::set()
{
    QFETCH(bool, rs485);
    QFETCH(bool, scanPending);
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(bool, written);
    wireToEngine();
    g_config.f_firstOpenPoll = scanPending ? 1 : 0;
    const int reg = rs485 ? rs485Register : canRegister;
    const int otherReg = rs485 ? canRegister : rs485Register;
    // Both registers are kept as they were, to show that a refused set changes nothing and that an
    // accepted one changes only its own port.
    const QByteArray before = f->sim.registers(1, reg, 2);
    const QByteArray otherBefore = f->sim.registers(1, otherReg, 2);
    // Item 11 is written as 000B. If the register held that already, a write could not be told
    // from no write.
    QVERIFY(before != QByteArray::fromHex("000B"));

    pick(rs485 ? ui.com485DealConfig : ui.comDealConfig, 11);
    PasswordAnswerer prompt(typed, cancel);
    MessageBoxAnswerer boxes;
    rs485 ? box->setRs485() : box->setCan();

    QCOMPARE(prompt.prompts, scanPending ? 1 : 0);
    if (scanPending) {
        QCOMPARE(prompt.title, QString("提示"));
        QCOMPARE(prompt.label, QString("请输入登录密码"));
        QCOMPARE(prompt.echo, QLineEdit::Password);
        QCOMPARE(prompt.initialText, QString());
    }
    if (written) {
        // The write runs in the worker, so wait for its report before looking at the register.
        QTRY_VERIFY(f->events().contains(writeDone));
        QCOMPARE(f->sim.registers(1, reg, 2), QByteArray::fromHex("000B"));
        QCOMPARE(boxes.boxes.size(), 0);
    } else {
        // Give a wrongly sent request time to reach the unit; without this the count below could
        // be 0 merely because it was read too early.
        settleWorker();
        QCOMPARE(f->sim.receivedCount(), 0);
        QCOMPARE(f->sim.registers(1, reg, 2), before);
        // Cancelling ends in the same error box as a wrong password, so all refused rows share
        // these checks.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("错误"));
        QCOMPARE(boxes.boxes[0].text, QString("密码错误"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    }
    // The other port was left alone.
    QCOMPARE(f->sim.registers(1, otherReg, 2), otherBefore);
}

void TestProtocolBox::passwordFromAccessFile()
{
    // An installation that changed the protocol password in its access file
    // while the tool runs.
    const QByteArray salt = "0123456789abcdef";
    const int iterations = 2000;
    // The file holds no password, only a key derived from it with the salt and the iteration count
    // stored beside it. The 32 bytes are the length of a SHA-256 result.
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "changed 42", salt,
                                                               iterations, 32);
    const QJsonObject entry{{"kdf", "PBKDF2-SHA256"},
                            {"iterations", iterations},
                            {"salt", QString::fromLatin1(salt.toBase64())},
                            {"hash", QString::fromLatin1(hash.toBase64())}};
    // Opening a file for writing does not create its folder.
    QVERIFY(QDir().mkpath(QFileInfo(AccessStore::filePath()).path()));
    QFile file(AccessStore::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonObject{{"entries", QJsonObject{{AccessEntry::ProtocolSet, entry}}}}).toJson());
    // Closing writes out the buffered text, so the store finds the whole entry when it reads the
    // file.
    file.close();
    // The box made before the change: the file is read when the password is asked.
    g_config.f_firstOpenPoll = 1;
    QSignalSpy setCan(box.get(), &ProtocolBox::sig_setCanDeal);
    pick(ui.comDealConfig, 4);
    {
        // The inner block ends this answerer before the next one starts. With both alive, either
        // timer could answer the second prompt, and this one would type the old password.
        PasswordAnswerer prompt(password, false);
        MessageBoxAnswerer boxes;
        box->setCan();
        // The entry in the file replaces the built-in password; it is not accepted in addition to
        // it.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(setCan.count(), 0);
    }
    PasswordAnswerer prompt("changed 42", false);
    box->setCan();
    // The refusal kept the choice: item 4 is sent without being picked again.
    QCOMPARE(setCan.count(), 1);
    QCOMPARE(setCan.at(0).at(0).toInt(), 4);
}

void TestProtocolBox::busyBusSendsNothingAndKeepsSelection()
{
    wireToEngine();
    pick(ui.com485DealConfig, 9);
    // The link is marked busy only after the pick, so the set itself is what meets the occupied
    // bus.
    g_config.linkState = LINK_BUSY;
    MessageBoxAnswerer boxes;
    box->setRs485();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("设置485协议"));
    QCOMPARE(boxes.boxes[0].text, QString("串口被占用"));
    QVERIFY(ui.btnSet485DealConfig->isEnabled());
    // The bus is freed before the worker is given time, so a request that was only postponed would
    // now reach the unit and be counted.
    g_config.linkState = LINK_IDLE;
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);

    // Nothing was sent, so the choice still stands against the live refresh.
    box->showLive(liveReply(0xA55A, 1, 2));
    QCOMPARE(ui.com485DealConfig->currentIndex(), 9);
    // The same choice goes out on the second try without a new pick: item 9 becomes 0009.
    box->setRs485();
    QTRY_VERIFY(f->events().contains(writeDone));
    QCOMPARE(f->sim.registers(1, rs485Register, 2), QByteArray::fromHex("0009"));
}

void TestProtocolBox::noSelectionSendsNothing_data()
{
    QTest::addColumn<bool>("rs485");
    QTest::addColumn<bool>("scanPending");
    QTest::addColumn<bool>("outOfRange");  // the unit reported a number beyond the list
    QTest::newRow("RS485") << true << false << false;
    QTest::newRow("CAN") << false << false << false;
    QTest::newRow("CAN, scan pending: no prompt either") << false << true << false;
    // The unit's number 20 clears the selection, so this row reaches the same state as an
    // untouched list, but by way of a live reply.
    QTest::newRow("RS485 after an out-of-range number") << true << true << true;
}

void TestProtocolBox::noSelectionSendsNothing()
{
    QFETCH(bool, rs485);
    QFETCH(bool, scanPending);
    QFETCH(bool, outOfRange);
    wireToEngine();
    g_config.f_firstOpenPoll = scanPending ? 1 : 0;
    if (outOfRange) {
        box->showLive(liveReply(0xA55A, 20, 20));
        QCOMPARE(ui.com485DealConfig->currentIndex(), -1);
    }
    QSignalSpy set485(box.get(), &ProtocolBox::sig_set485Deal);
    QSignalSpy setCan(box.get(), &ProtocolBox::sig_setCanDeal);
    // Stands ready with the right password: a prompt that should not open would be answered and
    // counted instead of blocking the test.
    PasswordAnswerer prompt(password, false);
    MessageBoxAnswerer boxes;
    rs485 ? box->setRs485() : box->setCan();

    QCOMPARE(prompt.prompts, 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, rs485 ? QString("设置485协议") : QString("设置CAN协议"));
    QCOMPARE(boxes.boxes[0].text, QString("请先选择协议"));
    // The two counts are added so that a signal for the wrong port is noticed as well.
    QCOMPARE(set485.count() + setCan.count(), 0);
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
}

// Each port keeps its own unsent state: a pick in one list holds that list against live replies
// while the other goes on following the unit.
void TestProtocolBox::liveRefreshKeepsUnsentSelection()
{
    box->showLive(liveReply(0xA55A, 7, 12));
    QCOMPARE(ui.comDealConfig->currentIndex(), 7);
    QCOMPARE(ui.com485DealConfig->currentIndex(), 12);

    pick(ui.comDealConfig, 3);
    box->showLive(liveReply(0xA55A, 9, 10));
    QCOMPARE(ui.comDealConfig->currentIndex(), 3);    // the user's, not yet sent
    QCOMPARE(ui.com485DealConfig->currentIndex(), 10); // untouched by the user: follows the unit

    // Without the mark the reply carries no protocol numbers.
    box->showLive(liveReply(0xFFFF, 1, 1));
    QCOMPARE(ui.comDealConfig->currentIndex(), 3);
    QCOMPARE(ui.com485DealConfig->currentIndex(), 10);
}

// The engine is not connected here, so no answer comes back. What ends an unsent choice is
// setCan() or read() itself.
void TestProtocolBox::setAndReadEndUnsentSelection()
{
    QSignalSpy setCan(box.get(), &ProtocolBox::sig_setCanDeal);
    QSignalSpy read(box.get(), &ProtocolBox::sig_getBmsPackData);
    MessageBoxAnswerer boxes;

    pick(ui.comDealConfig, 3);
    pick(ui.com485DealConfig, 4);
    box->setCan();
    QCOMPARE(setCan.count(), 1);
    QCOMPARE(setCan.takeFirst().at(0).toInt(), 3);
    // Only the CAN choice was sent, so 9 replaces 3 there while the picked 4 holds against the
    // unit's 10.
    box->showLive(liveReply(0xA55A, 9, 10));
    QCOMPARE(ui.comDealConfig->currentIndex(), 9);    // sent: the unit's number shows again
    QCOMPARE(ui.com485DealConfig->currentIndex(), 4); // still unsent

    box->read();
    QCOMPARE(read.count(), 1);
    // The same reply as before the read, but now the RS485 list follows it from 4 to 10.
    box->showLive(liveReply(0xA55A, 9, 10));
    QCOMPARE(ui.com485DealConfig->currentIndex(), 10);
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestProtocolBox::storedValuesShownAndOutOfRangeCleared()
{
    pick(ui.comDealConfig, 2);
    // Stored values win even over an unsent pick: 2 becomes 5.
    box->showStored(storedPack(5, 15));
    QCOMPARE(ui.comDealConfig->currentIndex(), 5);
    QCOMPARE(ui.com485DealConfig->currentIndex(), 15);
    // A read answer ends the unsent choice like the read button does.
    box->showLive(liveReply(0xA55A, 6, 15));
    QCOMPARE(ui.comDealConfig->currentIndex(), 6);

    // 16 is the first number past the end of the list. Both selections are cleared rather than
    // left on the previous items.
    box->showStored(storedPack(16, 20));
    QCOMPARE(ui.comDealConfig->currentIndex(), -1);
    QCOMPARE(ui.com485DealConfig->currentIndex(), -1);
    // The ports are judged separately: 0xFFFF leaves CAN without a selection while the valid 3 is
    // shown for RS485.
    box->showLive(liveReply(0xA55A, 0xFFFF, 3));
    QCOMPARE(ui.comDealConfig->currentIndex(), -1);
    QCOMPARE(ui.com485DealConfig->currentIndex(), 3);
}

QTEST_MAIN(TestProtocolBox)
#include "tst_protocolbox.moc"
