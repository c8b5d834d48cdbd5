// A device profile the tool cannot use (a stray comma, a value of the wrong
// length, a folder where the file should be), met through the main window
// against the simulator: nothing that needs one of its values goes out on the
// line until the user lets its default go, Cancel sends nothing, and what
// goes out without a click waits for that yes.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "core/bytes.h"
#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/window_main.h"
#include "protocol/ddframe.h"
#include "protocol/receivemachine.h"
#include "service/window_adj.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/toolonbus.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"

namespace {

// Offsets in a register write: the start register, then the version byte
// and the tag before the data.
constexpr int kWriteStart = 2;
constexpr int kWriteTag = 9;
constexpr int kWriteData = 12;

// What a row does in the window; the window, the simulator and the folder
// of the test are at hand.
enum class Action {
    FactoryReset,
    Restart,
    ToolingMode,
    EnterCalibration,
    ClockSet,
    ClearHistory,
    ProtocolSet,
    ProtectionSet,
    WriteAll,
    SerialUpgrade
};

// The frames that are not reads: what a user's write or an upgrade puts on the line.
QList<QByteArray> notReads(const QList<QByteArray> &frames)
{
    QList<QByteArray> found;
    for (const QByteArray &frame : frames) {
        if (frame.size() < 2 || uint8_t(frame[1]) != ORDER_READ)
            found << frame;
    }
    return found;
}

bool isRegisterWrite(const QByteArray &frame)
{
    return frame.size() > kWriteData && uint8_t(frame[1]) == ORDER_WRITE;
}

// The text the next input box is answered with, as the user types it.
void typeWhenAsked(const QString &text)
{
    FileDialogs::setText([text](QWidget *, const QString &, const QString &, QLineEdit::EchoMode) { return text; });
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestUnusableProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultsGoOutOnlyWhenAllowed_data();
    void defaultsGoOutOnlyWhenAllowed();
    void nothingGoesOutUnclicked_data();
    void nothingGoesOutUnclicked();

private:
    template <class T>
    T *child(const QString &name, QWidget *scope = nullptr) const
    {
        T *found = (scope ? scope : m_window.get())->findChild<T *>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }
    // config/device.json as `bytes` ("folder": a folder in its place), read as at start.
    static void useProfile(const QByteArray &bytes);
    // The tool started, logged in, its port open to the simulator.
    void startTool();
    // Does what the row does, up to the point where what it sends is out
    // (or would have been); false when the window did not get there.
    bool act(Action action);
    QWidget *openUpgradeWindow();
    // The frames the line carried since the last call.
    QList<QByteArray> newFrames();
    // Those of them that are not reads, up to a read asked for now: the
    // engine runs requests in turn, so whatever was asked before is out.
    QList<QByteArray> sentBeforeARead();

    QTemporaryDir m_dir;
    BmsSimulator m_sim;
    std::unique_ptr<Window_Main> m_window;
    std::unique_ptr<MessageBoxAnswerer> m_boxes;
    int m_framesSeen = 0;
};

void TestUnusableProfile::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    QVERIFY(m_dir.isValid());
    QVERIFY(m_sim.start());
}

void TestUnusableProfile::init()
{
    SimDevice::install(m_sim, 1);
}

void TestUnusableProfile::cleanup()
{
    FileDialogs::setText(nullptr);
    FileDialogs::setOpenFileName(nullptr);
    m_boxes.reset();
    m_window.reset();
    myScan = nullptr;
    QDir().rmdir(DeviceProfile::filePath());
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

void TestUnusableProfile::useProfile(const QByteArray &bytes)
{
    QDir().mkpath("config");
    QFile::remove(DeviceProfile::filePath());
    if (bytes == "folder") {
        QVERIFY(QDir().mkdir(DeviceProfile::filePath()));
    } else {
        QFile file(DeviceProfile::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    DeviceProfile::reload();
    QVERIFY(!DeviceProfile::message().isEmpty());
}

void TestUnusableProfile::startTool()
{
    m_window = makeTool(0);
    m_boxes = std::make_unique<MessageBoxAnswerer>();
    m_window->show();
    QVERIFY(openPort(m_window.get(), m_sim.portName()));
    newFrames();
}

QList<QByteArray> TestUnusableProfile::newFrames()
{
    const QList<QByteArray> frames = m_sim.receivedFrames();
    const QList<QByteArray> fresh = frames.mid(m_framesSeen);
    m_framesSeen = frames.size();
    return fresh;
}

QList<QByteArray> TestUnusableProfile::sentBeforeARead()
{
    // Leaving the calibration page sends the exit word (after a question, as
    // the unit's last answer was to the entry): it goes out before the read.
    const bool inCalibration = m_sim.adjMode(1);
    child<QToolButton>("btnXNCS")->click();
    if (inCalibration && !QTest::qWaitFor([&] { return !m_sim.adjMode(1) && g_config.linkState.load() == LINK_IDLE; },
                                          20000))
        qWarning("the exit word did not go out");
    child<QPushButton>("btnReadArg")->click();
    QList<QByteArray> frames;
    const auto readSeen = [&] {
        frames += newFrames();
        return !frames.isEmpty() && uint8_t(frames.last()[1]) == ORDER_READ
               && get16be(bytesOf(frames.last()) + kWriteStart) == 0x1800;
    };
    if (!QTest::qWaitFor(readSeen, 20000))
        qWarning("the read asked for did not go out");
    return notReads(frames);
}

QWidget *TestUnusableProfile::openUpgradeWindow()
{
    child<QAction>("actionUpgrade_1")->trigger();
    QWidget *window = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "Window_Upgrade" && top->isVisible())
            window = top;
    }
    return window;
}

bool TestUnusableProfile::act(Action action)
{
    const int boxes = m_boxes->boxes.size();
    const auto told = [&] { return m_boxes->boxes.size() > boxes; };
    switch (action) {
    case Action::FactoryReset:
    case Action::Restart:
        child<QToolButton>("btnSysDebug")->click();
        typeWhenAsked("5917");
        child<QPushButton>(action == Action::Restart ? "btn_CCXT" : "btn_HFCC")->click();
        break;
    case Action::ToolingMode:
        child<QToolButton>("btnSysDebug")->click();
        child<QPushButton>("btnGZMode")->click();
        break;
    case Action::EnterCalibration:
        child<QToolButton>("btnSysSet")->click();
        child<QPushButton>("btnEnterAdj")->click();
        // Leaving the page sends the exit word at once only when the entry
        // is over; on a busy machine it may otherwise wait for the bus and
        // go out after the read that ends the check.
        if (DeviceProfile::unsettled({&DeviceProfile::writeTag, &DeviceProfile::cmdAdjModeEnter,
                                      &DeviceProfile::cmdAdjModeExit})
                .isEmpty())
            return QTest::qWaitFor([&] { return m_sim.adjMode(1) && g_config.linkState.load() == LINK_IDLE; },
                                   20000);
        break;
    case Action::ClockSet:
        // The clock row is open in calibration mode only; the mode word is not this row's.
        child<QToolButton>("btnSysSet")->click();
        m_window->findChild<Window_Adj *>()->enAdj(true);
        child<QPushButton>("btn_setTime")->click();
        break;
    case Action::ClearHistory:
        child<QToolButton>("btnHistory")->click();
        typeWhenAsked("5917");
        child<QPushButton>("btnClearHis")->click();
        break;
    case Action::ProtocolSet:
        child<QToolButton>("btnBasic")->click();
        child<QComboBox>("com485DealConfig")->setCurrentIndex(2);
        child<QPushButton>("btnSet485DealConfig")->click();
        break;
    case Action::ProtectionSet:
        child<QToolButton>("btnXNCS")->click();
        child<QPushButton>("btn_cellOV_alarmValue")->click();
        break;
    case Action::WriteAll:
        typeWhenAsked("5917ok");
        child<QPushButton>("BtnWriteAll")->click();
        // The run ends with its message, or at once when it was cancelled.
        return QTest::qWaitFor([&] { return child<QPushButton>("BtnWriteAll")->isEnabled() && told(); }, 60000);
    case Action::SerialUpgrade: {
        QWidget *window = openUpgradeWindow();
        if (!window)
            return false;
        const QString image = m_dir.filePath("image.bin");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(256, '\x5A')) != 256)
            return false;
        file.close();
        FileDialogs::setOpenFileName([image](QWidget *, const QString &, const QString &, const QString &) {
            return image;
        });
        child<QRadioButton>("radBin", window)->setChecked(true);
        child<QAbstractButton>("btn_browse", window)->click();
        if (!QTest::qWaitFor([&] { return g_config.f_fwLoaded == 1; }, 10000))
            return false;
        auto *start = child<QPushButton>("btn_upgrade", window);
        start->click();
        // The upgrade has ended once its button is back.
        const bool ended = QTest::qWaitFor([&] { return start->isEnabled(); }, 60000);
        window->close();
        return ended;
    }
    }
    return true;
}

void TestUnusableProfile::defaultsGoOutOnlyWhenAllowed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Action>("action");
    // The lines of the question: each value with the default that goes out.
    QTest::addColumn<QStringList>("asked");
    // The start register and the bytes from the version byte on of the write
    // that goes out once allowed; for the upgrade, the enter-boot frame's code.
    QTest::addColumn<int>("start");
    QTest::addColumn<QByteArray>("sent");

    const QByteArray strayComma = R"({"writeTag": "11 22 33", "cmdFactoryReset": "5A 12", "enterBootCode": "C7",})";
    QTest::newRow("stray comma, factory reset")
        << strayComma << Action::FactoryReset << QStringList{"cmdFactoryReset = 5A 02", "writeTag = A5 5A C3"}
        << 0x290E << QByteArray::fromHex("11A55AC35A02");
    QTest::newRow("command word of the wrong length, factory reset")
        << QByteArray(R"({"writeTag": "11 22 33", "cmdFactoryReset": "5A 12 00"})") << Action::FactoryReset
        << QStringList{"cmdFactoryReset = 5A 02"} << 0x290E << QByteArray::fromHex("111122335A02");
    QTest::newRow("a folder for a file, restart")
        << QByteArray("folder") << Action::Restart << QStringList{"cmdRestart = 5A 04", "writeTag = A5 5A C3"}
        << 0x2912 << QByteArray::fromHex("11A55AC35A04");
    QTest::newRow("mark of the wrong length, tooling mode")
        << QByteArray(R"({"debugModeMark": "A5 00"})") << Action::ToolingMode << QStringList{"debugModeMark = A5"}
        << 0x2900 << QByteArray::fromHex("11A55AC3A501");
    // Leaving the page sends the exit word by itself: the entry asks for it.
    QTest::newRow("exit word not hex, entering calibration")
        << QByteArray(R"({"cmdAdjModeExit": "A5 0G"})") << Action::EnterCalibration
        << QStringList{"cmdAdjModeExit = A5 00"} << 0x2914 << QByteArray::fromHex("11A55AC3A501");
    QTest::newRow("stray comma, the clock set")
        << strayComma << Action::ClockSet << QStringList{"writeTag = A5 5A C3"} << 0x2800
        << QByteArray::fromHex("11A55AC3");
    QTest::newRow("command word of one byte, the history cleared")
        << QByteArray(R"({"cmdClearHistory": "5A"})") << Action::ClearHistory << QStringList{"cmdClearHistory = 5A 03"}
        << 0x2910 << QByteArray::fromHex("11A55AC35A03");
    QTest::newRow("tag not hex, the RS485 protocol set")
        << QByteArray(R"({"writeTag": "A5 5A CX"})") << Action::ProtocolSet << QStringList{"writeTag = A5 5A C3"}
        << 0x1C7E << QByteArray::fromHex("11A55AC30002");
    QTest::newRow("tag of the wrong length, a parameter's Set")
        << QByteArray(R"({"writeTag": "11 22"})") << Action::ProtectionSet << QStringList{"writeTag = A5 5A C3"}
        << 0x1800 << QByteArray::fromHex("11A55AC3");
    QTest::newRow("tag of the wrong length, write-all")
        << QByteArray(R"({"writeTag": "11 22 33 44"})") << Action::WriteAll << QStringList{"writeTag = A5 5A C3"}
        << 0x1800 << QByteArray::fromHex("11A55AC3");
    QTest::newRow("stray comma, serial upgrade")
        << strayComma << Action::SerialUpgrade
        << QStringList{"enterBootCode = B5", "bootHandshake = 55", "jumpGuard = A5 5A"} << 0 << QByteArray("\xB5");
}

// Cancelled, the question leaves the line as it was: no write, no boot-loader
// frame. Allowed, the defaults it named go out, then and from then on.
void TestUnusableProfile::defaultsGoOutOnlyWhenAllowed()
{
    QFETCH(QByteArray, file);
    QFETCH(Action, action);
    QFETCH(QStringList, asked);
    QFETCH(int, start);
    QFETCH(QByteArray, sent);
    useProfile(file);
    startTool();
    if (action == Action::ProtectionSet || action == Action::WriteAll)
        QVERIFY(readParameterPages(m_window.get()));
    newFrames();
    QStringList questions;
    m_boxes->whileOpen = [&](QMessageBox *box) {
        if (box->icon() != QMessageBox::Question || !box->text().contains(DeviceProfile::filePath()))
            return;
        questions << box->text();
        if (questions.size() == 1)
            MessageBoxAnswerer::cancel(box);
    };

    QVERIFY(act(action));
    QCOMPARE(questions.size(), 1);
    QCOMPARE(sentBeforeARead(), QList<QByteArray>());
    for (const QString &line : asked)
        QVERIFY2(questions.first().contains('\n' + line + '\n'), qPrintable(questions.first()));
    QCOMPARE(questions.first().count(" = "), asked.size());

    QVERIFY(act(action));
    QCOMPARE(questions.size(), 2);
    const QList<QByteArray> out = sentBeforeARead();
    QVERIFY(!out.isEmpty());
    // Allowed once, the defaults go out again without a question.
    QVERIFY(act(action));
    QCOMPARE(questions.size(), 2);
    QCOMPARE(sentBeforeARead().size(), out.size());
    if (action == Action::SerialUpgrade) {
        QCOMPARE(uint8_t(out.first()[0]), DdFrame::kStart);
        QCOMPARE(out.first().mid(DdFrame::kDataIndex, 1), sent);
        return;
    }
    QVERIFY(isRegisterWrite(out.first()));
    QCOMPARE(int(get16be(bytesOf(out.first()) + kWriteStart)), start);
    QCOMPARE(out.first().mid(kWriteTag - 1, sent.size()).toHex(), sent.toHex());
    for (const QByteArray &frame : out) {
        QVERIFY(isRegisterWrite(frame));
        QCOMPARE(frame.mid(kWriteTag, 3).toHex(), sent.mid(1, 3).toHex());
    }
}

void TestUnusableProfile::nothingGoesOutUnclicked_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("what");
    QTest::newRow("clock check, tag of the wrong length") << QByteArray(R"({"writeTag": "11"})") << "clock";
    QTest::newRow("clock check, stray comma") << QByteArray(R"({"writeTag": "A5 5A C3",})") << "clock";
    QTest::newRow("calibration page left, exit word not hex")
        << QByteArray(R"({"cmdAdjModeExit": "A5 0G"})") << "calibration";
}

// The clock check of the polling sets a unit's clock that has drifted, and
// leaving the calibration page sends its exit word: nobody clicked for them,
// so nobody is asked, and nothing goes out until the user let the defaults go.
void TestUnusableProfile::nothingGoesOutUnclicked()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, what);
    useProfile(file);
    // An hour off, the unit's clock is due to be set; only the clock check
    // is to find it so (the window's own timer checks it too, and the
    // calibration row's tag is one that may go out).
    if (what == "clock")
        m_sim.setClock(1, QDateTime::currentDateTime().addSecs(-3600));
    startTool();
    if (what == "clock") {
        g_config.f_checkTime = 1;
        m_window->slot_timerTask();
        QTRY_COMPARE(int(g_config.f_checkTime), 0);
    } else {
        child<QToolButton>("btnSysSet")->click();
        child<QToolButton>("btnBasic")->click();
    }
    QCOMPARE(sentBeforeARead(), QList<QByteArray>());
    for (const MessageBoxAnswerer::Box &box : qAsConst(m_boxes->boxes))
        QVERIFY2(!box.text.contains(DeviceProfile::filePath()), qPrintable(box.text));
}

QTEST_MAIN(TestUnusableProfile)
#include "tst_unusable_profile.moc"
