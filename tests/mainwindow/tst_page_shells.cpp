/*
 * Builds the main window's pages, dialogs and helper objects one at a time, without the main
 * window, and checks what its wiring relies on. Two tables drive the first half: kClasses pairs a
 * class name with its base and a factory, and kWired lists expected signals and slots. The _data
 * methods turn the tables into test rows, and the test bodies look the class up again by name
 * through findClass() and construct a fresh object. The other tests build specific windows and
 * check connections to the serial link, flags in g_config and deletion on close. g_config is
 * global, so init() resets it before each test row.
 */
#include <QPointer>
#include <QtTest>

#include <memory>

#include "core/globalconfig.h"
#include "monitor/window_basicinfo.h"
#include "monitor/window_history.h"
#include "monitor/window_save.h"
#include "monitor/window_sub.h"
#include "monitor/window_total.h"
#include "parallel/window_poll.h"
#include "parallel/window_pollmonitor.h"
#include "parallel/window_polltest.h"
#include "parameters/window_sysset.h"
#include "parameters/window_xncs.h"
#include "parameters/window_xtcs.h"
#include "paramfiles/window_writeallconfig.h"
#include "protocol/serial_bms.h"
#include "service/window_adj.h"
#include "service/window_debug.h"
#include "service/window_sysdebug.h"
#include "upgrade/b_upgradeapp.h"
#include "upgrade/window_upgrade.h"

namespace {

// Every page, dialog and tile the main window creates, with the base class its
// wiring relies on (pages go into layouts, dialogs are shown on their own).
struct PageClass {
    const char *name;
    const char *base;
    // Returns QObject * so that widgets, dialogs and the plain QObject helper fit one table. The
    // caller owns nothing when it passes a parent: the parent deletes the object.
    QObject *(*make)(QWidget *parent);
};

// Each instantiation is an ordinary function whose address fits PageClass::make. T needs a
// constructor that accepts a QWidget *.
template <class T>
QObject *make(QWidget *parent)
{
    return new T(parent);
}

// The name must match what moc records for the class, because construction() compares it with
// className(). It is also the key for the owner column of kWired.
const PageClass kClasses[] = {
    {"Window_BasicInfo", "QWidget", make<Window_BasicInfo>},
    {"Window_History", "QWidget", make<Window_History>},
    {"Window_Save", "QDialog", make<Window_Save>},
    {"Window_Total", "QWidget", make<Window_Total>},
    {"Window_SUB", "QWidget", make<Window_SUB>},
    {"Window_XNCS", "QWidget", make<Window_XNCS>},
    {"Window_XTCS", "QWidget", make<Window_XTCS>},
    {"Window_SysSet", "QWidget", make<Window_SysSet>},
    {"Window_WriteAllConfig", "QDialog", make<Window_WriteAllConfig>},
    {"Window_PollTest", "QWidget", make<Window_PollTest>},
    {"Window_Poll", "QDialog", make<Window_Poll>},
    {"Window_PollMonitor", "QWidget", make<Window_PollMonitor>},
    {"Window_Adj", "QWidget", make<Window_Adj>},
    {"Window_SysDebug", "QWidget", make<Window_SysDebug>},
    {"Window_Debug", "QDialog", make<Window_Debug>},
    {"Window_Upgrade", "QDialog", make<Window_Upgrade>},
    {"b_UpgradeApp", "QObject", make<b_UpgradeApp>},
};

// The signals and slots of the pages that the main window connects, to the
// request engine, to the serial link or to itself.
struct WiredMember {
    const char *owner;
    QMetaMethod::MethodType kind;
    // Parameter types only, without names. wiredMember() normalizes the text before the lookup.
    const char *signature;
};

constexpr auto Sig = QMetaMethod::Signal;
constexpr auto Slot = QMetaMethod::Slot;

// Every owner needs a row in kClasses, or wiredMember() fails at its findClass() check.
const WiredMember kWired[] = {
    {"Window_BasicInfo", Sig, "sig_setCanDeal(int)"},
    {"Window_BasicInfo", Sig, "sig_set485Deal(int)"},
    {"Window_BasicInfo", Sig, "sig_getBmsPackData()"},
    {"Window_BasicInfo", Slot, "setBmsBasicData()"},
    {"Window_BasicInfo", Slot, "slot_addRealTab(int)"},
    {"Window_BasicInfo", Slot, "slot_getDealResult()"},
    {"Window_History", Sig, "sig_clearHistory()"},
    {"Window_History", Sig, "sig_getHistory(int)"},
    {"Window_History", Slot, "setHistory()"},
    {"Window_History", Slot, "historyMissed(bool)"},
    {"Window_XNCS", Sig, "sig_getBmsProArgData()"},
    {"Window_XNCS", Sig, "sig_setArg(int,int,int,uint8_t)"},
    {"Window_XNCS", Slot, "showProArg()"},
    {"Window_XTCS", Sig, "sig_getBmsPackData()"},
    {"Window_XTCS", Sig, "sig_setArg(int,int,int,uint8_t)"},
    {"Window_XTCS", Slot, "showPackArg()"},
    {"Window_XTCS", Slot, "showAdjArg()"},
    {"Window_SysSet", Sig, "sig_getWifi()"},
    {"Window_SysSet", Sig, "sig_getNet()"},
    {"Window_SysSet", Sig, "sig_getGyro()"},
    {"Window_SysSet", Sig, "sig_getBlueTh()"},
    {"Window_SysSet", Sig, "sig_setArg(int,int,int,uint8_t)"},
    {"Window_SysSet", Slot, "setBlueThData()"},
    {"Window_SysSet", Slot, "setWifiData()"},
    {"Window_SysSet", Slot, "setNetData()"},
    {"Window_SysSet", Slot, "setGyroData()"},
    {"Window_PollTest", Sig, "sig_getRQMasterData()"},
    {"Window_PollTest", Sig, "sig_getRQSlaveData()"},
    {"Window_PollTest", Sig, "sig_pollRQSlaveData()"},
    {"Window_PollTest", Slot, "setMasterInfo()"},
    {"Window_PollTest", Slot, "setSlaveInfo()"},
    {"Window_PollTest", Slot, "setPollTabData(int)"},
    {"Window_Poll", Sig, "windowClose()"},
    {"Window_PollMonitor", Sig, "sig_showPollCfg()"},
    {"Window_PollMonitor", Slot, "slot_addRealTab(int)"},
    {"Window_Adj", Sig, "sig_adj(int,int,int,uint8_t)"},
    {"Window_Adj", Sig, "sig_getBmsTimeData()"},
    {"Window_Adj", Sig, "sig_setArg(int,int,int,uint8_t)"},
    {"Window_Adj", Slot, "setBmsTimeData()"},
    {"Window_SysDebug", Sig, "sig_getBmsDebugData()"},
    {"Window_SysDebug", Sig, "sig_getDV(int)"},
    {"Window_SysDebug", Sig, "sig_getDP(int)"},
    {"Window_SysDebug", Sig, "sig_setArg(int,int,int,uint8_t)"},
    {"Window_SysDebug", Sig, "sig_HFCC()"},
    {"Window_SysDebug", Sig, "sig_HFMR()"},
    {"Window_SysDebug", Sig, "sig_CCXT()"},
    {"Window_SysDebug", Slot, "setBmsDebugData()"},
    {"Window_SysDebug", Slot, "setDVData()"},
    {"Window_SysDebug", Slot, "setDPData()"},
    {"Window_SysDebug", Slot, "setBmsModuleData()"},
    {"Window_SysDebug", Slot, "setArgResult(int,bool)"},
    {"Window_Debug", Sig, "sig_sendData(QByteArray)"},
    {"Window_Debug", Slot, "slot_addDebugInfo(QString)"},
    {"Window_Debug", Slot, "slot_sendResult(int)"},
    {"Window_Upgrade", Sig, "sig_getBmsVersionData()"},
    {"Window_Upgrade", Sig, "sig_setArg(int,int,int,uint8_t)"},
    {"Window_Upgrade", Sig, "sig_startForceUpgrade()"},
    {"Window_Upgrade", Sig, "sig_startUpgrade()"},
    {"Window_Upgrade", Sig, "sig_startCanUpgrade()"},
    {"Window_Upgrade", Slot, "setBmsVersionData()"},
    {"Window_Upgrade", Slot, "upgradePass()"},
    {"Window_Upgrade", Slot, "upgradeNg()"},
};

// Linear search by class name. The result points into the static table, so it stays valid
// throughout the run; an unknown name gives null, which callers check with QVERIFY.
const PageClass *findClass(const QByteArray &name)
{
    for (const PageClass &c : kClasses) {
        if (name == c.name)
            return &c;
    }
    return nullptr;
}

} // namespace

class TestPageShells : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void construction_data();
    void construction();
    void wiredMember_data();
    void wiredMember();
    void consoleMeetsSerialLink();

    void upgradeWindowResumesPolling_data();
    void upgradeWindowResumesPolling();
    void pollStatusDrivesSlavePoll_data();
    void pollStatusDrivesSlavePoll();
    void writeAllSelectionDeletesItselfOnClose();
};

// Runs once, before the first test. Types are registered by spelling: moc records "uint8_t" as
// written in the signature, and the type lookup in wiredMember() goes by that text.
void TestPageShells::initTestCase()
{
    // As start-up does, so the 8-bit flag of the write requests can be queued.
    qRegisterMetaType<unsigned char>("uint8_t");
}

// QtTest calls this before each data row as well, so a flag left set by one row, such as
// f_upgradeWinOpen, does not reach the next.
void TestPageShells::init()
{
    g_config.reset();
}

void TestPageShells::construction_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const PageClass &c : kClasses)
        QTest::newRow(c.name) << QByteArray(c.name);
}

void TestPageShells::construction()
{
    QFETCH(QByteArray, name);
    const PageClass *cls = findClass(name);
    QVERIFY(cls);

    // Held by pointer so that the test can destroy the parent halfway through and then look at the
    // child.
    auto host = std::make_unique<QWidget>();
    // QPointer turns null when its object is destroyed, which makes the deletion by the parent
    // observable.
    QPointer<QObject> obj = cls->make(host.get());
    // A class without Q_OBJECT would report the name of its nearest base that has it, and fail
    // here.
    QCOMPARE(QByteArray(obj->metaObject()->className()), name);
    QVERIFY2(obj->inherits(cls->base), cls->base);
    // The main window keeps its pages through Qt ownership alone.
    QCOMPARE(obj->parent(), host.get());
    host.reset();
    QVERIFY(obj.isNull());
}

void TestPageShells::wiredMember_data()
{
    QTest::addColumn<QByteArray>("owner");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("signature");
    // The owner is part of the row name because several pages share a signature, for example
    // sig_setArg(int,int,int,uint8_t).
    for (const WiredMember &m : kWired) {
        QTest::addRow("%s::%s", m.owner, m.signature)
            << QByteArray(m.owner) << int(m.kind) << QByteArray(m.signature);
    }
}

void TestPageShells::wiredMember()
{
    QFETCH(QByteArray, owner);
    QFETCH(int, kind);
    QFETCH(QByteArray, signature);
    const PageClass *cls = findClass(owner);
    QVERIFY(cls);

    QWidget host;
    // The host on the stack deletes the object, also when a failed check returns early.
    QObject *obj = cls->make(&host);
    // metaObject() is virtual, so this is the page's own meta-object although the pointer is a
    // plain QObject *.
    const QMetaObject *meta = obj->metaObject();
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature.constData()));
    QVERIFY2(index >= 0, "missing from the meta-object");
    const QMetaMethod method = meta->method(index);
    QCOMPARE(int(method.methodType()), kind);
    // Private slots are in the meta-object too, so finding the method does not yet show that
    // outside code may call it.
    QCOMPARE(method.access(), QMetaMethod::Public);
    // Declared by the page itself, not inherited under the same name.
    QVERIFY(index >= meta->methodOffset());
    // Signals go to the worker thread: every argument must be queueable.
    for (const QByteArray &type : method.parameterTypes())
        QVERIFY2(QMetaType::type(type.constData()) != QMetaType::UnknownType, type.constData());
}

// Connects both directions between console and link. A string-based connect() with an unknown name
// or mismatched arguments still compiles and only returns a false connection at run time, hence
// the QVERIFY around each. Nothing is emitted.
void TestPageShells::consoleMeetsSerialLink()
{
    Window_Debug console;
    Serial_BMS link;
    // The string form checks the argument lists the way a queued call needs them.
    QVERIFY(QObject::connect(&console, SIGNAL(sig_sendData(QByteArray)), &link, SLOT(sendData(QByteArray))));
    QVERIFY(QObject::connect(&link, SIGNAL(sig_printfStr(QString)), &console, SLOT(slot_addDebugInfo(QString))));
    // This pair is not listed in kWired, so its existence is checked only here.
    QVERIFY(QObject::connect(&link, SIGNAL(sig_trace(TraceLine)), &console, SLOT(slot_trace(TraceLine))));
}

void TestPageShells::upgradeWindowResumesPolling_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("window closed") << false;
    QTest::newRow("escape pressed") << true;
}

// The two rows take different routes through QDialog: close() delivers a close event, while Escape
// goes to reject(). The polling flag must be cleared on both.
void TestPageShells::upgradeWindowResumesPolling()
{
    QFETCH(bool, byEscape);
    QWidget host;
    auto *upgrade = new Window_Upgrade(&host);
    // Set by hand, so that the 0 expected at the end has to come from the window going away.
    g_config.f_upgradeWinOpen = 1;
    upgrade->show();
    // show() returns before the window system has displayed the window; the key press should go to
    // a window that is really up.
    QVERIFY(QTest::qWaitForWindowExposed(upgrade));

    if (byEscape)
        QTest::keyClick(upgrade, Qt::Key_Escape);
    else
        upgrade->close();

    QVERIFY(!upgrade->isVisible());
    QCOMPARE(int(g_config.f_upgradeWinOpen), 0);
}

void TestPageShells::pollStatusDrivesSlavePoll_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("flag");
    QTest::newRow("switched on") << 0 << 1 << 1;
    QTest::newRow("switched off by navigation") << 1 << 0 << 0;
    // Only the value 1 switches polling on. With status 2, copying the status would leave 2 and a
    // nonzero test would leave 1; the row accepts only 0, and starts from 1 so that the change is
    // visible.
    QTest::newRow("any other value is off") << 1 << 2 << 0;
}

void TestPageShells::pollStatusDrivesSlavePoll()
{
    QFETCH(int, before);
    QFETCH(int, status);
    QFETCH(int, flag);
    Window_PollTest page;
    // Set after the page is built, so nothing its constructor does to the flag can disturb the
    // starting value.
    g_config.f_pollRQSlave = uint8_t(before);
    page.setPollStatus(uint8_t(status));
    QCOMPARE(int(g_config.f_pollRQSlave), flag);
}

void TestPageShells::writeAllSelectionDeletesItselfOnClose()
{
    QWidget host;
    QPointer<Window_WriteAllConfig> dialog = new Window_WriteAllConfig(&host);
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->close();
    // A deferred delete runs only once control is back in the event loop, so the pointer may still
    // be set right after close(). QTRY_VERIFY processes events until it is null or the timeout
    // passes.
    QTRY_VERIFY(dialog.isNull());
}

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPageShells)
#include "tst_page_shells.moc"
