#include "window_main.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include "b_upgradeapp.h"
#include "bms_records.h"
#include "catalogue.h"
#include "customChart.h"
#include "dialog_login.h"
#include "driverinstaller.h"
#include "global_function.h"
#include "recordingstatus.h"
#include "scanstyle.h"
#include "serial_bms.h"
#include "serial_functions.h"
#include "startup.h"
#include "task_bms.h"
#include "ui_window_main.h"
#include "window_adj.h"
#include "window_basicinfo.h"
#include "window_debug.h"
#include "window_history.h"
#include "window_poll.h"
#include "window_pollmonitor.h"
#include "window_polltest.h"
#include "window_save.h"
#include "window_sub.h"
#include "window_sysdebug.h"
#include "window_sysset.h"
#include "window_total.h"
#include "window_upgrade.h"
#include "window_writeallconfig.h"
#include "window_xncs.h"
#include "window_xtcs.h"
#include "writerelay.h"

namespace {

const char *const kNavUnselected = "background-color:rgb(250, 250, 250);color:rgb(0, 0, 0)";
const char *const kNavSelected = "background-color:rgb(220, 220, 220);color:rgb(0, 0, 0);";
const char *const kAddressStyles[] = {
    "background-color: rgb(100, 255, 100);font: 16px \"黑体\";",  // answered
    "background-color: rgb(255, 100, 100);font: 16px \"黑体\";",  // did not answer
    "font: 16px \"黑体\";",                                        // neutral
};
const char *const kAddressSelected = "background-color: rgb(100, 255, 255);font: 16px \"黑体\";";

QString addressCaption(int address)
{
    return QString("BMS%1").arg(address - 1, 2, 10, QChar('0'));
}

} // namespace

Window_Main::Window_Main(QWidget *parent)
    : QMainWindow(parent), ui(new Ui_Window_Main)
{
    Q_INIT_RESOURCE(images);
    ui->setupUi(this);
    // A port the system does not list (a pseudo-terminal, a renamed adapter) can be typed in.
    ui->comPort->setEditable(true);
    translator = new QTranslator(this);
    createPages();
    timer = new QTimer(this);
    timer->start(1000);
    startWorker();
    createWindowsAndTiles();
    buildStatusBar();
    for (int n = 17; n <= 64; ++n) {
        if (auto *button = findChild<QPushButton *>(QString("btnBms%1").arg(n)))
            btnList.append(button);
    }
    connectForm();
    connectEngine();
    connectPages();
    applyStartState();
}

// The worker is stopped and waited for (bounded) so that no request runs
// while the process takes its globals down; a running request is asked to give
// up first.
Window_Main::~Window_Main()
{
    uint16_t busy = LINK_BUSY;
    g_config.linkState.compare_exchange_strong(busy, LINK_ABORT);
    workThread->quit();
    if (workThread->wait(5000)) {
        delete taskBms;
        delete workThread;
    }
    delete ui;
}

void Window_Main::createPages()
{
    winBasicInfo = new Window_BasicInfo(this);
    ui->layoutPage0->addWidget(winBasicInfo);
    winHistory = new Window_History(this);
    ui->layoutPage2->addWidget(winHistory);
    winAdj = new Window_Adj(this);
    ui->layoutPage3->addWidget(winAdj);
    winPollTest = new Window_PollTest(this);
    ui->layoutPage4->addWidget(winPollTest);
    winSysDebug = new Window_SysDebug(this);
    ui->layoutPage5->addWidget(winSysDebug);
    winXNCS = new Window_XNCS(this);
    ui->layoutPage6->addWidget(winXNCS);
    winXTCS = new Window_XTCS(this);
    ui->layoutPage7->addWidget(winXTCS);
    winPollMonitor = new Window_PollMonitor(this);
    ui->layoutPage8->addWidget(winPollMonitor);
    winSysSet = new Window_SysSet(this);
    ui->layoutPage9->addWidget(winSysSet);
}

void Window_Main::startWorker()
{
    workThread = new QThread;
    taskBms = new Task_Bms;
    taskBms->moveToThread(workThread);
    writeRelay = new WriteRelay(taskBms, this);
    workThread->start(QThread::InheritPriority);
}

void Window_Main::createWindowsAndTiles()
{
    winPoll = new Window_Poll(this);
    winDebug = new Window_Debug(this);
    winUpgrade = new Window_Upgrade(this);
    dlgLogIn = new Dialog_LogIn(this);
    winSave = new Window_Save(this);

    winTotal = new Window_Total(this);
    ui->lay_total->addWidget(winTotal);
    for (int i = 0; i < 16; ++i) {
        auto *tile = new Window_SUB(this);
        subList.append(tile);
        if (auto *layout = findChild<QLayout *>(QString("lay_slave_%1").arg(i + 1)))
            layout->addWidget(tile);
    }
}

void Window_Main::buildStatusBar()
{
    struct Field {
        QLabel **title;
        const char *caption;
        QLabel **value;
        const char *start;
        int minWidth;
    };
    const Field fields[] = {
        {&labTxTitle, "发送次数: ", &labTxCount, "0", 50},
        {&labRxTitle, "响应次数: ", &labRxCount, "0", 50},
        {&labPortTitle, "串口状态: ", &labPortStatus, "", 200},
        {&labVersionTitle, "软件版本: ", &labVersion, "", 50},
        {&labSnTitle, "Sn码: ", &labSn, "", 250},
    };
    for (const Field &f : fields) {
        auto *container = new QWidget(this);
        auto *layout = new QHBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        *f.title = new QLabel(QString::fromUtf8(f.caption), container);
        *f.value = new QLabel(QString::fromUtf8(f.start), container);
        (*f.value)->setMinimumWidth(f.minWidth);
        layout->addWidget(*f.title);
        layout->addWidget(*f.value);
        ui->statusbar->addWidget(container, 0);
    }
    // Stays while a recording cannot be written; cleared by its next good line.
    labRecording = new QLabel(this);
    labRecording->setObjectName("labRecording");
    labRecording->setStyleSheet("color: rgb(200, 0, 0);");
    labRecording->hide();
    ui->statusbar->addWidget(labRecording, 1);
    connect(&RecordingStatus::instance(), &RecordingStatus::changed, this, &Window_Main::showRecordingStatus);
    showRecordingStatus();
    ui->statusbar->setMaximumHeight(30);
    ui->statusbar->setContentsMargins(20, 0, 0, 0);
}

void Window_Main::showRecordingStatus()
{
    const QString text = RecordingStatus::instance().text();
    labRecording->setText(text);
    labRecording->setToolTip(text);
    labRecording->setVisible(!text.isEmpty());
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
            winPollMonitor->showMonitoring();
            g_config.f_contRead = 1;
        } else {
            g_config.f_contRead = 0;
        }
    });
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &Window_Main::onPageChanged);
    connect(timer, &QTimer::timeout, this, &Window_Main::slot_timerTask);

    const int pages[] = {0, 2, 3, 4, 5, 6, 7, 8, 9};
    const QList<QAbstractButton *> nav = navigationButtons();
    for (int i = 0; i < nav.size(); ++i) {
        QAbstractButton *button = nav[i];
        const int page = pages[i];
        connect(button, &QAbstractButton::clicked, this, [this, button, page] { navigate(button, page); });
    }
    rebuildHelpMenu();

    const QPair<QAction *, CustomChart *> curves[] = {{ui->actionVolCur, winBasicInfo->chartVolCur},
                                                      {ui->actionMaxMinVol, winBasicInfo->chartCellVol},
                                                      {ui->actionMaxMinTemp, winBasicInfo->chartTemp}};
    for (const auto &curve : curves) {
        CustomChart *chart = curve.second;
        connect(curve.first, &QAction::triggered, chart, [chart] {
            chart->show();
            chart->setIsShow(true);
        });
    }
    connect(ui->actionSave, &QAction::triggered, this, [this] {
        winSave->hide();
        winSave->show();
        winSave->showCfg();
    });
    connect(ui->actionPoll_1, &QAction::triggered, this, [this] {
        winPoll->hide();
        winPoll->show();
        winPoll->setPollConfig();
    });
    connect(ui->actionCom_1, &QAction::triggered, this, &Window_Main::openConsole);
    connect(ui->actionUpgrade_1, &QAction::triggered, this, [this] {
        g_config.f_upgradeWinOpen = 1;
        winUpgrade->hide();
        winUpgrade->show();
    });
    connect(ui->actionLogin, &QAction::triggered, this, [this] {
        dlgLogIn->hide();
        dlgLogIn->show();
        dlgLogIn->clearUi();
        dlgLogIn->setAccount(dlgLogIn->account());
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

void Window_Main::connectEngine()
{
    Serial_BMS *serial = taskBms->serial();
    connect(taskBms, &Task_Bms::sig_firstOpenComPollResult, this, &Window_Main::onScanResult);
    connect(serial, &Serial_BMS::sig_printfStr, winDebug, &Window_Debug::slot_addDebugInfo);
    connect(serial, &Serial_BMS::sig_sendRefused, winDebug, &Window_Debug::slot_sendRefused);
    connect(taskBms, &Task_Bms::sig_refUi_0x44, winPollTest, &Window_PollTest::setMasterInfo);
    connect(taskBms, &Task_Bms::sig_refUi_0x44, this, &Window_Main::setMainUiData);
    connect(taskBms, &Task_Bms::sig_refUi_0x45, winPollTest, &Window_PollTest::setSlaveInfo);
    connect(taskBms, &Task_Bms::sig_getSubDataRight, winPollTest, &Window_PollTest::setPollTabData);
    connect(taskBms, &Task_Bms::sig_setBmsBasicInfo, this, &Window_Main::onLiveData);
    connect(taskBms, &Task_Bms::sig_addRealTab, winBasicInfo, &Window_BasicInfo::slot_addRealTab);
    connect(taskBms, &Task_Bms::sig_addRealTab, winPollMonitor, &Window_PollMonitor::slot_addRealTab);
    connect(taskBms, &Task_Bms::sig_setBmsProArgData, winXNCS, &Window_XNCS::showProArg);
    connect(taskBms, &Task_Bms::sig_setBmsPackArgData, winSysSet, &Window_SysSet::setBlueThData);
    connect(taskBms, &Task_Bms::sig_setBmsPackArgData, winXTCS, &Window_XTCS::showPackArg);
    connect(taskBms, &Task_Bms::sig_setBmsPackArgData, winBasicInfo, &Window_BasicInfo::slot_getDealResult);
    connect(taskBms, &Task_Bms::sig_setBmsAdjData, winXTCS, &Window_XTCS::showAdjArg);
    connect(taskBms, &Task_Bms::sig_setBmsModuleData, winSysSet, &Window_SysSet::setWifiData);
    connect(taskBms, &Task_Bms::sig_setBmsModuleData, winSysSet, &Window_SysSet::setNetData);
    connect(taskBms, &Task_Bms::sig_setBmsModuleData, winSysSet, &Window_SysSet::setGyroData);
    connect(taskBms, &Task_Bms::sig_setBmsModuleData, winSysDebug, &Window_SysDebug::setBmsModuleData);
    connect(taskBms, &Task_Bms::sig_setBmsDebugData, winSysDebug, &Window_SysDebug::setBmsDebugData);
    connect(taskBms, &Task_Bms::sig_setDVData, winSysDebug, &Window_SysDebug::setDVData);
    connect(taskBms, &Task_Bms::sig_setDPData, winSysDebug, &Window_SysDebug::setDPData);
    connect(taskBms, &Task_Bms::sig_setArgResult, winSysDebug, &Window_SysDebug::setArgResult);
    connect(taskBms, &Task_Bms::sig_setBmsVersionData, winUpgrade, &Window_Upgrade::setBmsVersionData);
    connect(taskBms, &Task_Bms::sig_setHistory, winHistory, &Window_History::setHistory);
    connect(taskBms, &Task_Bms::sig_historyMissed, winHistory, &Window_History::historyMissed);
    connect(taskBms, &Task_Bms::sig_setBmsTimeData, winAdj, &Window_Adj::setBmsTimeData);
    connect(taskBms, &Task_Bms::sig_setBmsLinkStatus, this, &Window_Main::slot_setBmsLinkStatus);
    connect(taskBms, &Task_Bms::sig_showInfomation, this, &Window_Main::slot_showInfomation);
    connect(taskBms, &Task_Bms::sig_showCritical, this, &Window_Main::slot_showCritical);
    connect(taskBms, &Task_Bms::sig_setAllArgProcess, ui->progress_writeAll, &QProgressBar::setValue);
    connect(serial, &Serial_BMS::sig_isSend, this, [this] { bumpCounter(labTxCount); });
    connect(serial, &Serial_BMS::sig_isRead, this, [this] { bumpCounter(labRxCount); });
    connect(taskBms, &Task_Bms::sig_upgradePass, winUpgrade, &Window_Upgrade::upgradePass);
    connect(taskBms, &Task_Bms::sig_upgradeNg, winUpgrade, &Window_Upgrade::upgradeNg);
    connect(taskBms, &Task_Bms::sig_setUpgradePlan, this, [this](int value) {
        winUpgrade->show();
        winUpgrade->setUpgradePlan(value);
    });
    connect(taskBms, &Task_Bms::sig_scanProgress, this, &Window_Main::onScanProgress);
    connect(serial, &Serial_BMS::sig_portOpened, this, &Window_Main::onPortOpened);
}

void Window_Main::connectPages()
{
    Serial_BMS *serial = taskBms->serial();
    connect(this, &Window_Main::sig_getBasicData, taskBms, &Task_Bms::task_getBasicData);
    connect(this, &Window_Main::sig_pollData, taskBms, &Task_Bms::task_pollData);
    connect(this, &Window_Main::sig_firstOpenPoll, taskBms, &Task_Bms::task_firstOpenComPoll);
    connect(this, &Window_Main::sig_getRQMasterData, taskBms, &Task_Bms::task_getRQMasterData);
    connect(winDebug, &Window_Debug::sig_sendData, serial, &Serial_BMS::sendData);
    connect(winXNCS, &Window_XNCS::sig_getBmsProArgData, taskBms, &Task_Bms::task_getBmsProArgData);
    connect(winXNCS, &Window_XNCS::sig_setArg, writeRelay, &WriteRelay::setArg);
    connect(winXTCS, &Window_XTCS::sig_getBmsPackData, taskBms, &Task_Bms::task_getBmsPackArgData);
    connect(winXTCS, &Window_XTCS::sig_getBmsAdjData, taskBms, &Task_Bms::task_getBmsAdjData);
    connect(winXTCS, &Window_XTCS::sig_setArg, writeRelay, &WriteRelay::setArg);
    connect(winUpgrade, &Window_Upgrade::sig_getBmsVersionData, taskBms, &Task_Bms::task_getBmsVersionData);
    connect(winUpgrade, &Window_Upgrade::sig_setArg, writeRelay, &WriteRelay::setArg);
    connect(winSysDebug, &Window_SysDebug::sig_getBmsDebugData, taskBms, &Task_Bms::task_getBmsDebugData);
    connect(winSysDebug, &Window_SysDebug::sig_getDV, taskBms, &Task_Bms::task_getBmsDV);
    connect(winSysDebug, &Window_SysDebug::sig_getDP, taskBms, &Task_Bms::task_getBmsDP);
    connect(winSysDebug, &Window_SysDebug::sig_setArg, writeRelay, &WriteRelay::setArg);
    connect(winSysDebug, &Window_SysDebug::sig_HFCC, taskBms, &Task_Bms::task_leaveFactory);
    connect(winSysDebug, &Window_SysDebug::sig_HFMR, taskBms, &Task_Bms::task_leaveDefault);
    connect(winSysDebug, &Window_SysDebug::sig_CCXT, taskBms, &Task_Bms::task_resSys);
    connect(winAdj, &Window_Adj::sig_adj, writeRelay, &WriteRelay::adj);
    connect(winAdj, &Window_Adj::sig_getBmsTimeData, taskBms, &Task_Bms::task_getBmsTimeData);
    connect(winAdj, &Window_Adj::sig_setArg, writeRelay, &WriteRelay::setArg);
    connect(winSysSet, &Window_SysSet::sig_getWifi, taskBms, &Task_Bms::task_getBmsModuleData);
    connect(winSysSet, &Window_SysSet::sig_getNet, taskBms, &Task_Bms::task_getBmsModuleData);
    connect(winSysSet, &Window_SysSet::sig_getGyro, taskBms, &Task_Bms::task_getBmsModuleData);
    connect(winSysSet, &Window_SysSet::sig_getBlueTh, taskBms, &Task_Bms::task_getBmsPackArgData);
    connect(winSysSet, &Window_SysSet::sig_setArg, writeRelay, &WriteRelay::setArg);
    connect(winHistory, &Window_History::sig_clearHistory, taskBms, &Task_Bms::task_clearhistory);
    connect(winHistory, &Window_History::sig_getHistory, taskBms, &Task_Bms::task_getHistory);
    connect(winPollTest, &Window_PollTest::sig_getRQMasterData, taskBms, &Task_Bms::task_getRQMasterData);
    connect(winPollTest, &Window_PollTest::sig_getRQSlaveData, taskBms, &Task_Bms::task_getRQSlaveData);
    connect(winPollTest, &Window_PollTest::sig_pollRQSlaveData, taskBms, &Task_Bms::task_pollRQSlaveData);
    connect(winBasicInfo, &Window_BasicInfo::sig_setCanDeal, taskBms, &Task_Bms::task_setCanDeal);
    connect(winBasicInfo, &Window_BasicInfo::sig_set485Deal, taskBms, &Task_Bms::task_set485Deal);
    connect(winBasicInfo, &Window_BasicInfo::sig_getBmsPackData, taskBms, &Task_Bms::task_getBmsPackArgData);

    connect(winPoll, &Window_Poll::windowClose, this, &Window_Main::setBtnStatus);
    connect(dlgLogIn, &Dialog_LogIn::result_lodin, this, &Window_Main::onLoginResult);
    connect(winPollMonitor, &Window_PollMonitor::sig_showPollCfg, this, [this] { ui->actionPoll_1->trigger(); });
}

void Window_Main::applyStartState()
{
    ui->stackedWidget->setCurrentIndex(0);
    emit ui->btnRef->clicked(false);
    panelShown = 0;
    ui->btnHide->show();
    ui->scrollArea->hide();
    ui->btnHide->setArrowType(Qt::LeftArrow);
    jiggleSize();
    logIn(0);
    initBtnStyle();
    ui->btnBasic->setStyleSheet(kNavSelected);

    loadLanguage(g_config.f_language);

    const bool scan = g_config.f_openPoll != 0;
    ui->actionOpenPoll->setChecked(scan);
    g_config.f_firstOpenPoll = scan ? 1 : 0;
    ui->btnStartPoll->setVisible(scan);

    for (int n = 1; n <= 64; ++n)
        setBtnStyle(uint8_t(n), 2);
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

// Loads the catalogue of a language, marks its menu entry and re-translates.
void Window_Main::loadLanguage(uint8_t language)
{
    QAction *actions[] = {ui->actionJTZW_1, ui->actionFTZW_1, ui->actionEnglish_1};
    const QString path = cataloguePath(language);
    if (language < 3) {
        for (int i = 0; i < 3; ++i)
            actions[i]->setChecked(i == language);
    }
    // A failed load leaves the translator empty: every text shows its source.
    translator->load(path);
    qApp->removeTranslator(translator);
    qApp->installTranslator(translator);
    refLanguage();
}

void Window_Main::jiggleSize()
{
    resize(width() - 1, height() - 1);
    resize(width() + 1, height() + 1);
}

QPushButton *Window_Main::addressButton(int n) const
{
    if (n >= 1 && n <= 16)
        return findChild<QPushButton *>(QString("btnBms%1").arg(n));
    if (n >= 17 && n - 17 < btnList.size())
        return btnList[n - 17];
    return nullptr;
}

void Window_Main::slot_showInfomation(QString str)
{
    QMessageBox::information(nullptr, tr("提示"), str, QMessageBox::Ok);
}

void Window_Main::slot_showCritical(QString str)
{
    QMessageBox::critical(nullptr, tr("提示"), str, QMessageBox::Ok);
}

void Window_Main::onPageChanged(int index)
{
    if (index == g_config.lastPageIndex)
        return;
    qDebug() << "界面发生变化";
    ui->widget_2->setVisible(index == 0);
    if (g_config.lastPageIndex == 3) {
        qDebug() << "离开校准界面";
        winAdj->enAdj(false);
        winAdj->exitAdjUi();
    }
    ui->widget->setVisible(index == 6 || index == 7);
    g_config.lastPageIndex = index;
}

// ---- connection and timer

void Window_Main::on_btnRef_clicked()
{
    ui->comPort->clear();
    ui->comPort->addItems(checkPort());
}

void Window_Main::on_btnOpen_clicked()
{
    Serial_BMS *serial = taskBms->serial();
    if (g_config.f_comOpen == 1) {
        g_config.f_comOpen = 0;
        QMetaObject::invokeMethod(serial, &Serial_BMS::closePort, Qt::QueuedConnection);
        ui->btnOpen->setText(tr("打开"));
        labPortStatus->setText("<font color=\"#FF0000\">NotOpen</font>");
        g_config.f_firstOpenPoll = 0;
        if (myScan)
            myScan->hide();
        return;
    }
    handPortSettings(ui->comPort->currentText(), ui->comBaud->currentText());
    openPending = true;
    QMetaObject::invokeMethod(serial, &Serial_BMS::openPort, Qt::QueuedConnection);
}

// Remembers the chosen port and rate and hands them to the worker, which
// opens every later request with them.
void Window_Main::handPortSettings(const QString &port, const QString &baud)
{
    lastPortName = port;
    lastBaudText = baud;
    Serial_BMS *serial = taskBms->serial();
    QMetaObject::invokeMethod(serial, [serial, port, baud] { serial->setPortSettings(port, baud); },
                              Qt::QueuedConnection);
}

void Window_Main::onPortOpened(bool ok, QString portName, int baudRate)
{
    if (!openPending)
        return;
    openPending = false;
    if (!ok) {
        QMessageBox::warning(this, tr("提示"), tr("打开串口失败"), QMessageBox::Ok);
        return;
    }
    labPortStatus->setText(QString("<font color=\"#00C000\">Open</font><font color=\"#000000\"> (%1 , %2)</font>")
                               .arg(portName)
                               .arg(baudRate));
    g_config.f_comOpen = 1;
    ui->btnOpen->setText(tr("关闭"));
}

void Window_Main::on_btnStartPoll_clicked()
{
    g_config.f_firstOpenPoll = 1;
    if (g_config.f_comOpen == 0)
        emit ui->btnOpen->clicked(false);
}

void Window_Main::slot_timerTask()
{
    if (g_config.f_upgradeWinOpen == 1)
        return;
    if (++tickCount > 4) {
        tickCount = 0;
        g_config.f_checkTime = 1;
    }

    const QString port = ui->comPort->currentText();
    const QString baud = ui->comBaud->currentText();
    if (port != lastPortName || baud.toInt() != lastBaudText.toInt())
        handPortSettings(port, baud);

    if (g_config.f_comOpen == 1 && g_config.linkState.load() == LINK_IDLE) {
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
        winAdj->setCurrentData();
    if (panelShown == 1) {
        winTotal->setTotalData();
        for (int i = 0; i < subList.size(); ++i)
            subList[i]->setSubData(uint8_t(i));
    }
    if (g_config.f_contRead == 1 && g_config.linkState.load() == LINK_IDLE)
        emit sig_getRQMasterData();
}

void Window_Main::resizeEvent(QResizeEvent *event)
{
    if (myScan)
        myScan->move(int((width() - myScan->width()) * 0.5), int((height() - myScan->height()) * 0.5));
    QMainWindow::resizeEvent(event);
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
    label->setText(QString::number(label->text().toULongLong() + 1));
}

// ---- address strip and link status

void Window_Main::selectAddress(int address)
{
    QPushButton *button = addressButton(address);
    if (!button)
        return;
    button->setStyleSheet(kAddressSelected);
    g_config.curAddr = uint8_t(address);
    ui->lab_num->setText(addressCaption(address));
    if (ui->stackedWidget->currentIndex() == 4)
        winPollTest->setUI();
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
    button->setStyleSheet(kAddressStyles[style <= 1 ? style : 2]);
}

void Window_Main::slot_setBmsLinkStatus(uint8_t index, bool status)
{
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
    const uint64_t mask = g_config.pollMask.load();
    const uint16_t online = masInfo.onlineBits;
    for (int i = 0; i < subList.size(); ++i)
        subList[i]->setEnabled(((mask >> (i + 1)) & 1) && ((online >> i) & 1));
}

void Window_Main::onLiveData()
{
    labVersion->setText(QString("V%1").arg(bmsInfo.softVer & 0xFF));
    QString sn;
    for (int i = 0; i < 30 && bmsInfo.snCode[i] != 0; ++i)
        sn += QChar(uchar(bmsInfo.snCode[i]));
    labSn->setText(sn);
    ui->lab_pollNum->setText(bmsInfo.pollNum == 0xFFFF ? QString("-") : QString::number(bmsInfo.pollNum));

    uint64_t map = uint64_t(bmsInfo.linkStatus0) | (uint64_t(bmsInfo.linkStatus1) << 16)
                   | (uint64_t(bmsInfo.linkStatus2) << 32) | (uint64_t(bmsInfo.linkStatus3) << 48);
    if (bmsInfo.extMark != 0xA55A)
        map <<= 1;
    setBmsLinkStatus(map);
    winBasicInfo->setBmsBasicData();
}

void Window_Main::on_btnHide_clicked()
{
    if (panelShown == 1) {
        panelShown = 0;
        ui->scrollArea->hide();
        ui->btnHide->setArrowType(Qt::LeftArrow);
    } else {
        panelShown = 1;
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
    if (button != ui->btnPollTest) {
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
        winXNCS->showProArg();
    } else if (button == ui->btnXTCS) {
        winXTCS->showPackArg();
        winXTCS->showAdjArg();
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
    winDebug->hide();
    winDebug->show();
}

void Window_Main::onLoginResult(uint8_t level)
{
    ui->menu_9->menuAction()->setVisible(level != 1);
    logIn(level);
}

void Window_Main::logIn(uint8_t level)
{
    winXNCS->logIn(level);
    winXTCS->logIn(level);
    winSysDebug->logIn(level);
    winAdj->logIn(level);
    winHistory->logIn(level);
    ui->BtnWriteAll->setEnabled(level != 0);
    if (level == 0) {
        ui->btnPollTest->hide();
        // An access level that ends takes its menu with it.
        ui->menu_9->menuAction()->setVisible(false);
    } else if (level == 2) {
        ui->btnPollTest->show();
    }
}

void Window_Main::refLanguage()
{
    ui->retranslateUi(this);
    winTotal->refLanguage();
    winPoll->refLanguage();
    winDebug->refLanguage();
    winUpgrade->refLanguage();
    winHistory->refLanguage();
    winAdj->refLanguage();
    winSysDebug->refLanguage();
    winPollTest->refLanguage();
    winPollMonitor->refLanguage();
    dlgLogIn->refLanguage();
    winBasicInfo->refLanguage();
    winXNCS->refLanguage();
    winXTCS->refLanguage();
    winSave->refLanguage();
    winSysSet->refLanguage();
    for (Window_SUB *tile : qAsConst(subList))
        tile->refLanguage();

    labTxTitle->setText(tr("发送次数："));
    labRxTitle->setText(tr("响应次数："));
    labPortTitle->setText(tr("串口状态："));
    labVersionTitle->setText(tr("软件版本："));
    labSnTitle->setText(tr("SN码："));
    showRecordingStatus();

    setWindowTitle(StartUp::windowTitle(&UpperTitle));
    if (g_config.f_comOpen == 1)
        ui->btnOpen->setText(tr("关闭"));
    ui->lab_num->setText(addressCaption(g_config.curAddr));
    rebuildHelpMenu();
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
    winXNCS->showProArg();
    winXTCS->showPackArg();
    winXTCS->showAdjArg();
}

void Window_Main::on_btnReadArg_clicked()
{
    const int page = ui->stackedWidget->currentIndex();
    if (page == 6)
        winXNCS->readProArg();
    else if (page == 7)
        winXTCS->readArg();
}

// Parameter files and the write-all come with their own pages.
void Window_Main::on_BtnLeadArg_clicked() {}
void Window_Main::on_BtnDeriveArg_clicked() {}
void Window_Main::on_BtnWriteAll_clicked() {}
