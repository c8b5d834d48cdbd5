#include "mainwindow/window_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <future>
#include <type_traits>
#include <utility>

#include "core/catalogue.h"
#include "core/global_function.h"
#include "core/recordingstatus.h"
#include "core/unitname.h"
#include "mainwindow/dialog_login.h"
#include "mainwindow/startup.h"
#include "monitor/customChart.h"
#include "paramfiles/dialog_exportarg.h"
#include "paramfiles/parameterfile.h"
#include "paramfiles/parametertable.h"
#include "paramfiles/parameterworkbook.h"
#include "platform/driverinstaller.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/serial_bms.h"
#include "protocol/serial_functions.h"
#include "protocol/task_bms.h"
#include "upgrade/b_upgradeapp.h"
#include "widgets/boxparent.h"
#include "widgets/bustakeover.h"
#include "widgets/elidedlabel.h"
#include "widgets/fieldbinding.h"
#include "widgets/fieldfit.h"
#include "widgets/filedialogs.h"
#include "widgets/groupwrite.h"
#include "widgets/heldbutton.h"
#include "widgets/logingate.h"
#include "widgets/originnotice.h"
#include "widgets/profileconsent.h"
#include "widgets/scanstyle.h"
#include "widgets/wheelguard.h"
#include "widgets/windowfitter.h"
#include "widgets/windowplacement.h"
#include "ui_window_main.h"
#include "mainwindow/writerelay.h"
#include "monitor/window_basicinfo.h"
#include "monitor/window_history.h"
#include "monitor/window_save.h"
#include "monitor/window_sub.h"
#include "monitor/window_total.h"
#include "parallel/window_poll.h"
#include "parallel/window_pollmonitor.h"
#include "parallel/window_polltest.h"
#include "parameters/protectiontable.h"
#include "parameters/window_sysset.h"
#include "parameters/window_xncs.h"
#include "parameters/window_xtcs.h"
#include "paramfiles/window_writeallconfig.h"
#include "service/window_adj.h"
#include "service/window_debug.h"
#include "service/window_sysdebug.h"
#include "upgrade/window_upgrade.h"

namespace {

const char *const kNavUnselected = "background-color:rgb(250, 250, 250);color:rgb(0, 0, 0)";
const char *const kNavSelected = "background-color:rgb(220, 220, 220);color:rgb(0, 0, 0);";
const char *const kAddressStyles[] = {
    "background-color: rgb(100, 255, 100);font: 16px \"黑体\";",  // answered
    "background-color: rgb(255, 100, 100);font: 16px \"黑体\";",  // did not answer
    "font: 16px \"黑体\";",                                        // neutral
};
// Room beside an address button's caption.
const int kCaptionPadding = 6;
const int kStripSpacing = 3;
const char *const kAddressSelected = "background-color: rgb(100, 255, 255);font: 16px \"黑体\";";
// Width the frame counters keep in reserve beyond their text.
const int kCounterReserve = 50;
// Between a status field's caption and its value: about a space.
const int kStatusCaptionGap = 3;
// Room the status bar takes beside its fields: the gap of each field and
// the status bar's own between them.
const int kStatusFieldGap = kStatusCaptionGap + 8;
// The height the form gives a navigation button, kept when it may shrink.
const char *const kNavHeight = "formHeight";

// A nested layout settles within a few passes; the bound keeps a layout that
// keeps asking from holding up the window.
const int kLayoutPasses = 8;

// How long the closing window waits for the worker before it says so: its
// requests give up at once, so only a blocked system call takes longer.
const unsigned long kWorkerEndMs = 5000;

// Counts the layout requests delivered while the window settles its layout.
class LayoutRequestCount : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

// Setting a style sheet re-polishes the widget; only a change of state does it.
void restyle(QWidget *widget, const char *sheet)
{
    const QString text = QString::fromUtf8(sheet);
    if (widget->styleSheet() != text)
        widget->setStyleSheet(text);
}

// Whether a part has an access level of its own to follow.
template <class T, class = void>
struct FollowsAccess : std::false_type {
};
template <class T>
struct FollowsAccess<T, std::void_t<decltype(std::declval<T &>().logIn(uint8_t()))>> : std::true_type {
};

// Calls `act` for each part that has been built.
template <class Act, class... Parts>
void eachBuilt(Act act, Parts *...parts)
{
    ((parts ? act(parts) : void()), ...);
}

} // namespace

Window_Main::Window_Main(QWidget *parent)
    : QMainWindow(parent), ui(new Ui_Window_Main)
{
    Q_INIT_RESOURCE(images);
    // Every window the program opens, message boxes and Qt's dialogs among
    // them, fits the screen it opens on.
    qApp->installEventFilter(new WindowFitter(this));
    // In every window the wheel steps only a value the user clicked or tabbed into.
    qApp->installEventFilter(new WheelGuard(this));
    // The catalogue comes first: every part is built in the language in use.
    translator = new QTranslator(this);
    qtTranslator = new QTranslator(this);
    installCatalogue(g_config.f_language);
    ui->setupUi(this);
    // A port the system does not list (a pseudo-terminal, a renamed adapter) can be typed in.
    ui->comPort->setEditable(true);
    timer = new QTimer(this);
    timer->start(1000);
    startWorker();
    // The ports are listed in the worker while the window is built.
    std::packaged_task<QStringList()> listPorts(checkPort);
    std::future<QStringList> ports = listPorts.get_future();
    QMetaObject::invokeMethod(taskBms, [&listPorts] { listPorts(); }, Qt::QueuedConnection);
    basicInfo();
    buildStatusBar();
    buildRecordingNotice();
    buildKeptValuesNotice();
    for (int n = 17; n <= 64; ++n) {
        if (auto *button = findChild<QPushButton *>(QString("btnBms%1").arg(n)))
            btnList.append(button);
    }
    fitAddressButtons();
    orderTabs();
    connectForm();
    connectEngine();
    applyStartState(ports.get());
}

// The worker is stopped and waited for so that no request runs while the
// process takes its globals down: the running request gives up, what is
// queued behind it starts no more, and no wait of the worker goes on. The
// engine and its thread end in every case, never left running.
Window_Main::~Window_Main()
{
    workThread->requestInterruption();
    abortRunningRequest();
    workThread->quit();
    if (!workThread->wait(kWorkerEndMs)) {
        qWarning() << "the worker has not ended" << kWorkerEndMs << "ms after the window closed; waiting for it";
        workThread->wait();
    }
    delete taskBms;
    delete workThread;
    delete ui;
}

template <class T, class Wire>
T *Window_Main::built(T *&part, int stackIndex, Wire wire)
{
    if (part)
        return part;
    if (stackIndex < 0) {
        part = new T(this);
    } else {
        // Each page scrolls on its own when it is wider or taller than the
        // window, so the widest page does not push the connection bar out of
        // reach. The page is made inside its scroll area: its widgets are
        // polished once, not again by a move into the area.
        auto *layout = ui->stackedWidget->widget(stackIndex)->findChild<QLayout *>(
            QString("layoutPage%1").arg(stackIndex));
        auto *area = new QScrollArea(layout->parentWidget());
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        part = new T(area->viewport());
        area->setObjectName(part->objectName() + "_scroll");
        area->setWidget(part);
        layout->addWidget(area);
        area->show();
    }
    if constexpr (FollowsAccess<T>::value)
        part->logIn(accessLevel);
    wire(part);
    return part;
}

Window_BasicInfo *Window_Main::basicInfo()
{
    return built(winBasicInfo, 0, [this](Window_BasicInfo *page) {
        connect(taskBms, &Task_Bms::sig_addRealTab, page, &Window_BasicInfo::slot_addRealTab);
        connect(taskBms, &Task_Bms::sig_setBmsPackArgData, page, &Window_BasicInfo::slot_getDealResult);
        connect(page, &Window_BasicInfo::sig_setCanDeal, writeRelay, &WriteRelay::setCanDeal);
        connect(page, &Window_BasicInfo::sig_set485Deal, writeRelay, &WriteRelay::set485Deal);
        connect(page, &Window_BasicInfo::sig_getBmsPackData, taskBms, &Task_Bms::task_getBmsPackArgData);
    });
}

// The history, calibration, system debug, configuration and upgrade replies
// answer a request of their own page or window, which exists by then.
Window_History *Window_Main::history()
{
    return built(winHistory, 2, [this](Window_History *page) {
        connect(taskBms, &Task_Bms::sig_setHistory, page, &Window_History::setHistory);
        connect(taskBms, &Task_Bms::sig_historyMissed, page, &Window_History::historyMissed);
        connect(page, &Window_History::sig_clearHistory, taskBms, &Task_Bms::task_clearhistory);
        connect(page, &Window_History::sig_getHistory, taskBms, &Task_Bms::task_getHistory);
    });
}

Window_Adj *Window_Main::adj()
{
    return built(winAdj, 3, [this](Window_Adj *page) {
        connect(taskBms, &Task_Bms::sig_setBmsTimeData, page, &Window_Adj::setBmsTimeData);
        connect(page, &Window_Adj::sig_adj, writeRelay, &WriteRelay::adj);
        connect(page, &Window_Adj::sig_getBmsTimeData, taskBms, &Task_Bms::task_getBmsTimeData);
        connect(page, &Window_Adj::sig_setArg, writeRelay, &WriteRelay::setArg);
    });
}

// The master read is also the main window's: a page built after one shows it.
Window_PollTest *Window_Main::pollTest()
{
    return built(winPollTest, 4, [this](Window_PollTest *page) {
        connect(taskBms, &Task_Bms::sig_refUi_0x44, page, &Window_PollTest::setMasterInfo);
        connect(taskBms, &Task_Bms::sig_refUi_0x45, page, &Window_PollTest::setSlaveInfo);
        connect(taskBms, &Task_Bms::sig_getSubDataRight, page, &Window_PollTest::setPollTabData);
        connect(page, &Window_PollTest::sig_getRQMasterData, taskBms, &Task_Bms::task_getRQMasterData);
        connect(page, &Window_PollTest::sig_getRQSlaveData, taskBms, &Task_Bms::task_getRQSlaveData);
        connect(page, &Window_PollTest::sig_pollRQSlaveData, taskBms, &Task_Bms::task_pollRQSlaveData);
        if (masterRead)
            page->setMasterInfo();
    });
}

Window_SysDebug *Window_Main::sysDebug()
{
    return built(winSysDebug, 5, [this](Window_SysDebug *page) {
        connect(taskBms, &Task_Bms::sig_setBmsModuleData, page, &Window_SysDebug::setBmsModuleData);
        connect(taskBms, &Task_Bms::sig_setBmsDebugData, page, &Window_SysDebug::setBmsDebugData);
        connect(taskBms, &Task_Bms::sig_setDVData, page, &Window_SysDebug::setDVData);
        connect(taskBms, &Task_Bms::sig_setDPData, page, &Window_SysDebug::setDPData);
        connect(taskBms, &Task_Bms::sig_setArgResult, page, &Window_SysDebug::setArgResult);
        connect(page, &Window_SysDebug::sig_getBmsDebugData, taskBms, &Task_Bms::task_getBmsDebugData);
        connect(page, &Window_SysDebug::sig_getDV, taskBms, &Task_Bms::task_getBmsDV);
        connect(page, &Window_SysDebug::sig_getDP, taskBms, &Task_Bms::task_getBmsDP);
        connect(page, &Window_SysDebug::sig_setArg, writeRelay, &WriteRelay::setArg);
        connect(page, &Window_SysDebug::sig_HFCC, taskBms, &Task_Bms::task_leaveFactory);
        connect(page, &Window_SysDebug::sig_HFMR, taskBms, &Task_Bms::task_leaveDefault);
        connect(page, &Window_SysDebug::sig_CCXT, taskBms, &Task_Bms::task_resSys);
    });
}

// The parameter pages are views of the register models: built at any time,
// they show what the models hold.
Window_XNCS *Window_Main::xncs()
{
    return built(winXNCS, 6, [this](Window_XNCS *page) {
        connect(taskBms, &Task_Bms::sig_setBmsProArgData, page, &Window_XNCS::showProArg);
        connect(page, &Window_XNCS::sig_getBmsProArgData, taskBms, &Task_Bms::task_getBmsProArgData);
        connect(page, &Window_XNCS::sig_setArg, writeRelay, &WriteRelay::setArg);
    });
}

Window_XTCS *Window_Main::xtcs()
{
    return built(winXTCS, 7, [this](Window_XTCS *page) {
        connect(taskBms, &Task_Bms::sig_setBmsPackArgData, page, &Window_XTCS::showPackArg);
        connect(taskBms, &Task_Bms::sig_setBmsAdjData, page, &Window_XTCS::showAdjArg);
        connect(page, &Window_XTCS::sig_getBmsPackData, taskBms, &Task_Bms::task_getBmsPackAndAdjData);
        connect(page, &Window_XTCS::sig_setArg, writeRelay, &WriteRelay::setArg);
    });
}

// Monitoring is started on this page: before it exists no reply is for it.
Window_PollMonitor *Window_Main::pollMonitor()
{
    return built(winPollMonitor, 8, [this](Window_PollMonitor *page) {
        connect(taskBms, &Task_Bms::sig_addRealTab, page, &Window_PollMonitor::slot_addRealTab);
        connect(page, &Window_PollMonitor::sig_showPollCfg, this, [this] { ui->actionPoll_1->trigger(); });
    });
}

Window_SysSet *Window_Main::sysSet()
{
    return built(winSysSet, 9, [this](Window_SysSet *page) {
        connect(taskBms, &Task_Bms::sig_setBmsPackArgData, page, &Window_SysSet::setBlueThData);
        connect(taskBms, &Task_Bms::sig_setBmsModuleData, page, &Window_SysSet::setWifiData);
        connect(taskBms, &Task_Bms::sig_setBmsModuleData, page, &Window_SysSet::setNetData);
        connect(taskBms, &Task_Bms::sig_setBmsModuleData, page, &Window_SysSet::setGyroData);
        connect(page, &Window_SysSet::sig_getWifi, taskBms, &Task_Bms::task_getBmsModuleData);
        connect(page, &Window_SysSet::sig_getNet, taskBms, &Task_Bms::task_getBmsModuleData);
        connect(page, &Window_SysSet::sig_getGyro, taskBms, &Task_Bms::task_getBmsModuleData);
        connect(page, &Window_SysSet::sig_getBlueTh, taskBms, &Task_Bms::task_getBmsPackArgData);
        connect(page, &Window_SysSet::sig_setArg, writeRelay, &WriteRelay::setArg);
    });
}

Window_Poll *Window_Main::pollDialog()
{
    return built(winPoll, -1, [this](Window_Poll *dialog) {
        connect(dialog, &Window_Poll::windowClose, this, &Window_Main::setBtnStatus);
    });
}

Window_Upgrade *Window_Main::upgrade()
{
    return built(winUpgrade, -1, [this](Window_Upgrade *window) {
        connect(taskBms, &Task_Bms::sig_setBmsVersionData, window, &Window_Upgrade::setBmsVersionData);
        connect(taskBms, &Task_Bms::sig_upgradePass, window, &Window_Upgrade::upgradePass);
        connect(taskBms, &Task_Bms::sig_upgradeNg, window, &Window_Upgrade::upgradeNg);
        connect(taskBms, &Task_Bms::sig_setUpgradePlan, window, [window](int value) {
            window->show();
            window->setUpgradePlan(value);
        });
        connect(window, &Window_Upgrade::sig_getBmsVersionData, taskBms, &Task_Bms::task_getBmsVersionData);
        connect(window, &Window_Upgrade::sig_setArg, writeRelay, &WriteRelay::setArg);
        connect(window, &Window_Upgrade::sig_startUpgrade, taskBms, &Task_Bms::task_upgradeFirm);
        connect(window, &Window_Upgrade::sig_startForceUpgrade, taskBms, &Task_Bms::task_forceUpgradeFirm);
        connect(window, &Window_Upgrade::sig_startCanUpgrade, taskBms, &Task_Bms::task_canUpgradeFirm);
    });
}

Dialog_LogIn *Window_Main::logInDialog()
{
    return built(dlgLogIn, -1, [this](Dialog_LogIn *dialog) {
        connect(dialog, &Dialog_LogIn::result_lodin, this, &Window_Main::onLoginResult);
    });
}

Window_Save *Window_Main::saveDialog()
{
    return built(winSave, -1, [](Window_Save *) {});
}

void Window_Main::buildPage(int index)
{
    switch (index) {
    case 2: history(); break;
    case 3: adj(); break;
    case 4: pollTest(); break;
    case 5: sysDebug(); break;
    case 6: xncs(); break;
    case 7: xtcs(); break;
    case 8: pollMonitor(); break;
    case 9: sysSet(); break;
    default: break;
    }
}

void Window_Main::startWorker()
{
    workThread = new QThread;
    taskBms = new Task_Bms;
    taskBms->moveToThread(workThread);
    writeRelay = new WriteRelay(taskBms, this);
    workThread->start(QThread::InheritPriority);
}

// The console is built with the first frame on the line, or at its first
// opening: it holds the traffic from the first frame on and costs nothing
// before (its captions alone would load the CJK face in English).
Window_Debug *Window_Main::console()
{
    return built(winDebug, -1, [this](Window_Debug *console) {
        connect(console, &Window_Debug::sig_sendData, taskBms->serial(), &Serial_BMS::sendData);
    });
}

// The tiles take their values at the next tick, their enabled state from
// the last master read.
void Window_Main::buildSidePanel()
{
    if (winTotal)
        return;
    winTotal = new Window_Total(ui->lay_total->parentWidget());
    ui->lay_total->addWidget(winTotal);
    for (int i = 0; i < 16; ++i) {
        auto *layout = findChild<QLayout *>(QString("lay_slave_%1").arg(i + 1));
        auto *tile = new Window_SUB(layout->parentWidget());
        subList.append(tile);
        layout->addWidget(tile);
    }
    if (masterRead)
        setMainUiData();
}

void Window_Main::buildStatusBar()
{
    // The captions come with the window's other texts.
    struct Field {
        QLabel **title;
        QLabel **value;
        const char *start;
        // Kept in reserve beyond the text; the counters keep theirs themselves.
        int minWidth;
        const char *name;
    };
    const Field fields[] = {
        {&labTxTitle, &labTxCount, "0", 0, "labTxCount"},
        {&labRxTitle, &labRxCount, "0", 0, "labRxCount"},
        {&labPortTitle, &labPortStatus, "", 200, "labPortStatus"},
        {&labVersionTitle, &labVersion, "", 50, "labVersion"},
        {&labSnTitle, &labSn, "", 250, "labSn"},
    };
    for (const Field &f : fields) {
        auto *container = new QWidget(this);
        auto *layout = new QHBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kStatusCaptionGap);
        *f.title = new QLabel(container);
        *f.value = new QLabel(QString::fromUtf8(f.start), container);
        (*f.value)->setObjectName(f.name);
        if (f.minWidth > 0) {
            (*f.value)->setMinimumWidth(f.minWidth);
            reservedWidths.append({*f.value, f.minWidth});
        }
        layout->addWidget(*f.title);
        layout->addWidget(*f.value);
        ui->statusbar->addWidget(container, 0);
    }
    holdCounters();
    // The BMS chooses these texts: shown as they are, never read as markup.
    // The counters are plain numbers: a new count is not searched for markup.
    for (QLabel *plain : {labVersion, labSn, labTxCount, labRxCount})
        plain->setTextFormat(Qt::PlainText);
    ui->statusbar->setMaximumHeight(30);
    ui->statusbar->setContentsMargins(20, 0, 0, 0);
    // Its room goes to the fields, so they show whole on a narrow desktop:
    // the window's frame resizes the window.
    ui->statusbar->setSizeGripEnabled(false);
}

// What cannot be written (a recording, the settings) and what a recording
// lost: a red line each at the foot of the window, as wide as the window,
// so that the reason, which comes first, is read on a narrow desktop too.
void Window_Main::buildRecordingNotice()
{
    recordingNotice = new QWidget(ui->centralwidget);
    recordingNotice->setObjectName("recordingNotice");
    auto *lines = new QVBoxLayout(recordingNotice);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    ui->gridLayout_28->addWidget(recordingNotice, 1, 0);
    connect(&RecordingStatus::instance(), &RecordingStatus::changed, this, &Window_Main::showRecordingStatus);
    showRecordingStatus();
}

// Where the values shown came from, while they are kept ones: a line of its
// own just above the status bar, as wide as the window, so that it reads
// whole on a narrow desktop too, where the status bar's fields leave it no
// room beside them.
void Window_Main::buildKeptValuesNotice()
{
    labShownData = new ElidedLabel(ui->centralwidget);
    labShownData->setObjectName("labShownData");
    labShownData->setStyleSheet("color: rgb(160, 90, 0);");
    labShownData->hide();
    ui->gridLayout_28->addWidget(labShownData, 2, 0);
}

// Where a line has no room for its sentence, the end (the folder) gives way;
// the whole sentence is its tooltip.
void Window_Main::showRecordingStatus()
{
    const QStringList sentences = RecordingStatus::instance().sentences();
    while (recordingLines.size() < sentences.size()) {
        auto *line = new ElidedLabel(recordingNotice);
        line->setObjectName("labRecording");
        line->setStyleSheet("color: rgb(200, 0, 0);");
        recordingNotice->layout()->addWidget(line);
        recordingLines.append(line);
    }
    for (int i = 0; i < recordingLines.size(); ++i) {
        recordingLines.at(i)->setParts(sentences.value(i), QString());
        recordingLines.at(i)->setVisible(i < sentences.size());
    }
    recordingNotice->setVisible(!sentences.isEmpty());
}

QList<QAbstractButton *> Window_Main::navigationButtons() const
{
    return {ui->btnBasic, ui->btnHistory, ui->btnSysSet, ui->btnPollTest, ui->btnSysDebug,
            ui->btnXNCS, ui->btnXTCS, ui->btnPollSlave, ui->btnSysSetting};
}

void Window_Main::connectForm()
{
    connect(ui->radCont, &QRadioButton::clicked, this, [this] {
        if (ui->radCont->isChecked()) {
            g_config.f_pollData = 0;
            if (winPollMonitor)
                winPollMonitor->showMonitoring();
            g_config.f_contRead = 1;
        } else {
            g_config.f_contRead = 0;
        }
    });
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &Window_Main::onPageChanged);
    connect(timer, &QTimer::timeout, this, &Window_Main::slot_timerTask);
    // The next tick hands a port or rate chosen or typed meanwhile to the worker.
    for (QComboBox *choice : {ui->comPort, ui->comBaud}) {
        connect(choice, &QComboBox::currentTextChanged, this, [this] { portChoiceChanged = true; });
        connect(choice, &QComboBox::editTextChanged, this, [this] { portChoiceChanged = true; });
    }

    const int pages[] = {0, 2, 3, 4, 5, 6, 7, 8, 9};
    const QList<QAbstractButton *> nav = navigationButtons();
    for (int i = 0; i < nav.size(); ++i) {
        QAbstractButton *button = nav[i];
        const int page = pages[i];
        connect(button, &QAbstractButton::clicked, this, [this, button, page] { navigate(button, page); });
    }

    const QPair<QAction *, Window_BasicInfo::CurveWindow> curves[] = {{ui->actionVolCur, Window_BasicInfo::VolCur},
                                                                      {ui->actionMaxMinVol, Window_BasicInfo::CellVol},
                                                                      {ui->actionMaxMinTemp, Window_BasicInfo::Temp}};
    for (const auto &curve : curves) {
        const Window_BasicInfo::CurveWindow which = curve.second;
        connect(curve.first, &QAction::triggered, this, [this, which] {
            CustomChart *chart = winBasicInfo->curveWindow(which);
            chart->show();
            chart->setIsShow(true);
        });
    }
    connect(ui->actionSave, &QAction::triggered, this, [this] {
        Window_Save *dialog = saveDialog();
        dialog->hide();
        dialog->show();
        dialog->showCfg();
    });
    connect(ui->actionPoll_1, &QAction::triggered, this, [this] {
        Window_Poll *dialog = pollDialog();
        dialog->hide();
        dialog->show();
        dialog->setPollConfig();
    });
    connect(ui->actionCom_1, &QAction::triggered, this, &Window_Main::openConsole);
    connect(ui->actionUpgrade_1, &QAction::triggered, this, [this] {
        g_config.f_upgradeWinOpen = 1;
        Window_Upgrade *window = upgrade();
        window->hide();
        window->show();
    });
    connect(ui->actionLogin, &QAction::triggered, this, [this] {
        Dialog_LogIn *dialog = logInDialog();
        dialog->hide();
        dialog->show();
        dialog->clearUi();
        dialog->setAccount(dialog->account());
    });
    connect(ui->actionExit, &QAction::triggered, this, [this] { logIn(0); });
    const QAction *languageActions[] = {ui->actionJTZW_1, ui->actionFTZW_1, ui->actionEnglish_1};
    for (int language = 0; language < 3; ++language) {
        connect(languageActions[language], &QAction::triggered, this, [this, language] {
            g_config.f_language = uint8_t(language);
            loadLanguage(uint8_t(language));
            outputConfig();
        });
    }
    connect(ui->action_updata, &QAction::triggered, this,
            [] { appClass.chkNewestApp(b_UpgradeApp::serverAddress(), "/latestApp.txt", 1); });
    connect(ui->action_drive, &QAction::triggered, this, [this] {
        QString error;
        if (!DriverInstaller::start(&error))
            QMessageBox::warning(this, tr("提示"), error);
    });
    connect(ui->action_setAllCfg, &QAction::triggered, this, [this] { (new Window_WriteAllConfig(this))->show(); });

    for (int n = 1; n <= 64; ++n) {
        if (QPushButton *button = addressButton(n))
            connect(button, &QPushButton::clicked, this, [this, n] { selectAddress(n); });
    }
    connect(ui->btnReadAll, &QPushButton::clicked, this, [this] {
        if (g_config.linkState.load() == LINK_IDLE)
            emit sig_getRQMasterData();
    });
}

// The main window's own share of the engine's signals; each page connects
// its own when it is built.
void Window_Main::connectEngine()
{
    Serial_BMS *serial = taskBms->serial();
    // The timer's requests (the side panel's read shares the master read's
    // signal): one still queued when a page takes the bus over is dropped.
    const auto timed = [this](auto signal, void (Task_Bms::*request)()) {
        connect(this, signal, taskBms, [engine = taskBms, request] { engine->timerRequest(request); });
    };
    timed(&Window_Main::sig_getBasicData, &Task_Bms::task_getBasicData);
    timed(&Window_Main::sig_pollData, &Task_Bms::task_pollData);
    timed(&Window_Main::sig_firstOpenPoll, &Task_Bms::task_firstOpenComPoll);
    timed(&Window_Main::sig_getRQMasterData, &Task_Bms::task_getRQMasterData);
    connect(taskBms, &Task_Bms::sig_firstOpenComPollResult, this, &Window_Main::onScanResult);
    connect(taskBms, &Task_Bms::sig_refUi_0x44, this, &Window_Main::setMainUiData);
    connect(taskBms, &Task_Bms::sig_setBmsBasicInfo, this, &Window_Main::onLiveData);
    connect(taskBms, &Task_Bms::sig_setBmsLinkStatus, this, &Window_Main::slot_setBmsLinkStatus);
    connect(taskBms, &Task_Bms::sig_showInfomation, this, &Window_Main::slot_showInfomation);
    connect(taskBms, &Task_Bms::sig_showCritical, this, &Window_Main::slot_showCritical);
    connect(taskBms, &Task_Bms::sig_setAllArgProcess, ui->progress_writeAll, &QProgressBar::setValue);
    connect(this, &Window_Main::sig_setAllArg, taskBms, &Task_Bms::task_setAllArg);
    connect(taskBms, &Task_Bms::sig_setAllArgEnded, this,
            [this] { HeldButton::enable(ui->BtnWriteAll, accessLevel != 0); });
    connect(serial, &Serial_BMS::sig_isSend, this, [this] { bumpCounter(labTxCount); });
    connect(serial, &Serial_BMS::sig_isRead, this, [this] { bumpCounter(labRxCount); });
    connect(taskBms, &Task_Bms::sig_scanProgress, this, &Window_Main::onScanProgress);
    connect(serial, &Serial_BMS::sig_portOpened, this, &Window_Main::onPortOpened);
    connect(serial, &Serial_BMS::sig_portAvailable, this, &Window_Main::onPortAvailable);
    // The link's share of the console, which these build on the first frame.
    connect(serial, &Serial_BMS::sig_trace, this, [this](const TraceLine &line) { console()->slot_trace(line); });
    connect(serial, &Serial_BMS::sig_frameEnded, this, [this] { console()->slot_frameReceived(); });
    connect(serial, &Serial_BMS::sig_sendResult, this, [this](int result) { console()->slot_sendResult(result); });
}

// The form is already in the language in use; what the window adds to it
// is given its texts here once.
void Window_Main::applyStartState(const QStringList &ports)
{
    ui->stackedWidget->setCurrentIndex(0);
    showPorts(ports);
    panelShown = 0;
    ui->btnHide->show();
    ui->scrollArea->hide();
    ui->btnHide->setArrowType(Qt::LeftArrow);
    logIn(0);
    initBtnStyle();
    ui->btnBasic->setStyleSheet(kNavSelected);
    // The focus starts in the connection bar, beside the port box (a box
    // takes no focus as its window opens).
    ui->btnRef->setFocus();

    markLanguage(g_config.f_language);
    showMainTexts();

    const bool scan = g_config.f_openPoll != 0;
    ui->actionOpenPoll->setChecked(scan);
    g_config.f_firstOpenPoll = scan ? 1 : 0;
    ui->btnStartPoll->setVisible(scan);

    tickCount = 0;

    ui->btnArg->hide();
    ui->menubar->removeAction(ui->menu->menuAction());
    ui->widget->hide();
    ui->menu_3->removeAction(ui->action_downloadLanguage);
    ui->menu_6->removeAction(ui->actionPoll_1);
    ui->menubar->removeAction(ui->menu_6->menuAction());
    ui->menu_9->menuAction()->setVisible(false);
    ui->progress_writeAll->setValue(0);
}

// The address strip gives way first when the window is narrow: each button
// may narrow from 40 down to what its caption needs, so the connection bar
// stays in view at 80 % of a small desktop.
void Window_Main::fitAddressButtons()
{
    // One style, one font: the widest caption is measured once.
    int needed = 0;
    for (int n = 1; n <= 64; ++n) {
        QPushButton *button = addressButton(n);
        if (!button)
            continue;
        restyle(button, kAddressStyles[2]);
        button->ensurePolished();
        if (needed == 0)
            needed = button->fontMetrics().horizontalAdvance(QStringLiteral("63")) + kCaptionPadding;
        button->setMinimumWidth(qMin(needed, button->maximumWidth()));
        button->setSizePolicy(QSizePolicy::Preferred, button->sizePolicy().verticalPolicy());
    }
    // The strip's own gaps give way too; the pages keep their spacing of 3.
    ui->gridLayout_5->setHorizontalSpacing(kStripSpacing);
    for (QLayout *page : {static_cast<QLayout *>(ui->gridLayout_2), static_cast<QLayout *>(ui->gridLayout_35)})
        page->setContentsMargins(0, 0, 0, 0);
    // Narrower still, the buttons scroll sideways in their place, so the scan
    // button and the port controls beside them stay in view; the strip grows
    // by the scroll bar only while it shows.
    addressScroll = new QScrollArea(ui->widget_2);
    addressScroll->setObjectName("addressScroll");
    addressScroll->setFrameShape(QFrame::NoFrame);
    addressScroll->setWidgetResizable(true);
    addressScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    delete ui->gridLayout_5->replaceWidget(ui->stackedWidget_2, addressScroll);
    addressScroll->setWidget(ui->stackedWidget_2);
    // Room to spare goes to the strip first, until its buttons are 40 wide
    // again; only then to the room at the end of the bar.
    addressScroll->setMaximumWidth(ui->stackedWidget_2->sizeHint().width());
    ui->gridLayout_5->setColumnStretch(2, 1);
    if (QLayoutItem *end = ui->gridLayout_5->itemAtPosition(0, 7)) {
        if (QSpacerItem *spacer = end->spacerItem())
            spacer->changeSize(0, spacer->sizeHint().height(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    }
    QScrollBar *bar = addressScroll->horizontalScrollBar();
    const auto fitHeight = [this, bar] {
        const int pages = ui->stackedWidget_2->minimumSizeHint().height();
        addressScroll->setFixedHeight(pages + (bar->maximum() > 0 ? bar->sizeHint().height() : 0));
    };
    connect(bar, &QScrollBar::rangeChanged, this, fitHeight);
    fitHeight();
}

// The keyboard comes to the connection bar first, then to the navigation,
// then to the address buttons, then to the page: a newcomer picks the port
// with a Tab or two. The window's own scroll areas take no focus, which
// they would hold with no mark to show it.
void Window_Main::orderTabs()
{
    ui->scrollArea_2->setFocusPolicy(Qt::NoFocus);
    addressScroll->setFocusPolicy(Qt::NoFocus);
    QList<QWidget *> order{ui->comPort, ui->btnRef, ui->comBaud, ui->btnOpen, ui->btnStartPoll};
    for (QAbstractButton *button : navigationButtons())
        order << button;
    order << ui->btn_left;
    for (int n = 1; n <= 64; ++n)
        order << addressButton(n);
    order << ui->btn_right;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// The navigation gives way to a short window: each button may shrink from
// its 50 px to what its text needs, so all nine stay in view without scrolling.
void Window_Main::fitNavigation()
{
    for (QAbstractButton *button : navigationButtons()) {
        const int tall = button->property(kNavHeight).isValid() ? button->property(kNavHeight).toInt()
                                                                : button->minimumHeight();
        button->setProperty(kNavHeight, tall);
        button->setMinimumHeight(0);
        button->setMinimumHeight(qMin(tall, button->sizeHint().height()));
        button->setMaximumHeight(tall);
        button->setSizePolicy(button->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        int row = 0, column = 0, rows = 0, columns = 0;
        ui->gridLayout->getItemPosition(ui->gridLayout->indexOf(button), &row, &column, &rows, &columns);
        ui->gridLayout->setRowStretch(row, 1);
    }
    // The room below the buttons goes to them first, up to their 50 px.
    QLayoutItem *below = ui->gridLayout->itemAt(ui->gridLayout->count() - 1);
    if (QSpacerItem *spacer = below->spacerItem())
        spacer->changeSize(spacer->sizeHint().width(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
}

// Captions of the connection bar show whole in every language.
void Window_Main::fitConnectionCaptions()
{
    FieldFit::keepTextsWhole(ui->widget_2);
}

// Loads the catalogue of a language, marks its menu entry and re-translates.
void Window_Main::loadLanguage(uint8_t language)
{
    installCatalogue(language);
    markLanguage(language);
    refLanguage();
}

void Window_Main::installCatalogue(uint8_t language)
{
    // A failed load leaves the translator empty: every text shows its source.
    translator->load(cataloguePath(language));
    qApp->removeTranslator(translator);
    qApp->removeTranslator(qtTranslator);
    // Qt's buttons and dialogs speak the language too; installed first, so
    // the tool's own catalogue is asked before it.
    if (loadQtCatalogue(*qtTranslator, language))
        qApp->installTranslator(qtTranslator);
    qApp->installTranslator(translator);
}

void Window_Main::markLanguage(uint8_t language)
{
    QAction *actions[] = {ui->actionJTZW_1, ui->actionFTZW_1, ui->actionEnglish_1};
    if (language < 3) {
        for (int i = 0; i < 3; ++i)
            actions[i]->setChecked(i == language);
    }
}

void Window_Main::jiggleSize()
{
    resize(width() - 1, height() - 1);
    resize(width() + 1, height() + 1);
}

// Looked up once: the strip is restyled after every reply.
QPushButton *Window_Main::addressButton(int n) const
{
    if (n < 1 || n > 64)
        return nullptr;
    if (!addressButtons[n]) {
        addressButtons[n] = n <= 16 ? findChild<QPushButton *>(QString("btnBms%1").arg(n))
                                    : btnList.value(n - 17, nullptr);
    }
    return addressButtons[n];
}

void Window_Main::slot_showInfomation(QString str)
{
    QMessageBox::information(BoxParent::of(this), tr("提示"), str, QMessageBox::Ok);
}

void Window_Main::slot_showCritical(QString str)
{
    QMessageBox::critical(BoxParent::of(this), tr("提示"), str, QMessageBox::Ok);
}

void Window_Main::onPageChanged(int index)
{
    buildPage(index);
    if (index == g_config.lastPageIndex)
        return;
    qDebug() << "界面发生变化";
    ui->widget_2->setVisible(index == 0);
    if (g_config.lastPageIndex == 3) {
        qDebug() << "离开校准界面";
        adj()->enAdj(false);
        adj()->exitAdjUi();
    }
    ui->widget->setVisible(index == 6 || index == 7);
    g_config.lastPageIndex = index;
}

// ---- connection and timer

void Window_Main::on_btnRef_clicked()
{
    showPorts(checkPort());
}

void Window_Main::showPorts(const QStringList &ports)
{
    ui->comPort->clear();
    ui->comPort->addItems(ports);
}

void Window_Main::on_btnOpen_clicked()
{
    Serial_BMS *serial = taskBms->serial();
    if (g_config.f_comOpen == 1) {
        g_config.f_comOpen = 0;
        QMetaObject::invokeMethod(serial, &Serial_BMS::closeConnection, Qt::QueuedConnection);
        ui->btnOpen->setText(tr("打开"));
        setStatusText(labPortStatus, "<font color=\"#FF0000\">NotOpen</font>");
        labPortStatus->setToolTip(QString());
        g_config.f_firstOpenPoll = 0;
        if (myScan)
            myScan->hide();
        markShownValues();
        return;
    }
    handPortSettings(ui->comPort->currentText(), ui->comBaud->currentText());
    openPending = true;
    QMetaObject::invokeMethod(serial, &Serial_BMS::openConnection, Qt::QueuedConnection);
}

// Remembers the chosen port and rate and hands them to the worker, which
// opens every later request with them.
void Window_Main::handPortSettings(const QString &port, const QString &baud)
{
    // Whether another port is there, its first opening tells.
    if (port != lastPortName || baud != lastBaudText)
        portLost = false;
    lastPortName = port;
    lastBaudText = baud;
    Serial_BMS *serial = taskBms->serial();
    QMetaObject::invokeMethod(serial, [serial, port, baud] { serial->setPortSettings(port, baud); },
                              Qt::QueuedConnection);
    if (g_config.f_comOpen == 1)
        showPortInUse();
}

void Window_Main::onPortOpened(bool ok)
{
    if (!openPending)
        return;
    openPending = false;
    if (!ok) {
        QMessageBox::warning(this, tr("提示"), tr("打开串口失败"), QMessageBox::Ok);
        return;
    }
    g_config.f_comOpen = 1;
    portLost = false;
    showPortInUse();
    ui->btnOpen->setText(tr("关闭"));
    markShownValues();
}

// The adapter pulled out while connected: the connection stays on, and every
// tick tries the port again until it is back.
void Window_Main::onPortAvailable(bool available)
{
    portLost = !available;
    if (g_config.f_comOpen == 1)
        showPortInUse();
}

// The port as the user typed or chose it ("/dev/pts/2", "COM3"), and after a
// change while connected the one the next request opens; in red while it is gone.
void Window_Main::showPortInUse()
{
    const QString where = QString(" (%1 , %2)").arg(lastPortName.toHtmlEscaped()).arg(lastBaudText.toInt());
    if (portLost)
        setStatusText(labPortStatus, QString("<font color=\"#FF0000\">Lost%1</font>").arg(where));
    else
        setStatusText(labPortStatus,
                      QString("<font color=\"#00C000\">Open</font><font color=\"#000000\">%1</font>").arg(where));
    // Whole here when a narrow window cuts the field.
    labPortStatus->setToolTip(QString("%1 (%2 , %3)").arg(portLost ? "Lost" : "Open", lastPortName).arg(lastBaudText.toInt()));
}

void Window_Main::on_btnStartPoll_clicked()
{
    g_config.f_firstOpenPoll = 1;
    if (g_config.f_comOpen == 0)
        emit ui->btnOpen->clicked(false);
}

void Window_Main::slot_timerTask()
{
    if (g_config.f_upgradeWinOpen == 1) {
        // The polls pause, but a port that is back is shown back within a tick.
        if (g_config.f_comOpen == 1 && portLost)
            QMetaObject::invokeMethod(taskBms->serial(), &Serial_BMS::retryLostPort, Qt::QueuedConnection);
        return;
    }
    if (++tickCount > 4) {
        tickCount = 0;
        g_config.f_checkTime = 1;
    }

    if (portChoiceChanged) {
        portChoiceChanged = false;
        const QString port = ui->comPort->currentText();
        const QString baud = ui->comBaud->currentText();
        if (port != lastPortName || baud.toInt() != lastBaudText.toInt())
            handPortSettings(port, baud);
    }

    // While a page takes the bus over, the polls wait: its request goes first.
    const bool busFree = g_config.linkState.load() == LINK_IDLE && !BusTakeover::pollHeld();
    if (g_config.f_comOpen == 1 && busFree) {
        if (g_config.f_firstOpenPoll == 1) {
            if (myScan)
                myScan->show();
            emit sig_firstOpenPoll();
        } else if (g_config.f_pollData == 1) {
            emit sig_pollData();
        } else {
            emit sig_getBasicData();
        }
    }
    if (ui->stackedWidget->currentIndex() == 3)
        adj()->setCurrentData();
    if (panelShown == 1) {
        winTotal->setTotalData();
        for (int i = 0; i < subList.size(); ++i)
            subList[i]->setSubData(uint8_t(i));
    }
    if (g_config.f_contRead == 1 && g_config.linkState.load() == LINK_IDLE && !BusTakeover::pollHeld())
        emit sig_getRQMasterData();
}

void Window_Main::resizeEvent(QResizeEvent *event)
{
    if (myScan)
        myScan->move(int((width() - myScan->width()) * 0.5), int((height() - myScan->height()) * 0.5));
    fitStatusFields();
    QMainWindow::resizeEvent(event);
}

// The layouts that showing asked for (buttons re-measured once polished,
// nested pages and scroll areas) are settled before the window is drawn:
// otherwise the first drawing is laid out and drawn again straight after.
void Window_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The keyboard focus is drawn from the start, not only after a first Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    LayoutRequestCount requests;
    qApp->installEventFilter(&requests);
    for (int pass = 0; pass < kLayoutPasses; ++pass) {
        requests.count = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (requests.count == 0)
            break;
    }
    qApp->removeEventFilter(&requests);
}

void Window_Main::onScanProgress(int address)
{
    if (myScan)
        myScan->setText(QString("系统正在扫描从机 %1...").arg(address - 1, 2, 10, QChar('0')));
}

void Window_Main::onScanResult(int index)
{
    if (myScan)
        myScan->hide();
    selectAddress(index);
}

void Window_Main::bumpCounter(QLabel *label)
{
    const QString count = QString::number(label->text().toULongLong() + 1);
    label->setText(count);
    if (count.size() > counterDigits)
        holdCounters();
}

// The counters change with every frame. Held at a fixed size, their new texts
// relay out nothing. The size holds any count of as many digits as the longer
// of them; they are measured again only when a count has more digits, and
// when they lend their reserve to the kept-values notice or take it back.
void Window_Main::holdCounters()
{
    counterDigits = int(qMax(labTxCount->text().size(), labRxCount->text().size()));
    for (QLabel *label : {labTxCount, labRxCount}) {
        const QFontMetrics metrics = label->fontMetrics();
        QChar widest('0');
        for (char c = '1'; c <= '9'; ++c) {
            if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(widest))
                widest = QLatin1Char(c);
        }
        // The label's own measure of its text, then of the widest count.
        const auto textWidth = [&metrics](const QString &text) {
            return metrics.boundingRect(QRect(), 0, text).width();
        };
        const QSize hint = label->sizeHint();
        const int width = hint.width() - textWidth(label->text()) + textWidth(QString(counterDigits, widest));
        label->setFixedSize(qMax(reservesHeld ? kCounterReserve : 0, width), hint.height());
    }
}

// ---- address strip and link status

void Window_Main::selectAddress(int address)
{
    QPushButton *button = addressButton(address);
    if (!button)
        return;
    pendingStyles[address] = nullptr;
    restyle(button, kAddressSelected);
    if (address != g_config.curAddr)
        selectedFailed = false;
    g_config.curAddr = uint8_t(address);
    ui->lab_num->setText(UnitName::of(address));
    addressScroll->ensureWidgetVisible(button, 0, 0);
    markShownValues();
    // The parameter pages say whether their values are the selected unit's.
    for (OriginNotice *notice : findChildren<OriginNotice *>())
        notice->refresh();
    if (ui->stackedWidget->currentIndex() == 4)
        pollTest()->setUI();
}

void Window_Main::on_btn_right_clicked()
{
    const int count = ui->stackedWidget_2->count();
    ui->stackedWidget_2->setCurrentIndex((ui->stackedWidget_2->currentIndex() + 1) % count);
}

void Window_Main::on_btn_left_clicked()
{
    const int count = ui->stackedWidget_2->count();
    ui->stackedWidget_2->setCurrentIndex((ui->stackedWidget_2->currentIndex() + count - 1) % count);
}

void Window_Main::setBtnStyle(uint8_t n, uint8_t style)
{
    QPushButton *button = addressButton(n);
    if (!button)
        return;
    if (style == 1) {
        labVersion->clear();
        labSn->clear();
    }
    // The link status and the online map of one reply restyle the strip in
    // turn; only the colours they leave are applied, once the reply is handled.
    pendingStyles[n] = kAddressStyles[style <= 1 ? style : 2];
    if (!restylePending) {
        restylePending = true;
        QMetaObject::invokeMethod(this, &Window_Main::applyAddressStyles, Qt::QueuedConnection);
    }
}

void Window_Main::applyAddressStyles()
{
    restylePending = false;
    for (int n = 1; n <= 64; ++n) {
        if (pendingStyles[n] && addressButton(n))
            restyle(addressButton(n), pendingStyles[n]);
        pendingStyles[n] = nullptr;
    }
}

void Window_Main::slot_setBmsLinkStatus(uint8_t index, bool status)
{
    if (status)
        lastGoodAddr = index;
    if (index == g_config.curAddr) {
        selectedFailed = !status;
        markShownValues();
    }
    for (int n = 1; n <= 64; ++n) {
        if (n == index)
            setBtnStyle(uint8_t(n), status ? 0 : 1);
        else if (g_config.f_pollData == 0 && g_config.f_pollRQSlave == 0)
            setBtnStyle(uint8_t(n), 2);
    }
}

void Window_Main::setBmsLinkStatus(uint64_t map)
{
    for (int i = 0; i < 64; ++i)
        setBtnStyle(uint8_t(i + 1), (map >> i) & 1 ? 0 : 2);
}

void Window_Main::setBtnStatus()
{
    const uint64_t mask = g_config.pollMask.load();
    qDebug() << QString::number(mask, 2);
    qDebug() << QString::number(mask, 10);
    qDebug() << QString::number(mask, 16);
    for (int n = 1; n <= 64; ++n) {
        QPushButton *button = addressButton(n);
        if (!button)
            continue;
        const bool selected = (mask >> (n % 64)) & 1;
        button->setEnabled(selected);
        if (!selected)
            setBtnStyle(uint8_t(n), 2);
    }
}

void Window_Main::setMainUiData()
{
    masterRead = true;
    const uint64_t mask = g_config.pollMask.load();
    const uint16_t online = masInfo.onlineBits;
    for (int i = 0; i < subList.size(); ++i)
        subList[i]->setEnabled(((mask >> (i + 1)) & 1) && ((online >> i) & 1));
}

void Window_Main::onLiveData()
{
    setStatusText(labVersion, QString("V%1").arg(bmsInfo.softVer & 0xFF));
    QString sn;
    for (int i = 0; i < 30 && bmsInfo.snCode[i] != 0; ++i)
        sn += QChar(uchar(bmsInfo.snCode[i]));
    setStatusText(labSn, sn);
    ui->lab_pollNum->setText(bmsInfo.pollNum == 0xFFFF ? QString("-") : QString::number(bmsInfo.pollNum));

    uint64_t map = uint64_t(bmsInfo.linkStatus0) | (uint64_t(bmsInfo.linkStatus1) << 16)
                   | (uint64_t(bmsInfo.linkStatus2) << 32) | (uint64_t(bmsInfo.linkStatus3) << 48);
    if (bmsInfo.extMark != 0xA55A)
        map <<= 1;
    setBmsLinkStatus(map);
    shownAddr = lastGoodAddr;
    shownAt = QDateTime::currentDateTime();
    markShownValues();
    winBasicInfo->setBmsBasicData();
}

// Values kept from an earlier read stay shown, but greyed, with the status
// bar saying where and when they came from, until the selected unit answers.
void Window_Main::markShownValues()
{
    const bool live = shownAddr == g_config.curAddr && !selectedFailed && g_config.f_comOpen == 1;
    const bool stale = shownAddr != 0 && !live;
    if (stale) {
        // The wording before the address is what gives way.
        const QString notice = tr("显示的数值来自 %1，%2");
        const int at = qMax(0, int(notice.indexOf(QLatin1String("%1"))));
        labShownData->setParts(notice.left(at), notice.mid(at).arg(UnitName::of(shownAddr),
                                                                   shownAt.toString("yyyy-MM-dd hh:mm:ss")));
    }
    // Every live read comes here: the status bar is relaid out only when the
    // notice comes or goes.
    if (stale == shownStale)
        return;
    shownStale = stale;
    winBasicInfo->setStale(stale);
    labShownData->setVisible(stale);
}

// The fields keep the width they reserve beyond their text while the status
// bar has room for it. Otherwise they give it up,
// and the port status, whole in its tooltip, narrows below its text before
// the serial number is cut.
void Window_Main::fitStatusFields()
{
    const bool hold = width() >= statusWidthWithReserves();
    if (hold == reservesHeld)
        return;
    reservesHeld = hold;
    for (const auto &[label, width] : reservedWidths) {
        label->setMinimumWidth(hold ? width : (label == labPortStatus ? 1 : 0));
        // A label keeps its size hints, which hold its minimum width, until
        // its look changes: this makes it measure itself again.
        label->setIndent(label->indent());
    }
    // A label's size hint never drops below its minimum size: the counters are
    // measured unheld, so a count that grew while held can give its reserve back.
    for (QLabel *counter : {labTxCount, labRxCount}) {
        counter->setMinimumSize(0, 0);
        counter->setIndent(counter->indent());
    }
    holdCounters();
}

// A longer text may leave no room for the reserves the fields hold.
void Window_Main::setStatusText(QLabel *field, const QString &text)
{
    if (field->text() == text)
        return;
    field->setText(text);
    fitStatusFields();
}

int Window_Main::statusWidthWithReserves() const
{
    const QMargins margins = ui->statusbar->contentsMargins();
    int width = margins.left() + margins.right();
    for (QLabel *title : {labTxTitle, labRxTitle, labPortTitle, labVersionTitle, labSnTitle})
        width += title->sizeHint().width() + kStatusFieldGap;
    for (QLabel *counter : {labTxCount, labRxCount})
        width += qMax(kCounterReserve, counter->sizeHint().width());
    for (const auto &[label, reserve] : reservedWidths)
        width += qMax(reserve, label->sizeHint().width());
    return width;
}

void Window_Main::on_btnHide_clicked()
{
    if (panelShown == 1) {
        panelShown = 0;
        ui->scrollArea->hide();
        ui->btnHide->setArrowType(Qt::LeftArrow);
    } else {
        panelShown = 1;
        buildSidePanel();
        ui->scrollArea->show();
        ui->btnHide->setArrowType(Qt::RightArrow);
    }
}

// ---- navigation, menus, language and access levels

void Window_Main::navigate(QAbstractButton *button, int page)
{
    const bool basic = button == ui->btnBasic;
    if (!basic)
        ui->btnHide->hide();
    ui->stackedWidget->setCurrentIndex(page);
    jiggleSize();
    if (button != ui->btnPollTest && winPollTest) {
        winPollTest->setContStatus(0);
        winPollTest->setPollStatus(0);
    }
    initBtnStyle();
    button->setStyleSheet(kNavSelected);
    if (basic) {
        ui->btnHide->show();
        ui->scrollArea->setVisible(panelShown == 1);
    } else {
        ui->scrollArea->hide();
    }
    if (button == ui->btnXNCS) {
        xncs()->showProArg();
    } else if (button == ui->btnXTCS) {
        xtcs()->showPackArg();
        xtcs()->showAdjArg();
    }
}

void Window_Main::initBtnStyle()
{
    ui->winBtn->setStyleSheet(kNavUnselected);
    for (QAbstractButton *button : navigationButtons())
        button->setStyleSheet(kNavUnselected);
    ui->btnArg->setStyleSheet(kNavUnselected);
}

void Window_Main::openConsole()
{
    handPortSettings(ui->comPort->currentText(), ui->comBaud->currentText());
    Serial_BMS *serial = taskBms->serial();
    QMetaObject::invokeMethod(serial, &Serial_BMS::openPort, Qt::QueuedConnection);
    console()->hide();
    console()->show();
}

void Window_Main::onLoginResult(uint8_t level)
{
    ui->menu_9->menuAction()->setVisible(level != 1);
    logIn(level);
}

void Window_Main::logIn(uint8_t level)
{
    eachBuilt([level](auto *page) { page->logIn(level); }, winXNCS, winXTCS, winSysDebug, winAdj, winHistory);
    accessLevel = level;
    LoginGate::enable(ui->BtnWriteAll, level != 0);
    if (level == 0) {
        ui->btnPollTest->hide();
        // An access level that ends takes its menu with it.
        ui->menu_9->menuAction()->setVisible(false);
    } else if (level == 2) {
        ui->btnPollTest->show();
    }
}

// Parts built later are built in the new language.
void Window_Main::refLanguage()
{
    ui->retranslateUi(this);
    eachBuilt([](auto *part) { part->refLanguage(); }, winTotal, winPoll, winDebug, winUpgrade, winHistory, winAdj,
              winSysDebug, winPollTest, winPollMonitor, dlgLogIn, winBasicInfo, winXNCS, winXTCS, winSave, winSysSet);
    for (Window_SUB *tile : qAsConst(subList))
        tile->refLanguage();
    LoginGate::retranslate(this);
    showMainTexts();
}

// What the window itself shows beside its form, in the language in use.
void Window_Main::showMainTexts()
{
    labTxTitle->setText(tr("发送次数："));
    labRxTitle->setText(tr("响应次数："));
    labPortTitle->setText(tr("串口状态："));
    labVersionTitle->setText(tr("软件版本："));
    labSnTitle->setText(tr("SN码："));
    showRecordingStatus();

    setWindowTitle(StartUp::windowTitle(&UpperTitle));
    if (g_config.f_comOpen == 1)
        ui->btnOpen->setText(tr("关闭"));
    ui->lab_num->setText(UnitName::of(g_config.curAddr));
    rebuildHelpMenu();
    fitConnectionCaptions();
    fitNavigation();
    markShownValues();
}

void Window_Main::rebuildHelpMenu()
{
    ui->menu_5->clear();
    helpList = inputHelpLis();
    for (const QString &path : qAsConst(helpList)) {
        const QString name = QFileInfo(path).fileName().section('.', 0, 0);
        QAction *action = ui->menu_5->addAction(name);
        connect(action, &QAction::triggered, this, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    }
}

void Window_Main::setAllArg()
{
    xncs()->showProArg();
    xtcs()->showPackArg();
    xtcs()->showAdjArg();
}

void Window_Main::on_btnReadArg_clicked()
{
    const int page = ui->stackedWidget->currentIndex();
    if (page == 6)
        xncs()->readProArg();
    else if (page == 7)
        xtcs()->readArg();
}

void Window_Main::on_BtnLeadArg_clicked()
{
    const QString name =
        FileDialogs::getOpenFileName(nullptr, tr("导入参数"), QString(), tr("参数文件(*.cfig;*.xls;*.xlsx)"));
    if (name.isEmpty())
        return;
    if (ParameterFormat::bySuffix(name) == ParameterFormat::None) {
        QMessageBox::critical(this, tr("导入参数"), tr("文件类型错误"), QMessageBox::Ok);
        return;
    }
    // A named pipe would hold the window until a writer came; a device never ends.
    if (QFileInfo::exists(name) && !QFileInfo(name).isFile()) {
        QMessageBox::critical(this, tr("导入参数"), tr("不是普通文件"), QMessageBox::Ok);
        return;
    }
    // The content says which form the file is, whichever of the names it has.
    ParameterImport import;
    const ParameterImport::Result result = ParameterFormat::byContent(name) == ParameterFormat::Workbook
        ? import.readWorkbook(name)
        : import.readParameterFile(name);
    showImportResult(result, import);
}

namespace {

// A list for a message: the first few items, each on a line of its own.
QString firstOf(const QStringList &items)
{
    constexpr int kNamed = 10;
    QString text = items.mid(0, kNamed).join(QLatin1Char('\n'));
    if (items.size() > kNamed)
        text += QStringLiteral("\n…");
    return text;
}

} // namespace

void Window_Main::showImportResult(ParameterImport::Result result, const ParameterImport &import)
{
    switch (result) {
    case ParameterImport::Result::FileMissing:
        QMessageBox::critical(this, tr("导入参数"), tr("文件不存在"), QMessageBox::Ok);
        return;
    case ParameterImport::Result::OpenFailed:
        QMessageBox::critical(this, tr("导入参数"), tr("打开文件失败：%1").arg(import.openError()), QMessageBox::Ok);
        return;
    case ParameterImport::Result::BadContent:
        QMessageBox::critical(this, tr("导入参数"), tr("文件内容错误") + unrecognisedNote(import), QMessageBox::Ok);
        return;
    case ParameterImport::Result::Done:
        break;
    }
    setAllArg();
    fileImported = true;
    g_config.loadedArgMask.fetch_or(import.loadedSets());
    const QStringList refused = import.refusals();
    if (refused.isEmpty() && import.unrecognised().isEmpty()) {
        QMessageBox::information(this, tr("导入参数"), tr("导入参数成功"), QMessageBox::Ok);
        return;
    }
    // The first few name the values; the count says how many there were.
    const QString text = refused.isEmpty()
        ? tr("导入参数成功")
        : tr("导入参数成功，%1 个值无效，保留原值：").arg(refused.size()) + QLatin1Char('\n') + firstOf(refused);
    QMessageBox::warning(this, tr("导入参数"), text + unrecognisedNote(import), QMessageBox::Ok);
}

// The keys or codes of the file that name no parameter, as lines that follow
// the result; none when every one was known.
QString Window_Main::unrecognisedNote(const ParameterImport &import) const
{
    const QStringList unknown = import.unrecognised();
    if (unknown.isEmpty())
        return QString();
    const QString heading = import.fromWorkbook()
        ? tr("“标志”列中无法识别的代码：%1 个（区分大小写）。这些行的值未导入，参数保持原值：")
        : tr("无法识别的键：%1 个（键名区分大小写）。这些值未导入，参数保持原值：");
    return QLatin1Char('\n') + heading.arg(unknown.size()) + QLatin1Char('\n') + firstOf(unknown);
}

void Window_Main::on_BtnDeriveArg_clicked()
{
    auto *choice = new Dialog_ExportArg(nullptr);
    WindowPlacement::fitTitle(choice);
    WindowPlacement::placeOver(choice, this);
    choice->show();
    connect(choice, &Dialog_ExportArg::sig_exportArgResult, this, [this](int flag) {
        if (flag == 0)
            exportArgCfig();
        else
            exportArgXls();
    });
}

void Window_Main::exportArgCfig()
{
    exportArg(ParameterFormat::File);
}

void Window_Main::exportArgXls()
{
    exportArg(ParameterFormat::Workbook);
}

// The file holds what the two pages show, in the form its name says (the
// chosen one when the name says none, which then gets its suffix), so that
// the import reads it back; a value nobody supplied is left out and named.
// A typed text that is no value of what the file would carry is named and
// nothing is written; a cancelled question says nothing; a file that cannot
// be written stays as it was and the user is told.
void Window_Main::exportArg(ParameterFormat::Kind chosen)
{
    const QString suffix = ParameterFormat::suffixOf(chosen);
    QString name = FileDialogs::getSaveFileName(nullptr, QStringLiteral("Save File"), QStringLiteral("."),
                                                QStringLiteral("*.") + suffix);
    qDebug() << name;
    if (name.isEmpty())
        return;
    ParameterFormat::Kind kind = ParameterFormat::bySuffix(name);
    if (kind == ParameterFormat::None) {
        name += QLatin1Char('.') + suffix;
        kind = chosen;
    }
    QStringList leftOut;
    for (const Parameter &parameter : ParameterTable::parameters()) {
        if (kind == ParameterFormat::Workbook && parameter.workbookRow == 0)
            continue;
        if (ParameterTable::refused(parameter)) {
            QMessageBox::critical(this, tr("导出参数"), refusalAt(parameter.address), QMessageBox::Ok);
            return;
        }
        if (!ParameterTable::supplied(parameter) && !leftOut.contains(ParameterTable::caption(parameter)))
            leftOut << ParameterTable::caption(parameter);
    }
    QString error;
    const bool saved = kind == ParameterFormat::Workbook ? ParameterWorkbook::save(name, &error)
                                                         : ParameterFile::save(name, &error);
    if (!saved)
        QMessageBox::critical(this, tr("导出参数"), tr("导出参数失败") + "\n" + name + "\n" + error, QMessageBox::Ok);
    else if (!leftOut.isEmpty())
        QMessageBox::information(this, tr("导出参数"),
                                 tr("%1，未导出：").arg(GroupWrite::unsuppliedLine(leftOut.size()))
                                     + QLatin1Char('\n') + firstOf(leftOut),
                                 QMessageBox::Ok);
}

// Why the text typed into the field at register `reg` is no value of it.
QString Window_Main::refusalAt(int reg)
{
    return RegisterMap::protection.contains(reg) ? xncs()->refusalAt(reg) : xtcs()->refusalAt(reg);
}

namespace {
// What write-all sends of each block: protection words 0 to 100, the pack
// block up to 0x1C85, the whole capacity block.
constexpr int kWriteAllProtectionBytes = 202;
constexpr int kWriteAllPackBytes = 134;
constexpr int kWriteAllCapacityBytes = 64;

struct WriteAllSet {
    LoadedSet set;
    const char *missing;
    const char *notInFile;
    const std::atomic<uint32_t> &mask;
    ParameterModel &model;
    int bytes;
};

// The values a run leaves out, in the order sent: a protection word by its
// row label, any other value by the caption of its item.
QStringList leftOutCaptions(const WriteAllPlan &plan)
{
    QStringList captions;
    for (const WriteAllPlan::Item &item : WriteAllPlan::items()) {
        for (int offset = 0; offset < item.bytes; offset += 2) {
            if (!plan.leftOut(item.set, uint16_t(item.start + offset)))
                continue;
            if (item.bit >= 0) {
                captions << WriteAllPlan::caption(item);
                break;
            }
            captions << ProtectionTable::label(offset / 2);
        }
    }
    return captions;
}

QList<int> sortedUnique(QList<int> units)
{
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    return units;
}

// The register of each word of `set` the run sends.
template <class Each>
void eachSent(const WriteAllPlan &plan, const WriteAllSet &set, Each each)
{
    const QBitArray sent = plan.sent(set.set);
    for (int w = 0; w < sent.size(); ++w) {
        if (sent.testBit(w))
            each(set.model.registers().start + 2 * w);
    }
}

// What the run does with the U+FFFD of the edited texts it sends.
QStringList replacementLines(const WriteAllPlan &plan)
{
    QStringList lines;
    for (const Parameter &parameter : ParameterTable::parameters()) {
        if (parameter.isText && plan.sends(ParameterTable::setOf(parameter), parameter.address))
            lines << FieldBinding::replacement(ParameterTable::modelOf(parameter), parameter.address,
                                               ParameterTable::kTextBytes, ParameterTable::caption(parameter));
    }
    return lines;
}

} // namespace

// Names the values the run will not send because nobody supplied them, before
// anything is sent; false when the user stops there.
bool Window_Main::leftOutAccepted(const WriteAllPlan &plan)
{
    const QStringList captions = leftOutCaptions(plan);
    if (captions.isEmpty())
        return true;
    const QString text = tr("%1，一键写入不会写入它们：").arg(GroupWrite::unsuppliedLine(captions.size()));
    QMessageBox box(QMessageBox::Warning, tr("一键写入参数"), text + QLatin1Char('\n') + firstOf(captions),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDetailedText(captions.join(QLatin1Char('\n')));
    return box.exec() == QMessageBox::Ok;
}

// Checks that all three sets are present and that what the run would send
// holds no typed text that is no value, names what nobody supplied, asks for
// the typed code (saying which units the values came from when that is not
// the selected one or was before a reset, and what becomes of the U+FFFD of
// an edited text) and, where the device profile could not give the write
// tag, for its default; takes the bus over and hands the worker the plan made at
// the click: the values, the selection and the unit as they were then, so a
// read that lands during the prompts or the wait for the bus, later edits, a
// change of the selected unit or of the selection change nothing in the run.
// What came into the models after the click keeps over the run's answered
// writes. The button stays off until the run has ended.
void Window_Main::on_BtnWriteAll_clicked()
{
    const WriteAllSet sets[] = {
        {kLoadedProtection, QT_TR_NOOP("请先导入参数文件 或 读取告警保护参数"),
         QT_TR_NOOP("导入的文件中没有告警保护参数"), g_config.writeAllMaskPerf, ParameterModel::protection(),
         kWriteAllProtectionBytes},
        {kLoadedPack, QT_TR_NOOP("请先导入参数文件 或 读取PACK参数"), QT_TR_NOOP("导入的文件中没有PACK参数"),
         g_config.writeAllMaskPack, ParameterModel::pack(), kWriteAllPackBytes},
        {kLoadedCapacity, QT_TR_NOOP("请先导入参数文件 或 读取容量参数"), QT_TR_NOOP("导入的文件中没有容量参数"),
         g_config.writeAllMaskCap, ParameterModel::capacity(), kWriteAllCapacityBytes}};
    for (const auto &set : sets) {
        if (!(g_config.loadedArgMask & set.set)) {
            // After an import the user expects its values: say why they are not enough.
            const QString text = fileImported ? tr(set.notInFile) + QLatin1Char('\n') + tr(set.missing) : tr(set.missing);
            QMessageBox::warning(this, tr("提示"), text, QMessageBox::Ok);
            return;
        }
    }
    const int addr = g_config.curAddr;
    // A word under a typed text that is no value counts as one the run sends,
    // so that it stops the run where the selection would send it.
    WriteAllPlan plan;
    plan.setMadeAt(ParameterModel::changes());
    for (const auto &set : sets) {
        plan.select(set.set, set.mask, set.model.suppliedWords() | set.model.refusedWords());
        plan.setImage(set.set, set.model.bytes().left(set.bytes));
    }
    QString refusal;
    QList<int> readFrom, writtenTo, reset;
    for (const auto &set : sets) {
        eachSent(plan, set, [&](int reg) {
            if (refusal.isEmpty() && set.model.refused(reg, 2))
                refusal = refusalAt(reg);
            readFrom << set.model.units(reg, 2, false);
            writtenTo << set.model.units(reg, 2, true);
            reset << set.model.unitsReset(reg, 2);
        });
    }
    if (!refusal.isEmpty()) {
        QMessageBox::critical(this, tr("一键写入参数"), refusal, QMessageBox::Ok);
        return;
    }
    // The lines above the code are made now, with the plan, before any box lets a read land.
    QStringList lines{GroupWrite::copyLine(sortedUnique(readFrom), sortedUnique(writtenTo), sortedUnique(reset), addr)};
    lines << replacementLines(plan);
    lines.removeAll(QString());
    if (!leftOutAccepted(plan))
        return;
    // Copying one unit's settings to another is what write-all is for, but
    // never by mistake: the code is asked for below the addresses.
    QString prompt = tr("如果确定修改所有参数,\n请输入 5917ok");
    if (!lines.isEmpty())
        prompt = lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + prompt;
    const QString code = FileDialogs::getText(this, tr("重要操作"), prompt, QLineEdit::Password);
    if (code.isEmpty())
        return;
    if (code != QLatin1String("5917ok")) {
        QMessageBox::critical(this, tr("错误"), tr("密令错误"), QMessageBox::Ok);
        return;
    }
    if (!ProfileConsent::granted(this, tr("一键写入参数"), {&DeviceProfile::writeTag}))
        return;
    HeldButton::disable(ui->BtnWriteAll);
    if (!BusTakeover::waitSerialIdle(this, tr("一键写入参数"))) {
        HeldButton::enable(ui->BtnWriteAll);
        return;
    }
    emit sig_setAllArg(addr, plan);
}
