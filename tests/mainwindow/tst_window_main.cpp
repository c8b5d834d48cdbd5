#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QLineEdit>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QGroupBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "core/bytes.h"
#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "core/recordingstatus.h"
#include "mainwindow/dialog_login.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "monitor/window_basicinfo.h"
#include "monitor/window_sub.h"
#include "paramfiles/parameterfile.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/register_map.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/firmwarefixtures.h"
#include "tests/support/fulldisk.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/readwatch.h"
#include "tests/support/simulatorports.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"
#include "widgets/scanstyle.h"
#include "widgets/windowplacement.h"

namespace {

const char *const kGreen = "background-color: rgb(100, 255, 100)";
const char *const kRed = "background-color: rgb(255, 100, 100)";

// The navigation buttons of the pages built late, with their stack index.
const QList<QPair<const char *, int>> kLatePages = {{"btnHistory", 2}, {"btnSysSet", 3},   {"btnPollTest", 4},
                                                    {"btnSysDebug", 5}, {"btnXNCS", 6},    {"btnXTCS", 7},
                                                    {"btnPollSlave", 8}, {"btnSysSetting", 9}};

// Every text the widgets under `root` show, each with its widget's name.
QStringList textsOf(const QWidget *root)
{
    QStringList texts;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName() + QLatin1Char(':');
        if (auto *label = qobject_cast<const QLabel *>(w))
            texts << name + label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            texts << name + button->text();
        if (auto *group = qobject_cast<const QGroupBox *>(w))
            texts << name + group->title();
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            texts << name + edit->placeholderText();
        if (auto *combo = qobject_cast<const QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << name + combo->itemText(i);
        }
        if (auto *tabs = qobject_cast<const QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << name + tabs->tabText(i);
        }
        if (auto *view = qobject_cast<const QAbstractItemView *>(w); view && view->model()) {
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << name + view->model()->headerData(c, Qt::Horizontal).toString();
        }
        if (!w->toolTip().isEmpty())
            texts << name + w->toolTip();
        if (w->isWindow())
            texts << name + w->windowTitle();
    }
    return texts;
}

// Counts the events of one type that the objects it watches receive.
struct EventCount : QObject {
    explicit EventCount(QEvent::Type type) : type(type) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == type;
        return false;
    }
    QEvent::Type type;
    int count = 0;
};

// Whether each widget under `root` is enabled and shown.
QStringList statesOf(const QWidget *root)
{
    QStringList states;
    for (const QWidget *w : root->findChildren<QWidget *>())
        states << QString("%1:%2%3").arg(w->objectName()).arg(w->isEnabled()).arg(w->isHidden());
    return states;
}

// What Qt itself shows: the OK and Cancel of a message box and the file
// dialog's "Look in:".
QStringList qtTextsShown()
{
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Ok | QMessageBox::Cancel);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *lookIn = dialog.findChild<QLabel *>("lookInLabel");
    return {box.button(QMessageBox::Ok)->text(), box.button(QMessageBox::Cancel)->text(),
            lookIn ? lookIn->text() : QString()};
}

QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

// The register reads of the block at `start` the bus has carried.
int readsOf(const BmsSimulator &sim, int start)
{
    int n = 0;
    for (const QByteArray &frame : sim.receivedFrames())
        n += frame.size() >= 4 && uint8_t(frame[1]) == 0x78 && get16be(bytesOf(frame) + 2) == start;
    return n;
}

} // namespace

// The main window headless, with its real worker thread, against the simulator.
class TestWindowMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void languageAtStart_data();
    void languageAtStart();
    void switchToEnglish();
    void connectPollAndDisconnect();
    void openFailureIsReported();
    void scanFindsFirstAnsweringUnit();
    void addressSelection_data();
    void addressSelection();
    void pollSelectionDisablesButtons();
    void onlineMap_data();
    void onlineMap();
    void failedReadMarksAddress();
    void echoingAdapter_data();
    void echoingAdapter();
    void portShownAsTypedAndInUse();
    void portKeptOpenWhileConnected();
    void portLostAndBack();
    void portBackWhileTheUpgradeWindowIsOpen();
    void userReadDuringPoll_data();
    void userReadDuringPoll();
    void configurationReadHoldsTheBus_data();
    void configurationReadHoldsTheBus();
    void keptValuesMarkedStale();
    void addressButtonsRestyledOnChangeOnly();
    void statusBarStillWhileStateHolds_data();
    void statusBarStillWhileStateHolds();
    void countersWholeAtEveryCount();
    void laidOutBeforeDrawn();
    void accessLevels();
    void keyboardStartsAtTheConnectionBar();
    void disabledWriteSaysALoginIsNeeded_data();
    void disabledWriteSaysALoginIsNeeded();
    void loginOpeningShowsAccount();
    void recordingFailureStaysInSight();
    void unsavedSettingsStayInSight();
    void serialNumberShownAsPlainText();
    void navigation();
    void firmwareUpgradeFromTheMenu();
    void workerTextsOverTheWindowInUse();
    void closingMainWindowEndsProgram();
    void closingEndsTheWorker_data();
    void closingEndsTheWorker();

    // The parts built when first needed.
    void builtOnFirstNeed();
    void consoleHoldsTheTrafficFromTheFirstFrame();
    void latePartsSpeakTheLanguage_data();
    void latePartsSpeakTheLanguage();
    void latePagesFollowTheAccessLevel_data();
    void latePagesFollowTheAccessLevel();
    void recordsReadBeforeThePagesAreShown();
    void latePageRequestsReachTheEngine();
    void sidePanelOnItsFirstShowing();
    void exportWithoutOpeningTheParameterPages();
    void exportChoiceOverTheWindowWithItsTitle();

private:
    void makeWindow();
    template <class T>
    T *child(const char *name) const
    {
        T *w = m_window->findChild<T *>(name);
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
    QString statusText(const QString &needle) const;
    void connectTo(const QString &port, const QString &baud = "115200");
    bool enginePortOpen() const;
    void open(const char *button);
    QWidget *page(int index) const;

    BmsSimulator *m_sim = nullptr;
    Window_Main *m_window = nullptr;
};

void TestWindowMain::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
}

void TestWindowMain::init()
{
    QFile::remove("config/config.json");
    dataInit();
    UpperTitle.clear();
    g_config.f_openPoll = 0;
    m_sim = new BmsSimulator;
    QVERIFY(m_sim->start());
}

void TestWindowMain::cleanup()
{
    FileDialogs::setSaveFileName(nullptr);
    delete m_window;
    m_window = nullptr;
    myScan = nullptr;
    delete m_sim;
}

void TestWindowMain::makeWindow()
{
    m_window = new Window_Main;
    SimulatorPorts::keep(m_window);
    myScan = new ScanStyle(m_window);
    myScan->hide();
}

QString TestWindowMain::statusText(const QString &needle) const
{
    // The status bar only: the pages have labels of their own.
    for (QLabel *label : m_window->statusBar()->findChildren<QLabel *>()) {
        if (label->text().contains(needle))
            return label->text();
    }
    return QString();
}

void TestWindowMain::connectTo(const QString &port, const QString &baud)
{
    child<QComboBox>("comPort")->setEditText(port);
    child<QComboBox>("comBaud")->setCurrentText(baud);
    child<QPushButton>("btnOpen")->click();
    QTRY_COMPARE(int(g_config.f_comOpen), 1);
}

void TestWindowMain::startState()
{
    makeWindow();
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    QVERIFY(child<QToolButton>("btnArg")->isHidden());
    QVERIFY(child<QWidget>("widget")->isHidden());
    QVERIFY(child<QScrollArea>("scrollArea")->isHidden());
    QVERIFY(child<QToolButton>("btnPollTest")->isHidden());
    QVERIFY(!child<QPushButton>("BtnWriteAll")->isEnabled());
    QVERIFY(child<QPushButton>("btnStartPoll")->isHidden());
    QCOMPARE(child<QProgressBar>("progress_writeAll")->value(), 0);
    QCOMPARE(child<QLabel>("lab_num")->text(), QString("BMS00"));
    QCOMPARE(m_window->windowTitle(), QString("KYZ-TQ-NV-V1.22.35"));

    const QList<QAction *> menus = m_window->menuBar()->actions();
    QStringList titles;
    for (QAction *a : menus)
        titles << a->text();
    QVERIFY(!titles.contains("其他"));
    QVERIFY(!menus.contains(child<QMenu>("menu_6")->menuAction()));
    QVERIFY(!child<QMenu>("menu_9")->menuAction()->isVisible());
    QVERIFY(!child<QMenu>("menu_3")->actions().contains(child<QAction>("action_downloadLanguage")));

    int zeros = 0;
    for (QLabel *label : m_window->findChildren<QLabel *>())
        zeros += label->text() == "0";
    QVERIFY(zeros >= 2);
    for (int n = 1; n <= 64; ++n)
        QCOMPARE(child<QPushButton>(qPrintable(QString("btnBms%1").arg(n)))->styleSheet(),
                 QString("font: 16px \"黑体\";"));
}

void TestWindowMain::languageAtStart_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("monitorText");
    // Qt's own texts: a message box's buttons and the file dialog's captions.
    QTest::addColumn<QStringList>("qtTexts");
    QTest::newRow("simplified") << 0 << "actionJTZW_1" << "实时监控" << QStringList{"确定", "取消", "查找范围："};
    QTest::newRow("traditional") << 1 << "actionFTZW_1" << "實時監控" << QStringList{"確定", "取消", "尋找於："};
    QTest::newRow("English") << 2 << "actionEnglish_1" << "Monitor" << QStringList{"OK", "Cancel", "Look in:"};
    QTest::newRow("unknown value") << 7 << "" << "实时监控" << QStringList{"OK", "Cancel", "Look in:"};
}

void TestWindowMain::languageAtStart()
{
    QFETCH(int, language);
    QFETCH(QString, checked);
    QFETCH(QString, monitorText);
    g_config.f_language = uint8_t(language);
    makeWindow();
    for (const char *name : {"actionJTZW_1", "actionFTZW_1", "actionEnglish_1"})
        QCOMPARE(child<QAction>(name)->isChecked(), checked == name);
    QCOMPARE(child<QToolButton>("btnBasic")->text(), monitorText);
    QFETCH(QStringList, qtTexts);
    QCOMPARE(qtTextsShown(), qtTexts);
}

void TestWindowMain::switchToEnglish()
{
    makeWindow();
    connectTo(m_sim->portName());
    child<QAction>("actionEnglish_1")->trigger();
    QCOMPARE(int(g_config.f_language), 2);
    QVERIFY(child<QAction>("actionEnglish_1")->isChecked());
    QVERIFY(!child<QAction>("actionJTZW_1")->isChecked());
    for (const char *caption : {"Tx Count:", "Rx Count:", "Port Status:", "Software version:", "SN code:"})
        QVERIFY2(!statusText(caption).isEmpty(), caption);
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QString("Close"));
    QCOMPARE(child<QLabel>("lab_num")->text(), QString("BMS00"));
    QCOMPARE(m_window->windowTitle(), QString("KYZ-TQ-NV-V1.22.35"));
    // Qt's own texts leave Chinese with the tool's.
    QCOMPARE(qtTextsShown(), QStringList({"OK", "Cancel", "Look in:"}));

    QFile config("config/config.json");
    QVERIFY(config.open(QIODevice::ReadOnly));
    QVERIFY(config.readAll().contains("\"g_config.f_language\": 2"));
}

void TestWindowMain::connectPollAndDisconnect()
{
    SimDevice::install(*m_sim, 1);
    makeWindow();
    connectTo(m_sim->portName());
    const QString status = statusText("Open");
    QVERIFY2(status.contains(QString("%1 , 115200)").arg(QFileInfo(m_sim->portName()).fileName())), qPrintable(status));
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QString("关闭"));

    m_window->slot_timerTask();
    QTRY_VERIFY(child<QPushButton>("btnBms1")->styleSheet().startsWith(kGreen));
    QTRY_COMPARE(child<QLabel>("lab_pollNum")->text(), QString("1"));
    QVERIFY(!statusText("V22").isEmpty());
    QCOMPARE(m_sim->receivedFrames().first().left(2), QByteArray::fromHex("0078"));

    child<QPushButton>("btnOpen")->click();
    QCOMPARE(int(g_config.f_comOpen), 0);
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QString("打开"));
    QVERIFY(!statusText("NotOpen").isEmpty());

    // Switched off, a tick posts nothing.
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
    const int frames = m_sim->receivedCount();
    m_window->slot_timerTask();
    QTest::qWait(200);
    QCOMPARE(m_sim->receivedCount(), frames);
}

void TestWindowMain::openFailureIsReported()
{
    makeWindow();
    MessageBoxAnswerer answerer;
    child<QComboBox>("comPort")->setEditText("/dev/no-such-port");
    child<QPushButton>("btnOpen")->click();
    QTRY_COMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes.first().text, QString("打开串口失败"));
    QCOMPARE(int(g_config.f_comOpen), 0);
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QString("打开"));
}

void TestWindowMain::scanFindsFirstAnsweringUnit()
{
    SimDevice::install(*m_sim, 3);
    g_config.f_openPoll = 1;
    makeWindow();
    QVERIFY(!child<QPushButton>("btnStartPoll")->isHidden());
    connectTo(m_sim->portName());
    m_window->slot_timerTask();
    QVERIFY(!myScan->isHidden() || g_config.f_firstOpenPoll == 0);
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.curAddr), 3, 10000);
    QCOMPARE(child<QLabel>("lab_num")->text(), QString("BMS02"));
    QVERIFY(myScan->isHidden());
    QCOMPARE(int(g_config.f_firstOpenPoll), 0);
}

void TestWindowMain::addressSelection_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1") << 1 << "BMS00";
    QTest::newRow("16") << 16 << "BMS15";
    QTest::newRow("17") << 17 << "BMS16";
    QTest::newRow("64") << 64 << "BMS63";
}

void TestWindowMain::addressSelection()
{
    QFETCH(int, address);
    QFETCH(QString, caption);
    makeWindow();
    child<QPushButton>(qPrintable(QString("btnBms%1").arg(address)))->click();
    QCOMPARE(int(g_config.curAddr), address);
    QCOMPARE(child<QLabel>("lab_num")->text(), caption);
    QVERIFY(child<QPushButton>(qPrintable(QString("btnBms%1").arg(address)))
                ->styleSheet()
                .startsWith("background-color: rgb(100, 255, 255)"));
}

void TestWindowMain::pollSelectionDisablesButtons()
{
    makeWindow();
    g_config.pollMask = ~uint64_t(0) & ~uint64_t(1) & ~(uint64_t(1) << 1);
    m_window->setBtnStatus();
    QVERIFY(!child<QPushButton>("btnBms64")->isEnabled());
    QVERIFY(!child<QPushButton>("btnBms1")->isEnabled());
    QVERIFY(child<QPushButton>("btnBms2")->isEnabled());
    QVERIFY(child<QPushButton>("btnBms63")->isEnabled());
}

void TestWindowMain::onlineMap_data()
{
    QTest::addColumn<int>("extMark");
    QTest::addColumn<int>("pollNum");
    QTest::addColumn<QString>("greenButton");
    QTest::addColumn<QString>("packs");
    QTest::newRow("map as sent") << 0xA55A << 2 << "btnBms1" << "2";
    QTest::newRow("older map shifted by one") << 0xFFFF << 0xFFFF << "btnBms2" << "-";
}

void TestWindowMain::onlineMap()
{
    QFETCH(int, extMark);
    QFETCH(int, pollNum);
    QFETCH(QString, greenButton);
    QFETCH(QString, packs);
    makeWindow();
    bmsInfo.linkStatus0 = 1;
    bmsInfo.extMark = uint16_t(extMark);
    bmsInfo.pollNum = uint16_t(pollNum);
    bmsInfo.softVer = 0x0116;
    memcpy(bmsInfo.snCode, "PACK-7\0junk", 11);
    emit m_window->engine()->sig_setBmsBasicInfo();
    QTRY_VERIFY(child<QPushButton>(qPrintable(greenButton))->styleSheet().startsWith(kGreen));
    QCOMPARE(child<QLabel>("lab_pollNum")->text(), packs);
    QVERIFY(!statusText("V22").isEmpty());
    QCOMPARE(statusText("PACK"), QString("PACK-7"));
    int green = 0;
    for (int n = 1; n <= 64; ++n)
        green += child<QPushButton>(qPrintable(QString("btnBms%1").arg(n)))->styleSheet().startsWith(kGreen);
    QCOMPARE(green, 1);
}

void TestWindowMain::failedReadMarksAddress()
{
    makeWindow();
    child<QPushButton>("btnBms3")->setStyleSheet(kGreen);
    g_config.f_pollData = 1;
    emit m_window->engine()->sig_setBmsLinkStatus(5, false);
    QTRY_VERIFY(child<QPushButton>("btnBms5")->styleSheet().startsWith(kRed));
    // Monitoring on: the other buttons keep their colours.
    QVERIFY(child<QPushButton>("btnBms3")->styleSheet().startsWith(kGreen));
    g_config.f_pollData = 0;
    emit m_window->engine()->sig_setBmsLinkStatus(5, true);
    QTRY_VERIFY(child<QPushButton>("btnBms5")->styleSheet().startsWith(kGreen));
    QCOMPARE(child<QPushButton>("btnBms3")->styleSheet(), QString("font: 16px \"黑体\";"));
}

void TestWindowMain::echoingAdapter_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("BMS answers") << true;
    QTest::newRow("BMS silent") << false;
}

// An adapter that hands every request back: the status bar counts only the
// BMS's replies (one for each request answered, none from a silent BMS), and a
// silent BMS shows as not answering.
void TestWindowMain::echoingAdapter()
{
    QFETCH(bool, answers);
    m_sim->setLineEcho(true);
    if (answers)
        SimDevice::install(*m_sim, 1);
    makeWindow();
    Task_Bms *engine = m_window->engine();
    QMetaObject::invokeMethod(engine, [engine] { engine->setRequestPlan({3, 300, 50}); },
                              Qt::BlockingQueuedConnection);
    connectTo(m_sim->portName());

    m_window->slot_timerTask();
    QTRY_VERIFY(child<QPushButton>("btnBms1")->styleSheet().startsWith(answers ? kGreen : kRed));
    child<QPushButton>("btnOpen")->click();
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
    const QList<QLabel *> status = child<QStatusBar>("statusbar")->findChildren<QLabel *>();
    const int sent = status.at(1)->text().toInt();
    const int replies = status.at(3)->text().toInt();
    QVERIFY(sent >= (answers ? 1 : 3));
    QCOMPARE(replies, answers ? m_sim->receivedCount() : 0);
    QCOMPARE(child<QLabel>("lab_pollNum")->text() == "1", answers);
}

// The status bar names the port as typed, and after a change while
// connected the port the next request opens.
void TestWindowMain::portShownAsTypedAndInUse()
{
    SimDevice::install(*m_sim, 1);
    makeWindow();
    connectTo(m_sim->portName());
    QVERIFY2(statusText("Open").contains(QString("(%1 , 115200)").arg(m_sim->portName())),
             qPrintable(statusText("Open")));

    BmsSimulator other;
    QVERIFY(other.start());
    child<QComboBox>("comPort")->setEditText(other.portName());
    m_window->slot_timerTask();
    QVERIFY2(statusText("Open").contains(QString("(%1 , 115200)").arg(other.portName())),
             qPrintable(statusText("Open")));
    child<QComboBox>("comBaud")->setCurrentText("9600");
    m_window->slot_timerTask();
    QVERIFY2(statusText("Open").contains(QString("(%1 , 9600)").arg(other.portName())),
             qPrintable(statusText("Open")));
}

bool TestWindowMain::enginePortOpen() const
{
    Serial_BMS *serial = m_window->engine()->serial();
    bool open = false;
    QMetaObject::invokeMethod(
        serial, [serial, &open] { open = serial->port()->isOpen(); }, Qt::BlockingQueuedConnection);
    return open;
}

// Switched on, the connection keeps the port open between the polls;
// switched off, it is closed.
void TestWindowMain::portKeptOpenWhileConnected()
{
    SimDevice::install(*m_sim, 1);
    makeWindow();
    connectTo(m_sim->portName());
    for (int i = 0; i < 3; ++i) {
        QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
        const int frames = m_sim->receivedCount();
        m_window->slot_timerTask();
        QTRY_VERIFY(m_sim->receivedCount() > frames);
        QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
        QVERIFY(enginePortOpen());
    }
    child<QPushButton>("btnOpen")->click();
    QTRY_VERIFY(!enginePortOpen());
}

// The adapter pulled out under the open connection: the status bar says so in
// red while the connection stays on. The simulator's port is a
// pseudo-terminal, whose number goes to the next program that asks for one:
// started again at the same path it is not opened by itself, and nothing
// goes to it; switched off and on, the connection opens it and the polls go
// on.
void TestWindowMain::portLostAndBack()
{
    QTemporaryDir dir;
    // Named as its folder: a lock file is named after the port's last part.
    const QString path = dir.filePath(QFileInfo(dir.path()).fileName());
    QVERIFY(QFile::link(m_sim->portName(), path));
    SimDevice::install(*m_sim, 1);
    makeWindow();
    connectTo(path);
    m_window->slot_timerTask();
    QTRY_VERIFY(child<QPushButton>("btnBms1")->styleSheet().startsWith(kGreen));
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));

    QFile::remove(path);
    m_sim->stop();
    QTRY_VERIFY(!statusText("Lost").isEmpty());
    QVERIFY2(statusText("Lost").contains("#FF0000") && statusText("Lost").contains(path), qPrintable(statusText("Lost")));
    QVERIFY(statusText("Open").isEmpty());
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QString("关闭"));
    m_window->slot_timerTask();
    QTRY_VERIFY(child<QPushButton>("btnBms1")->styleSheet().startsWith(kRed));
    QVERIFY(!statusText("Lost").isEmpty());

    QVERIFY(m_sim->start());
    SimDevice::install(*m_sim, 1);
    m_sim->clearReceived();
    QVERIFY(QFile::link(m_sim->portName(), path));
    for (int tick = 0; tick < 3; ++tick) {
        QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
        m_window->slot_timerTask();
    }
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
    QVERIFY(!statusText("Lost").isEmpty());
    QCOMPARE(m_sim->receivedCount(), 0);

    child<QPushButton>("btnOpen")->click();
    connectTo(path);
    QVERIFY(!statusText("Open").isEmpty());
    m_window->slot_timerTask();
    QTRY_VERIFY(child<QPushButton>("btnBms1")->styleSheet().startsWith(kGreen));
}

// The upgrade window pauses the polls that try a lost port again; the port
// is shown back all the same as soon as it is, and nothing is sent meanwhile.
// Lost here with the terminal still there: woken with nothing to read, the
// port had no watch for bytes to switch on again.
void TestWindowMain::portBackWhileTheUpgradeWindowIsOpen()
{
    SimDevice::install(*m_sim, 1);
    makeWindow();
    connectTo(m_sim->portName());
    child<QAction>("actionUpgrade_1")->trigger();
    QCOMPARE(int(g_config.f_upgradeWinOpen), 1);
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
    m_sim->clearReceived();

    Serial_BMS *serial = m_window->engine()->serial();
    bool woken = false;
    QMetaObject::invokeMethod(
        serial, [serial, &woken] { woken = wakeReadWatch(serial->port(), EAGAIN, true); },
        Qt::BlockingQueuedConnection);
    QVERIFY(woken);
    QTRY_VERIFY(!statusText("Lost").isEmpty());
    m_window->slot_timerTask();
    QTRY_VERIFY(!statusText("Open").isEmpty());
    QVERIFY(statusText("Lost").isEmpty());
    QCOMPARE(m_sim->receivedCount(), 0);
}

void TestWindowMain::userReadDuringPoll_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("monitoring");  // the poll of all selected units, one of them silent
    QTest::newRow("2400 baud") << 2400 << 4 << false;
    QTest::newRow("9600 baud") << 9600 << 8 << false;
    QTest::newRow("2400 baud, monitoring") << 2400 << 2 << true;
    QTest::newRow("9600 baud, monitoring") << 9600 << 3 << true;
}

// A user's read clicked while the poll's reply is on its way is answered every
// time: the take-over's request runs before the next poll, and the poll's late
// reply is not taken for the user's answer.
void TestWindowMain::userReadDuringPoll()
{
    QFETCH(int, baud);
    QFETCH(int, clicks);
    QFETCH(bool, monitoring);
    SimDevice::install(*m_sim, 1);
    m_sim->setPacingBaud(baud);
    makeWindow();
    if (monitoring) {
        g_config.pollMask = (uint64_t(1) << 1) | (uint64_t(1) << 5);
        g_config.f_pollData = 1;
    }
    MessageBoxAnswerer boxes;
    connectTo(m_sim->portName(), QString::number(baud));
    open("btnXNCS");
    QSignalSpy answered(m_window->engine(), &Task_Bms::sig_setBmsProArgData);
    // Live data that reaches the window from a click to its answer comes
    // from the poll the click took the bus from (the window's own ticks
    // poll too, but not while the user's read holds the bus). Both come
    // queued, in the order the worker sent them.
    bool clicked = false;
    int liveOfTakenPolls = 0;
    connect(m_window->engine(), &Task_Bms::sig_setBmsBasicInfo, m_window, [&] { liveOfTakenPolls += clicked; });
    connect(m_window->engine(), &Task_Bms::sig_setBmsProArgData, m_window, [&] { clicked = false; });
    for (int i = 1; i <= clicks; ++i) {
        QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
        const int frames = m_sim->receivedCount();
        m_window->slot_timerTask();
        QTRY_VERIFY(m_sim->receivedCount() > frames);
        // A poll tick falls into the take-over's wait, after the poll it
        // took the bus from has given up.
        QTimer::singleShot(75, m_window, &Window_Main::slot_timerTask);
        clicked = true;
        child<QPushButton>("btnReadArg")->click();
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), i, 10000);
        QTRY_VERIFY(!clicked);
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    QCOMPARE(answered.count(), clicks);
    for (const MessageBoxAnswerer::Box &box : boxes.boxes)
        QCOMPARE(box.text, QString("读取保护参数成功"));
    QCOMPARE(boxes.boxes.size(), clicks);
    QCOMPARE(page(6)->findChild<QLineEdit *>("edit_cellOV_alarmValue")->text(), QString("3600"));
    // The polls the user's reads took the bus from brought no live data.
    QCOMPARE(liveOfTakenPolls, 0);
}

void TestWindowMain::configurationReadHoldsTheBus_data()
{
    QTest::addColumn<int>("baud");
    QTest::newRow("115200 baud") << 115200;
    QTest::newRow("2400 baud, byte by byte") << 2400;
}

// The configuration page reads two blocks. Ticks of the window's timer as the
// pack block's answer arrives, and again once the bus is idle, start no live
// read between the blocks: both are read once, and nothing is refused.
void TestWindowMain::configurationReadHoldsTheBus()
{
    QFETCH(int, baud);
    SimDevice::install(*m_sim, 1);
    m_sim->setPacingBaud(baud == 115200 ? 0 : baud, BmsSimulator::Pacing::Bytes);
    ParameterModel::clearAll();
    makeWindow();
    MessageBoxAnswerer boxes;
    connectTo(m_sim->portName(), QString::number(baud));
    g_config.curAddr = 1;
    // Connected before the page is built: the ticks come before the page hears of the answer.
    int ticks = 0;
    connect(m_window->engine(), &Task_Bms::sig_setBmsPackArgData, m_window, [this, &ticks] {
        m_window->slot_timerTask();
        QVERIFY(QTest::qWaitFor([] { return g_config.linkState.load() == LINK_IDLE; }, 10000));
        m_window->slot_timerTask();
        ++ticks;
    });
    open("btnXTCS");
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    m_sim->clearReceived();
    child<QPushButton>("btnReadArg")->click();
    QTRY_VERIFY_WITH_TIMEOUT(ParameterModel::capacity().origin(0x2000).kind == ParameterModel::Origin::Read, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    QCOMPARE(ticks, 1);
    QCOMPARE(readsOf(*m_sim, 0x1C00), 1);
    QCOMPARE(readsOf(*m_sim, 0x2000), 1);
    QStringList texts;
    for (const MessageBoxAnswerer::Box &box : boxes.boxes)
        texts << box.text;
    QVERIFY2(texts.contains("读取PACK参数成功") && texts.contains("读取校准信息成功"), qPrintable(texts.join('|')));
    QVERIFY2(!texts.contains("串口被占用"), qPrintable(texts.join('|')));
    QCOMPARE(ParameterModel::capacity().origin(0x2000).unit, 1);
}

// Values kept from an earlier read stay shown but greyed, with the status bar
// naming their address and time, until the selected unit answers again.
void TestWindowMain::keptValuesMarkedStale()
{
    SimDevice::install(*m_sim, 1);
    makeWindow();
    m_window->show();
    auto *page = m_window->findChild<Window_BasicInfo *>();
    auto *shown = child<QLabel>("labShownData");
    connectTo(m_sim->portName());
    m_window->slot_timerTask();
    QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>("labPackVol")->text().isEmpty(), 15000);
    QVERIFY(!page->isStale());
    QVERIFY(shown->isHidden());
    const QString volts = child<QLabel>("labPackVol")->text();

    // Another unit selected, one that does not answer.
    child<QPushButton>("btnBms5")->click();
    QVERIFY(page->isStale());
    QVERIFY(!child<QLabel>("labPackVol")->isEnabled());
    QCOMPARE(child<QLabel>("labPackVol")->text(), volts);
    QVERIFY(!shown->isHidden());
    QVERIFY2(shown->text().contains("BMS00"), qPrintable(shown->text()));
    QVERIFY2(QRegularExpression("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d").match(shown->text()).hasMatch(),
             qPrintable(shown->text()));
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
    m_window->slot_timerTask();
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("btnBms5")->styleSheet().startsWith(kRed), 10000);
    QVERIFY(page->isStale());

    // Back on the unit that answers: the next good reply restores the page.
    child<QPushButton>("btnBms1")->click();
    QVERIFY(!page->isStale());
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
    // The window's own timer reads again a second later and restores the page,
    // so the mark is looked at when the failure is handled, not polled for.
    bool markedOnFailure = false, failed = false;
    QMetaObject::Connection watch = connect(
        m_window->engine(), &Task_Bms::sig_setBmsLinkStatus, m_window, [&](uint8_t index, bool status) {
            if (index == 1 && !status && !failed) {
                failed = true;
                markedOnFailure = page->isStale() && !shown->isHidden();
            }
        });
    m_sim->injectFault(BmsSimulator::Fault::Silence, 3);
    m_window->slot_timerTask();
    QTRY_VERIFY_WITH_TIMEOUT(failed, 20000);
    disconnect(watch);
    QVERIFY(markedOnFailure);
    m_sim->clearFaults();
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
    m_window->slot_timerTask();
    QTRY_VERIFY(!page->isStale());
    QVERIFY(child<QLabel>("labPackVol")->isEnabled());
    QVERIFY(shown->isHidden());

    // The port closed: what is shown is no longer live.
    child<QPushButton>("btnOpen")->click();
    QVERIFY(page->isStale());
    QVERIFY(!shown->isHidden());
}

// A reply that leaves every address in its state restyles no button.
void TestWindowMain::addressButtonsRestyledOnChangeOnly()
{
    makeWindow();
    bmsInfo.linkStatus0 = 0x0005;
    bmsInfo.extMark = 0xA55A;
    auto reply = [this] {
        emit m_window->engine()->sig_setBmsLinkStatus(1, true);
        emit m_window->engine()->sig_setBmsBasicInfo();
        QCoreApplication::processEvents();
    };
    reply();
    QTRY_VERIFY(child<QPushButton>("btnBms3")->styleSheet().startsWith(kGreen));

    EventCount restyles(QEvent::StyleChange);
    for (int n = 1; n <= 64; ++n)
        child<QPushButton>(qPrintable(QString("btnBms%1").arg(n)))->installEventFilter(&restyles);
    reply();
    QCOMPARE(restyles.count, 0);

    bmsInfo.linkStatus0 = 0x0001;
    reply();
    QCOMPARE(restyles.count, 1);
    QCOMPARE(child<QPushButton>("btnBms3")->styleSheet(), QString("font: 16px \"黑体\";"));
}

void TestWindowMain::statusBarStillWhileStateHolds_data()
{
    QTest::addColumn<bool>("connected");
    QTest::newRow("live") << true;
    QTest::newRow("kept values, port closed") << false;
}

// Live reads that leave the values live (or kept) relay out no field of the
// status bar and restyle none of its labels, though the frame counters count
// on.
void TestWindowMain::statusBarStillWhileStateHolds()
{
    QFETCH(bool, connected);
    // A reply is handled, and so is what its handling posts (a relayout, say).
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    SimDevice::install(*m_sim, 1);
    makeWindow();
    m_window->show();
    auto *page = m_window->findChild<Window_BasicInfo *>();
    QSignalSpy live(m_window->engine(), &Task_Bms::sig_setBmsBasicInfo);
    connectTo(m_sim->portName());
    m_window->slot_timerTask();
    QVERIFY(live.wait());
    if (!connected) {
        child<QPushButton>("btnOpen")->click();
        QTRY_COMPARE(int(g_config.f_comOpen), 0);
    }
    settle();
    QCOMPARE(page->isStale(), !connected);

    struct Relayouts : QObject {
        int layoutRequests = 0;
        int styleChanges = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            layoutRequests += event->type() == QEvent::LayoutRequest;
            styleChanges += event->type() == QEvent::StyleChange;
            return false;
        }
    } count;
    QLabel *sent = nullptr;
    for (const char *title : {"发送次数：", "响应次数：", "串口状态：", "软件版本：", "SN码："}) {
        QWidget *field = nullptr;
        for (QLabel *label : m_window->statusBar()->findChildren<QLabel *>()) {
            if (label->text() == QString::fromUtf8(title))
                field = label->parentWidget();
        }
        QVERIFY2(field, title);
        field->installEventFilter(&count);
        for (QLabel *label : field->findChildren<QLabel *>()) {
            label->installEventFilter(&count);
            if (label->text() != QString::fromUtf8(title) && !sent)
                sent = label;
        }
    }
    const int sentBefore = sent->text().toInt();

    for (int i = 0; i < 3; ++i) {
        if (connected) {
            QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
            m_window->slot_timerTask();
            QVERIFY(live.wait());
        } else {
            // The refreshes of a reply, straight from the engine.
            emit m_window->engine()->sig_setBmsLinkStatus(1, true);
            emit m_window->engine()->sig_setBmsBasicInfo();
        }
        settle();
    }
    QCOMPARE(page->isStale(), !connected);
    QCOMPARE(sent->text().toInt() > sentBefore, connected);
    QCOMPARE(count.layoutRequests, 0);
    QCOMPARE(count.styleChanges, 0);
}

// The frame counters show every count whole; their field is laid out anew
// only when a count has more digits than any before.
void TestWindowMain::countersWholeAtEveryCount()
{
    makeWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QLabel *sent = nullptr;
    for (QLabel *label : m_window->statusBar()->findChildren<QLabel *>()) {
        if (label->text() == QString::fromUtf8("发送次数："))
            sent = label->parentWidget()->findChildren<QLabel *>().last();
    }
    QVERIFY(sent && sent->text() == "0");
    EventCount requests(QEvent::LayoutRequest);
    sent->parentWidget()->installEventFilter(&requests);

    // Counts across each new digit, up to more than the field keeps in reserve.
    Serial_BMS *serial = m_window->engine()->serial();
    const qulonglong starts[] = {0, 95, 99995, 999995, 9999995, 99999995};
    int digits = 1;
    int longer = 0;
    for (const qulonglong start : starts) {
        sent->setText(QString::number(start));
        for (qulonglong count = start + 1; count <= start + 10; ++count) {
            if (QString::number(count).size() > digits) {
                digits = QString::number(count).size();
                ++longer;
            }
            emit serial->sig_isSend();
            QCoreApplication::processEvents();
            QCOMPARE(sent->text(), QString::number(count));
            QVERIFY2(sent->width() >= sent->sizeHint().width(),
                     qPrintable(QString("%1: %2 < %3")
                                    .arg(sent->text())
                                    .arg(sent->width())
                                    .arg(sent->sizeHint().width())));
        }
    }
    QVERIFY2(requests.count <= longer, qPrintable(QString("%1 layouts for %2 longer counts").arg(requests.count).arg(longer)));
}

// The window reaches its final layout while it is shown: once it is on the
// screen, nothing in it asks to be laid out (and so drawn) again.
void TestWindowMain::laidOutBeforeDrawn()
{
    makeWindow();
    m_window->resize(1536, 864);
    struct Relayouts : QObject {
        QWidget *window = nullptr;
        QStringList asked;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (event->type() == QEvent::LayoutRequest && widget && widget->window() == window)
                asked << widget->objectName();
            return false;
        }
    } relayouts;
    relayouts.window = m_window;
    m_window->show();
    qApp->installEventFilter(&relayouts);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    qApp->removeEventFilter(&relayouts);
    QVERIFY2(relayouts.asked.isEmpty(), qPrintable(relayouts.asked.join(", ")));
}

void TestWindowMain::accessLevels()
{
    makeWindow();
    // The login window is built on its first opening.
    QVERIFY(!m_window->findChild<Dialog_LogIn *>());
    child<QAction>("actionLogin")->trigger();
    auto *login = m_window->findChild<Dialog_LogIn *>();
    QVERIFY(login);
    QAction *configMenu = child<QMenu>("menu_9")->menuAction();

    emit login->result_lodin(2);
    QVERIFY(!child<QToolButton>("btnPollTest")->isHidden());
    QVERIFY(configMenu->isVisible());
    QVERIFY(child<QPushButton>("BtnWriteAll")->isEnabled());

    emit login->result_lodin(1);
    QVERIFY(!configMenu->isVisible());
    QVERIFY(!child<QToolButton>("btnPollTest")->isHidden());

    emit login->result_lodin(2);
    child<QAction>("actionExit")->trigger();
    QVERIFY(child<QToolButton>("btnPollTest")->isHidden());
    QVERIFY(!child<QPushButton>("BtnWriteAll")->isEnabled());
    // Logging out takes the configuration menu with it.
    QVERIFY(!configMenu->isVisible());
}

// A newcomer with the keyboard: the focus starts in the connection bar,
// drawn so that it is seen, and a Tab or two (a Shift+Tab for the port box)
// reach the port, the rate and the open button, before the navigation and
// the address buttons.
void TestWindowMain::keyboardStartsAtTheConnectionBar()
{
    makeWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QWidget *start = QApplication::focusWidget();
    QVERIFY(start);
    const QWidget *bar = child<QWidget>("widget_2");
    QVERIFY2(bar->isAncestorOf(start) && !bar->findChild<QScrollArea *>()->isAncestorOf(start),
             start->metaObject()->className());
    // The mark: the control looks other than it does without the focus.
    const QImage focused = start->grab().toImage();
    child<QToolButton>("btnBasic")->setFocus();
    QVERIFY(start->grab().toImage() != focused);
    start->setFocus();

    const auto presses = [this, start](const char *name, Qt::KeyboardModifiers modifiers) {
        start->setFocus(Qt::TabFocusReason);
        QWidget *target = child<QWidget>(name);
        int n = 0;
        while (n < 100 && QApplication::focusWidget() != target && !target->isAncestorOf(QApplication::focusWidget())) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            ++n;
        }
        return n;
    };
    QCOMPARE(presses("comPort", Qt::ShiftModifier), 1);
    QVERIFY(presses("comBaud", Qt::NoModifier) <= 2);
    QVERIFY(presses("btnOpen", Qt::NoModifier) <= 3);
    QVERIFY(presses("btnBasic", Qt::NoModifier) <= 4);
    QVERIFY(presses("btnBasic", Qt::NoModifier) < presses("btnBms1", Qt::NoModifier));
}

void TestWindowMain::disabledWriteSaysALoginIsNeeded_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("page");     // its navigation button
    QTest::addColumn<QString>("control");  // disabled until a login
    const char *const languages[] = {"simplified", "traditional", "English"};
    const QPair<const char *, const char *> controls[] = {
        {"btnXNCS", "btn_cellOV_alarmValue"}, {"btnXTCS", "btnSetVolOpenBalance"}, {"btnXTCS", "BtnWriteAll"},
        {"btnSysDebug", "btn_setDebug"},      {"btnSysDebug", "groupBox1"},         {"btnSysSet", "btn_setTime"},
        {"btnHistory", "btnClearHis"},
    };
    for (int language = 0; language < 3; ++language) {
        for (const auto &[page, control] : controls)
            QTest::newRow(qPrintable(QString("%1, %2").arg(control, languages[language]))) << language << page << control;
    }
}

// Before a login, a Set (a calibration, a command, write-all) is disabled and
// says why: its tooltip, and the status bar while the pointer is on it, name
// where to log in, in the window's language and in the next one chosen. A
// login takes the note away with the reason, a logout brings it back.
void TestWindowMain::disabledWriteSaysALoginIsNeeded()
{
    QFETCH(int, language);
    QFETCH(QString, page);
    QFETCH(QString, control);
    const QStringList said{"需要登录：请在菜单“账户”中选择“用户登录”", "需要登錄：請在菜單“賬戶”中選擇“用戶登錄”",
                           "Log in first: choose “User login” in the “Account” menu"};
    g_config.f_language = uint8_t(language);
    makeWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    child<QToolButton>(qPrintable(page))->click();
    QWidget *gated = m_window->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->findChild<QWidget *>(control);
    if (!gated)
        gated = child<QWidget>(qPrintable(control));
    QVERIFY(gated->isVisible());
    const auto says = [&](int shown) {
        // Scrolled into sight once laid out, the innermost area first.
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QWidget *w = gated->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w))
                area->ensureWidgetVisible(gated, 0, 0);
        }
        QVERIFY(gated->testAttribute(Qt::WA_ForceDisabled));
        QCOMPARE(gated->toolTip(), said[shown]);
        QCOMPARE(gated->statusTip(), said[shown]);
        // It names the menu and the item as the window shows them.
        QVERIFY(said[shown].contains("“" + child<QMenu>("menu1")->title() + "”"));
        QVERIFY(said[shown].contains("“" + child<QAction>("actionLogin")->text() + "”"));
        // The pointer comes onto it, and goes.
        QTest::mouseMove(m_window->menuBar(), QPoint(1, 1));
        QTest::mouseMove(gated, QPoint(2, 2));
        QTRY_COMPARE(m_window->statusBar()->currentMessage(), said[shown]);
        QTest::mouseMove(m_window->menuBar(), QPoint(1, 1));
        QTRY_COMPARE(m_window->statusBar()->currentMessage(), QString());
    };
    says(language);
    const char *const languageActions[] = {"actionJTZW_1", "actionFTZW_1", "actionEnglish_1"};
    child<QAction>(languageActions[(language + 1) % 3])->trigger();
    says((language + 1) % 3);

    m_window->logIn(1);
    // Enabled by the login (a calibration waits for its mode besides).
    QVERIFY(!gated->testAttribute(Qt::WA_ForceDisabled));
    QCOMPARE(gated->toolTip(), QString());
    QCOMPARE(gated->statusTip(), QString());
    child<QAction>("actionExit")->trigger();
    says((language + 1) % 3);
}

// Every opening shows the account and waits for the password, also after a
// login and after the account field was changed.
void TestWindowMain::loginOpeningShowsAccount()
{
    makeWindow();
    m_window->show();
    child<QAction>("actionLogin")->trigger();
    auto *login = m_window->findChild<Dialog_LogIn *>();
    login->hide();
    auto *account = login->findChild<QLineEdit *>("Edit_Account");
    auto *password = login->findChild<QLineEdit *>("Edit_Password");
    QSignalSpy granted(login, &Dialog_LogIn::result_lodin);
    for (int opening = 0; opening < 2; ++opening) {
        child<QAction>("actionLogin")->trigger();
        QVERIFY(login->isVisible());
        QCOMPARE(account->text(), QString("QWT2473"));
        QCOMPARE(password->text(), QString());
        QTRY_COMPARE(QApplication::focusWidget(), password);

        MessageBoxAnswerer answerer;
        password->setText("HXN730451");
        login->findChild<QPushButton *>("Button_LogIn")->click();
        QVERIFY(granted.wait(60000));
        QVERIFY(!login->isVisible());
        account->setText("changed");
    }
    QCOMPARE(granted.count(), 2);
}

// One line, kept while recording fails, the reason first; once recording
// goes on, the lines lost stay told until the recording starts again.
void TestWindowMain::recordingFailureStaysInSight()
{
    makeWindow();
    m_window->show();
    auto *notice = child<QWidget>("recordingNotice");
    QVERIFY(!notice->isVisible());
    RecordingStatus &status = RecordingStatus::instance();
    status.report(RecordingStatus::Real, "/full/dataReal/a.csv", false, ENOSPC);
    QVERIFY(notice->isVisible());
    auto *line = child<QLabel>("labRecording");
    QCOMPARE(line->text(), QString("实时数据无法写入（磁盘空间不足，可写入后自动继续记录）：/full/dataReal"));
    status.lineLost(RecordingStatus::Real);
    status.report(RecordingStatus::Real, "/full/dataReal/a.csv", false, ENOSPC);
    status.lineLost(RecordingStatus::Real);

    // The reason too is told in the language chosen since.
    child<QAction>("actionEnglish_1")->trigger();
    QCOMPARE(line->text(), QString("Real-time data cannot be written (No space left on the disk; recording resumes "
                                   "once it can): /full/dataReal"));
    status.report(RecordingStatus::Real, "/full/dataReal/a.csv", true);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QString("Real-time data was not recorded for a time (No space left on the disk; "
                                   "lines lost: 2): /full/dataReal"));
    status.started(RecordingStatus::Real);
    QVERIFY(!notice->isVisible());
    child<QAction>("actionJTZW_1")->trigger();
}

// A language change the full disk cannot keep says so, and why, until a
// later change is saved.
void TestWindowMain::unsavedSettingsStayInSight()
{
    makeWindow();
    m_window->show();
    auto *notice = child<QWidget>("recordingNotice");
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(disk.enter());
    QVERIFY(QDir().mkdir("config"));
    QVERIFY(disk.fill());
    child<QAction>("actionEnglish_1")->trigger();
    QVERIFY(notice->isVisible());
    QCOMPARE(child<QLabel>("labRecording")->text(),
             QString("Settings not saved (No space left on the disk; the next start uses the earlier settings): %1")
                 .arg(QDir::toNativeSeparators(disk.filePath("config"))));
    disk.release();
    child<QAction>("actionJTZW_1")->trigger();
    QVERIFY(!notice->isVisible());
    QVERIFY(disk.bytesOf("config/config.json").contains("\"g_config.f_language\": 0,"));
}

// The BMS chooses its serial number: markup in it is shown, not followed.
void TestWindowMain::serialNumberShownAsPlainText()
{
    SimDevice::install(*m_sim, 1);
    const QByteArray sn = "<a href='http://x'>SN</a>";
    const int at = SimDevice::realTimeBlock(1).indexOf("SN0024");
    QVERIFY(at > 0);
    m_sim->setRegisters(1, RegisterMap::live.start + at, sn + QByteArray(30 - sn.size(), '\0'));
    makeWindow();
    connectTo(m_sim->portName());
    m_window->slot_timerTask();
    QTRY_COMPARE(statusText("href"), QString::fromLatin1(sn));
    QLabel *label = nullptr;
    for (QLabel *l : m_window->statusBar()->findChildren<QLabel *>()) {
        if (l->text() == QString::fromLatin1(sn))
            label = l;
    }
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestWindowMain::navigation()
{
    makeWindow();
    m_window->show();
    auto *pages = child<QStackedWidget>("stackedWidget");
    child<QToolButton>("btnHide")->click();
    QVERIFY(child<QScrollArea>("scrollArea")->isVisible());

    child<QToolButton>("btnXNCS")->click();
    QCOMPARE(pages->currentIndex(), 6);
    QVERIFY(child<QWidget>("widget")->isVisible());
    QVERIFY(!child<QWidget>("widget_2")->isVisible());
    QVERIFY(!child<QScrollArea>("scrollArea")->isVisible());
    QCOMPARE(child<QToolButton>("btnXNCS")->styleSheet(),
             QString("background-color:rgb(220, 220, 220);color:rgb(0, 0, 0);"));
    QCOMPARE(child<QToolButton>("btnBasic")->styleSheet(), QString("background-color:rgb(250, 250, 250);color:rgb(0, 0, 0)"));

    child<QToolButton>("btnXTCS")->click();
    QCOMPARE(pages->currentIndex(), 7);
    QVERIFY(child<QWidget>("widget")->isVisible());

    child<QToolButton>("btnHistory")->click();
    QCOMPARE(pages->currentIndex(), 2);
    QVERIFY(!child<QWidget>("widget")->isVisible());

    child<QToolButton>("btnBasic")->click();
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(child<QWidget>("widget_2")->isVisible());
    QVERIFY(child<QScrollArea>("scrollArea")->isVisible());
    QCOMPARE(g_config.lastPageIndex, 0);
}

void TestWindowMain::closingMainWindowEndsProgram()
{
    makeWindow();
    m_window->show();
    QTimer::singleShot(50, this, [this] {
        child<QAction>("actionCom_1")->trigger();
        child<QAction>("actionVolCur")->trigger();
        m_window->close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { qApp->exit(1); });
    guard.start(5000);
    QCOMPARE(qApp->exec(), 0);
}

void TestWindowMain::closingEndsTheWorker_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("a read waits for a silent unit, more queued") << "reads";
    QTest::newRow("a scan of silent units starts as it closes") << "scan";
    // A page's click does not cut this write: closing the window does.
    QTest::newRow("the upgrade asks a silent unit to enter its boot loader") << "upgrade";
}

// The window closes while the worker works on a bus of silent units: the
// running request gives up, nothing queued or starting meanwhile goes on,
// nothing more goes out, and the engine and its thread end with the window,
// within its bound.
void TestWindowMain::closingEndsTheWorker()
{
    QFETCH(QString, work);
    makeWindow();
    // A request queued while the window's poll runs is refused with a box.
    MessageBoxAnswerer boxes;
    connectTo(m_sim->portName());
    QPointer<Task_Bms> engine(m_window->engine());
    QPointer<QThread> worker(engine->thread());
    if (work == "scan") {
        g_config.pollMask = ~uint64_t(0);
        // Once the window has asked the worker's thread to quit, no event loop
        // runs in it any more: the scan starts after everything the window
        // asked before it ended.
        QMetaObject::invokeMethod(engine, [engine] {
            for (;;) {
                QEventLoop loop;
                QTimer::singleShot(10, &loop, &QEventLoop::quit);
                if (loop.exec() != 0)
                    break;
            }
            g_config.f_firstOpenPoll = 1;
            engine->task_firstOpenComPoll();
        }, Qt::QueuedConnection);
    } else if (work == "upgrade") {
        FirmwareFixtures::handOver(FirmwareFixtures::image(300));
        QMetaObject::invokeMethod(engine, &Task_Bms::task_upgradeFirm, Qt::QueuedConnection);
        QTRY_VERIFY(!m_sim->receivedFrames().isEmpty() && uint8_t(m_sim->receivedFrames().last().at(0)) == 0xDD);
    } else {
        for (int i = 0; i < 3; ++i)
            QMetaObject::invokeMethod(engine, &Task_Bms::task_getBmsProArgData, Qt::QueuedConnection);
        // On a slow machine the window's poll may come first: either read waits.
        QTRY_VERIFY(g_config.linkState.load() != LINK_IDLE
                    && readsOf(*m_sim, RegisterMap::protection.start) + readsOf(*m_sim, RegisterMap::live.start) > 0);
    }
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const int framesBefore = m_sim->receivedCount();
    delete m_window;
    qInstallMessageHandler(previous);
    m_window = nullptr;
    myScan = nullptr;
    QVERIFY(worker.isNull());
    QVERIFY(engine.isNull());
    QCOMPARE(m_sim->receivedCount(), framesBefore);
    QVERIFY2(!warnings.join('\n').contains("worker"), qPrintable(warnings.join('\n')));
}

// The upgrade window opened from the menu pauses the polling, and its start
// reaches the engine: the simulated unit takes the image and the result comes
// back to the window's counters and the main window's box.
// A worker's text is boxed over the window the user is working in, so that a
// click on that window cannot hide the modal box behind it.
void TestWindowMain::workerTextsOverTheWindowInUse()
{
    makeWindow();
    m_window->show();
    QWidget stranger; // a window that is not the tool's
    stranger.show();
    QList<QWidget *> parents;
    MessageBoxAnswerer boxes;
    boxes.whileOpen = [&parents](QMessageBox *box) { parents << box->parentWidget(); };
    const auto showIn = [this](QWidget *window) {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    };

    QVERIFY(showIn(m_window));
    emit m_window->engine()->sig_showInfomation("设置成功");
    child<QAction>("actionCom_1")->trigger();
    QWidget *console = m_window->findChild<QDialog *>("Window_Debug");
    QVERIFY(console && showIn(console));
    emit m_window->engine()->sig_showCritical("设置失败");
    QVERIFY(showIn(&stranger));
    emit m_window->engine()->sig_showInfomation("设置成功");

    QTRY_COMPARE(boxes.boxes.size(), 3);
    QCOMPARE(parents, (QList<QWidget *>{m_window, console, m_window}));
}

void TestWindowMain::firmwareUpgradeFromTheMenu()
{
    SimDevice::install(*m_sim, 1);
    m_sim->setBootNegotiation(true, -1, 4);
    makeWindow();
    connectTo(m_sim->portName());
    child<QAction>("actionUpgrade_1")->trigger();
    QCOMPARE(int(g_config.f_upgradeWinOpen), 1);
    QDialog *upgrade = m_window->findChild<QDialog *>("Window_Upgrade");
    QVERIFY(upgrade && upgrade->isVisible());
    const QByteArray image(700, '\x3C');
    QFile bin("fw.bin");
    QVERIFY(bin.open(QIODevice::WriteOnly));
    bin.write(image);
    bin.close();
    MessageBoxAnswerer boxes;
    upgrade->findChild<QAbstractButton *>("radBin")->click();
    FileDialogs::setOpenFileName([](QWidget *, const QString &, const QString &, const QString &) {
        return QDir::current().filePath("fw.bin");
    });
    auto *browse = upgrade->findChild<QAbstractButton *>("btn_browse");
    browse->click();
    // The file is read beside the window.
    QTRY_VERIFY(browse->isEnabled());
    FileDialogs::setOpenFileName(nullptr);
    upgrade->findChild<QAbstractButton *>("btn_upgrade")->click();
    QTRY_COMPARE_WITH_TIMEOUT(upgrade->findChild<QLineEdit *>("editPass")->text(), QString("1"), 20000);
    QCOMPARE(m_sim->flashedImage(), image);
    // In the language an earlier test may have left switched on.
    const QString passed = QCoreApplication::translate("FirmwareUpgrade", "升级成功");
    QTRY_VERIFY(!boxes.boxes.isEmpty() && boxes.boxes.last().text == passed);
    QFile::remove("fw.bin");
}

void TestWindowMain::open(const char *button)
{
    child<QToolButton>(button)->click();
}

// The page on the stack at `index`, or null while it is not built.
QWidget *TestWindowMain::page(int index) const
{
    auto *area = m_window->findChild<QStackedWidget *>("stackedWidget")->widget(index)->findChild<QScrollArea *>();
    return area ? area->widget() : nullptr;
}

void TestWindowMain::builtOnFirstNeed()
{
    makeWindow();
    QVERIFY(page(0));
    for (const auto &late : kLatePages)
        QVERIFY2(!page(late.second), late.first);
    QVERIFY(!m_window->findChild<Window_SUB *>());
    for (const char *window : {"Window_Poll", "Window_Upgrade", "Dialog_LogIn", "Window_Save"})
        QVERIFY2(!m_window->findChild<QWidget *>(window), window);
    // The console is built by the first frame on the line, or its opening.
    QVERIFY(!m_window->findChild<QWidget *>("Window_Debug"));

    for (const auto &late : kLatePages) {
        open(late.first);
        QWidget *built = page(late.second);
        QVERIFY2(built, late.first);
        QVERIFY(built->isVisible() || !m_window->isVisible());
        open(late.first);
        QCOMPARE(page(late.second), built);
    }
}

// The first frame on the line builds the console, which shows it, and all
// that follow, when it is first opened.
void TestWindowMain::consoleHoldsTheTrafficFromTheFirstFrame()
{
    SimDevice::install(*m_sim, 1);
    makeWindow();
    QSignalSpy live(m_window->engine(), &Task_Bms::sig_setBmsBasicInfo);
    connectTo(m_sim->portName());
    m_window->slot_timerTask();
    QTRY_COMPARE_WITH_TIMEOUT(live.count(), 1, 10000);
    auto *console = m_window->findChild<QDialog *>("Window_Debug");
    QVERIFY(console && !console->isVisible());
    child<QAction>("actionCom_1")->trigger();
    QCOMPARE(m_window->findChild<QDialog *>("Window_Debug"), console);
    auto *log = console->findChild<QTextEdit *>("editDebugInfo");
    QTRY_VERIFY(log->toPlainText().contains(" rx-> 00 78 10 00 10 A0"));
    const QStringList shown = log->toPlainText().split('\n', Qt::SkipEmptyParts);
    QVERIFY2(shown.first().contains(" tx-> 00 78 10 00 10 A0 00 00 BE 7E"), qPrintable(shown.join(QLatin1Char(10))));
}

void TestWindowMain::latePartsSpeakTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("monitorCaption");
    QTest::newRow("traditional") << 1 << "開始監控";
    QTest::newRow("English") << 2 << "Start";
}

// A part built late shows exactly what a switch to the language in use makes
// of it.
void TestWindowMain::latePartsSpeakTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, monitorCaption);
    g_config.f_language = uint8_t(language);
    makeWindow();
    for (const auto &late : kLatePages)
        open(late.first);
    child<QToolButton>("btnHide")->click();
    for (const char *action : {"actionSave", "actionPoll_1", "actionLogin"})
        child<QAction>(action)->trigger();
    child<QAction>("actionUpgrade_1")->trigger();
    g_config.f_upgradeWinOpen = 0;
    QCOMPARE(page(8)->findChild<QPushButton *>("btnStart")->text(), monitorCaption);

    const QStringList built = textsOf(m_window);
    m_window->refLanguage();
    const QStringList retranslated = textsOf(m_window);
    QCOMPARE(built.size(), retranslated.size());
    for (int i = 0; i < built.size(); ++i)
        QCOMPARE(built.at(i), retranslated.at(i));
}

void TestWindowMain::latePagesFollowTheAccessLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("logged out") << 0;
    QTest::newRow("level 1") << 1;
    QTest::newRow("level 2") << 2;
}

// Built at an access level, a page shows what a login at that level gives it.
void TestWindowMain::latePagesFollowTheAccessLevel()
{
    QFETCH(int, level);
    makeWindow();
    m_window->logIn(uint8_t(level));
    for (const auto &late : kLatePages)
        open(late.first);
    QCOMPARE(page(7)->findChild<QGroupBox *>("groupBox_acp")->isHidden(), level != 2);
    QCOMPARE(page(7)->findChild<QPushButton *>("btn_bunch")->isEnabled(), level != 0);
    const QStringList built = statesOf(m_window);
    m_window->logIn(uint8_t(level));
    QCOMPARE(statesOf(m_window), built);
}

// Replies that came while a page did not exist yet are in the records: the
// page shows them when it is first opened.
void TestWindowMain::recordsReadBeforeThePagesAreShown()
{
    SimDevice::installParallel(*m_sim, 1, {2, 3});
    makeWindow();
    connectTo(m_sim->portName());
    MessageBoxAnswerer boxes;
    // The protocol box of the real-time page reads the pack block.
    page(0)->findChild<QPushButton *>("btnGetDealCfg")->click();
    QTRY_VERIFY_WITH_TIMEOUT(g_config.loadedArgMask & 0x02, 10000);
    // The main window's master read.
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    child<QPushButton>("btnReadAll")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(masInfo.pollNum), 2, 10000);
    QVERIFY(!page(4) && !page(7) && !page(9));

    open("btnXTCS");
    QCOMPARE(page(7)->findChild<QLineEdit *>("editVolOpenBalance")->text(), QString("3400"));
    open("btnSysSetting");
    QCOMPARE(page(9)->findChild<QLineEdit *>("edit_bluetooth")->text(), QString("BT-PACK-1"));
    m_window->logIn(2);
    open("btnPollTest");
    QCOMPARE(page(4)->findChild<QLineEdit *>("editMPollNum")->text(), QString("2"));
}

void TestWindowMain::latePageRequestsReachTheEngine()
{
    SimDevice::install(*m_sim, 1);
    makeWindow();
    connectTo(m_sim->portName());
    MessageBoxAnswerer boxes;
    open("btnXNCS");
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    child<QPushButton>("btnReadArg")->click();
    QTRY_COMPARE_WITH_TIMEOUT(page(6)->findChild<QLineEdit *>("edit_cellOV_alarmValue")->text(), QString("3600"),
                              10000);
}

// The tiles come with the first showing of the panel, enabled as the last
// master read said, and take their values at the next tick.
void TestWindowMain::sidePanelOnItsFirstShowing()
{
    SimDevice::installParallel(*m_sim, 1, {2, 3});
    makeWindow();
    m_window->show();
    connectTo(m_sim->portName());
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    child<QPushButton>("btnReadAll")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(masInfo.pollNum), 2, 10000);
    QVERIFY(!m_window->findChild<Window_SUB *>());

    child<QToolButton>("btnHide")->click();
    QVERIFY(child<QScrollArea>("scrollArea")->isVisible());
    const QList<Window_SUB *> tiles = m_window->findChildren<Window_SUB *>();
    QCOMPARE(tiles.size(), 16);
    for (int i = 0; i < tiles.size(); ++i)
        QCOMPARE(tiles[i]->isEnabled(), i == 1 || i == 2);
    QVERIFY(tiles[1]->isVisible());
    m_window->slot_timerTask();
    QVERIFY(!tiles[1]->findChild<QLabel *>("labPackVol")->text().isEmpty());

    // Hidden and shown again: the same tiles.
    child<QToolButton>("btnHide")->click();
    child<QToolButton>("btnHide")->click();
    QCOMPARE(m_window->findChildren<Window_SUB *>(), tiles);
}

// The export takes what the parameter pages would show, also when they were
// never opened: the sets read or imported.
void TestWindowMain::exportWithoutOpeningTheParameterPages()
{
    makeWindow();
    for (ParameterModel *model : {&ParameterModel::protection(), &ParameterModel::pack(), &ParameterModel::capacity()})
        model->setRead(QByteArray(model->registers().length(), '\0'), 1);
    ParameterModel::protection().setImported(0x1800, QByteArray::fromHex("0E42"), "a.cfig");
    g_config.loadedArgMask = 0x07;
    QTemporaryDir dir;
    const QString path = dir.filePath("params.cfig");
    FileDialogs::setSaveFileName([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    MessageBoxAnswerer boxes;
    m_window->exportArgCfig();
    QVERIFY(boxes.boxes.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, ParameterFile::toBytes());
    QVERIFY(bytes.contains("\"a1_cellOV_alarmValue\": 3650,"));
}

// The format choice opens over the main window, inside the screen, wide
// enough for its title, wherever the main window lies.
void TestWindowMain::exportChoiceOverTheWindowWithItsTitle()
{
    makeWindow();
    const QRect area = m_window->screen()->availableGeometry();
    m_window->move(area.right() - 300, area.bottom() - 200);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    child<QPushButton>("BtnDeriveArg")->click();
    QWidget *choice = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("Dialog_ExportArg") && w->isVisible())
            choice = w;
    }
    QVERIFY(choice);
    QVERIFY(QTest::qWaitForWindowExposed(choice));
    const QRect frame = choice->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    QVERIFY(m_window->frameGeometry().intersects(frame));
    QVERIFY(choice->width() >= WindowPlacement::titleWidth(choice));
    choice->close();
}

QTEST_MAIN(TestWindowMain)
#include "tst_window_main.moc"
