#ifndef WINDOW_MAIN_H
#define WINDOW_MAIN_H

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <utility>

#include "paramfiles/parameterformat.h"
#include "paramfiles/parameterimport.h"
#include "protocol/writeallplan.h"

class ElidedLabel;
class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QThread;
class QTimer;
class QTranslator;
class Task_Bms;
class WriteRelay;
class Window_Total;
class Window_Poll;
class Window_Debug;
class Window_Upgrade;
class Window_History;
class Window_Adj;
class Window_SysDebug;
class Window_PollTest;
class Window_XNCS;
class Window_XTCS;
class Dialog_LogIn;
class Window_Save;
class Window_PollMonitor;
class Window_SysSet;
class Window_SUB;
class Window_BasicInfo;
class Ui_Window_Main;

// The one main window: page stack, connection bar, address strip, menus, side
// panel and the 1000 ms timer that drives the periodic bus traffic. The bus
// itself is worked by the request engine in its own thread.
class Window_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit Window_Main(QWidget *parent = nullptr);
    ~Window_Main() override;

    void setBtnStatus();
    void setMainUiData();
    void setBmsLinkStatus(uint64_t map);
    void setBtnStyle(uint8_t n, uint8_t style);
    void logIn(uint8_t level);
    void initBtnStyle();
    void refLanguage();
    void setAllArg();
    void exportArgCfig();
    void exportArgXls();

    Task_Bms *engine() const { return taskBms; }

signals:
    void sig_getBasicData();
    void sig_pollData();
    void sig_getRQMasterData();
    void sig_firstOpenPoll();
    // The write-all sequence to a bus address.
    void sig_setAllArg(int addr, WriteAllPlan plan);

public slots:
    void slot_setBmsLinkStatus(uint8_t index, bool status);
    void slot_showInfomation(QString str);
    void slot_showCritical(QString str);
    void slot_timerTask();

private slots:
    void on_btnRef_clicked();
    void on_btnOpen_clicked();
    void on_btnHide_clicked();
    void on_btnStartPoll_clicked();
    void on_BtnLeadArg_clicked();
    void on_BtnDeriveArg_clicked();
    void on_BtnWriteAll_clicked();
    void on_btnReadArg_clicked();
    void on_btn_right_clicked();
    void on_btn_left_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Each part of the window but the real-time page is built the first time
    // it is needed: a page on the stack (stackIndex >= 0) in its
    // own scroll area, a window otherwise. It starts at the current access
    // level; `wire` connects it and shows what the records already hold.
    template <class T, class Wire>
    T *built(T *&part, int stackIndex, Wire wire);
    Window_BasicInfo *basicInfo();
    Window_History *history();
    Window_Adj *adj();
    Window_PollTest *pollTest();
    Window_SysDebug *sysDebug();
    Window_XNCS *xncs();
    Window_XTCS *xtcs();
    Window_PollMonitor *pollMonitor();
    Window_SysSet *sysSet();
    Window_Poll *pollDialog();
    Window_Upgrade *upgrade();
    Dialog_LogIn *logInDialog();
    Window_Save *saveDialog();
    Window_Debug *console();
    void buildPage(int index);
    void buildSidePanel();
    void startWorker();
    void buildStatusBar();
    void buildRecordingNotice();
    void buildKeptValuesNotice();
    void connectForm();
    void connectEngine();
    void applyStartState(const QStringList &ports);
    void showPorts(const QStringList &ports);
    void installCatalogue(uint8_t language);
    void loadLanguage(uint8_t language);
    void markLanguage(uint8_t language);
    void showMainTexts();
    void rebuildHelpMenu();
    void onPageChanged(int index);
    void navigate(QAbstractButton *button, int page);
    void selectAddress(int address);
    void handPortSettings(const QString &port, const QString &baud);
    void onPortOpened(bool ok);
    void onPortAvailable(bool available);
    void onScanProgress(int address);
    void onScanResult(int index);
    void onLiveData();
    void onLoginResult(uint8_t level);
    void openConsole();
    void bumpCounter(QLabel *label);
    void holdCounters();
    void showRecordingStatus();
    void jiggleSize();
    void fitAddressButtons();
    void applyAddressStyles();
    void fitConnectionCaptions();
    void fitNavigation();
    void orderTabs();
    void fitStatusFields();
    void setStatusText(QLabel *field, const QString &text);
    int statusWidthWithReserves() const;
    void showPortInUse();
    void markShownValues();
    void exportArg(ParameterFormat::Kind chosen);
    QString refusalAt(int reg);
    bool leftOutAccepted(const WriteAllPlan &plan);
    void showImportResult(ParameterImport::Result result, const ParameterImport &import);
    QString unrecognisedNote(const ParameterImport &import) const;
    QPushButton *addressButton(int n) const;
    QList<QAbstractButton *> navigationButtons() const;

    QStringList helpList;
    QTranslator *translator = nullptr;
    QTranslator *qtTranslator = nullptr;
    uint8_t tickCount = 0;
    uint8_t panelShown = 0;
    uint8_t accessLevel = 0;
    // A master read has been answered: masInfo holds what it said.
    bool masterRead = false;
    QTimer *timer = nullptr;
    QThread *workThread = nullptr;
    Task_Bms *taskBms = nullptr;
    // Copies the image slice of every page's write in this thread.
    WriteRelay *writeRelay = nullptr;
    Window_Total *winTotal = nullptr;
    Window_Poll *winPoll = nullptr;
    Window_Debug *winDebug = nullptr;
    Window_Upgrade *winUpgrade = nullptr;
    Window_History *winHistory = nullptr;
    Window_Adj *winAdj = nullptr;
    Window_SysDebug *winSysDebug = nullptr;
    Window_PollTest *winPollTest = nullptr;
    Window_XNCS *winXNCS = nullptr;
    Window_XTCS *winXTCS = nullptr;
    Dialog_LogIn *dlgLogIn = nullptr;
    Window_Save *winSave = nullptr;
    Window_PollMonitor *winPollMonitor = nullptr;
    Window_SysSet *winSysSet = nullptr;
    QList<Window_SUB *> subList;
    Window_BasicInfo *winBasicInfo = nullptr;
    QLabel *labTxCount = nullptr;
    QLabel *labRxCount = nullptr;
    QLabel *labPortStatus = nullptr;
    QLabel *labVersion = nullptr;
    QLabel *labSn = nullptr;
    QLabel *labTxTitle = nullptr;
    QLabel *labRxTitle = nullptr;
    QLabel *labPortTitle = nullptr;
    QLabel *labVersionTitle = nullptr;
    QLabel *labSnTitle = nullptr;
    // The lines of RecordingStatus, at the foot of the window; hidden while it has nothing to tell.
    QWidget *recordingNotice = nullptr;
    QVector<ElidedLabel *> recordingLines;
    // Says from which address and when the values shown came, while they are
    // not the selected unit's latest reply; hidden otherwise. Where even the
    // window's width is too narrow, its wording gives way before the address
    // and the time.
    ElidedLabel *labShownData = nullptr;
    // The port, version and serial number fields with the width each keeps
    // while the status bar has room.
    QVector<std::pair<QLabel *, int>> reservedWidths;
    // Whether the fields and the counters hold their reserves: while the
    // status bar has room for them.
    bool reservesHeld = true;
    // The address buttons, scrolled sideways when the window is too narrow for them.
    QScrollArea *addressScroll = nullptr;
    QList<QPushButton *> btnList;
    Ui_Window_Main *ui = nullptr;
    QString lastPortName;
    QString lastBaudText;
    // The port or rate box changed since the last tick.
    bool portChoiceChanged = false;
    bool openPending = false;
    // Digits of the longest count the frame counters are held wide enough for.
    int counterDigits = 0;
    // The port went away under the open connection and has not come back.
    bool portLost = false;
    // Style sheet each address button is to get (index = address), applied
    // together once the current reply is handled.
    const char *pendingStyles[65] = {};
    mutable QPushButton *addressButtons[65] = {};
    bool restylePending = false;
    // Address whose reply the real-time page shows (0: none yet), when it
    // came, the address of the last good reply, and whether the selected
    // address's last read failed.
    int shownAddr = 0;
    QDateTime shownAt;
    int lastGoodAddr = 0;
    bool selectedFailed = false;
    // Whether the values shown are marked as kept: it starts with the notice hidden.
    bool shownStale = false;
    // Whether a parameter file was imported since the start.
    bool fileImported = false;
};

#endif
