// The parallel monitor page inside the main window, against a simulated bus:
// monitoring on and off, one row per reply of each polled unit, the poll
// configuration button opening the selection dialog, and the export.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QToolButton>
#include <QtTest>

#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "monitor/realdatatable.h"
#include "parallel/window_poll.h"
#include "parallel/window_pollmonitor.h"
#include "protocol/bms_records.h"
#include "protocol/task_bms.h"
#include "tests/support/simulatorports.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"
#include "widgets/scanstyle.h"

namespace {

const QList<int> kUnits = {1, 2, 5};

uint64_t maskOf(const QList<int> &addresses)
{
    uint64_t mask = 0;
    for (int a : addresses)
        mask |= uint64_t(1) << (a % 64);
    return mask;
}

} // namespace

class TestWindowPollMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startAndStop();
    void rowsPerReplyOfEachPolledUnit();
    void singleReadsAddNoRow();
    void pollConfigOpensTheSelection();
    void export_();
    void languageSwitchKeepsTheCaption();

private:
    template <class T>
    T *child(const char *name) const
    {
        return page->findChild<T *>(name);
    }
    QStringList columnOf(int column) const;
    void connectToBus();

    BmsSimulator *sim = nullptr;
    Window_Main *window = nullptr;
    Window_PollMonitor *page = nullptr;
    QTemporaryDir dir;
};

void TestWindowPollMonitor::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
}

void TestWindowPollMonitor::init()
{
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    sim = new BmsSimulator;
    QVERIFY(sim->start());
    for (int a : kUnits)
        SimDevice::install(*sim, a);
    g_config.pollMask = maskOf(kUnits);
    window = new Window_Main;
    SimulatorPorts::keep(window);
    myScan = new ScanStyle(window);
    myScan->hide();
    // The page is built when it is first opened.
    QVERIFY(!window->findChild<Window_PollMonitor *>());
    window->findChild<QToolButton *>("btnPollSlave")->click();
    page = window->findChild<Window_PollMonitor *>();
    QVERIFY(page);
}

void TestWindowPollMonitor::cleanup()
{
    FileDialogs::setSaveFileName(nullptr);
    delete window;
    window = nullptr;
    myScan = nullptr;
    delete sim;
}

QStringList TestWindowPollMonitor::columnOf(int column) const
{
    QStringList cells;
    for (int r = 0; r < page->monitorTable()->rowCount(); ++r)
        cells << page->monitorTable()->cellText(r, column);
    return cells;
}

void TestWindowPollMonitor::connectToBus()
{
    window->findChild<QComboBox *>("comPort")->setEditText(sim->portName());
    window->findChild<QComboBox *>("comBaud")->setCurrentText("115200");
    window->findChild<QPushButton *>("btnOpen")->click();
    QTRY_COMPARE(int(g_config.f_comOpen), 1);
}

void TestWindowPollMonitor::startAndStop()
{
    auto *start = child<QPushButton>("btnStart");
    QCOMPARE(start->text(), QString("开始监控"));
    start->click();
    QCOMPARE(int(g_config.f_pollData), 1);
    QCOMPARE(start->text(), QString("停止监控"));
    start->click();
    QCOMPARE(int(g_config.f_pollData), 0);
    QCOMPARE(start->text(), QString("开始监控"));

    // The main window's continuous master read ends monitoring; the caption follows.
    start->click();
    window->findChild<QRadioButton *>("radCont")->click();
    QCOMPARE(int(g_config.f_pollData), 0);
    QCOMPARE(start->text(), QString("开始监控"));
}

void TestWindowPollMonitor::rowsPerReplyOfEachPolledUnit()
{
    connectToBus();
    child<QPushButton>("btnStart")->click();
    // One cycle a tick over the addresses 1, 2 and 5, ascending.
    QTRY_VERIFY_WITH_TIMEOUT(page->monitorTable()->rowCount() >= 6, 10000);
    child<QPushButton>("btnStart")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    QCoreApplication::processEvents();
    const int rows = page->monitorTable()->rowCount();

    // Every polled unit answered in each cycle, and each row holds its own
    // unit's values (cycle count 12 + address). A single read that was under
    // way when monitoring started may add one more row for the selected unit.
    const QStringList addresses = columnOf(2);
    const QStringList cycles = columnOf(17);
    for (int unit : kUnits)
        QVERIFY2(addresses.count(QString::number(unit - 1)) >= 2, qPrintable(addresses.join(' ')));
    for (int r = 0; r < rows; ++r)
        QCOMPARE(cycles.at(r), QString::number(12 + addresses.at(r).toInt() + 1));
    // A cycle visits the addresses in ascending order: newest first, a row of
    // a lower address follows one of a higher address only across cycles.
    int descents = 0;
    for (int r = 0; r + 1 < rows; ++r) {
        if (addresses.at(r).toInt() < addresses.at(r + 1).toInt())
            ++descents;
    }
    QVERIFY2(descents <= rows / 3 + 1, qPrintable(addresses.join(' ')));
    QCOMPARE(columnOf(0).first(), QString::number(rows));
    QCOMPARE(child<QLabel>("labAddr")->text(), QString("%1").arg(addresses.first(), 2, QChar('0')));

    // Off: further replies add nothing.
    page->slot_addRealTab(0);
    QCOMPARE(page->monitorTable()->rowCount(), rows);
    child<QPushButton>("btnClearReal")->click();
    QCOMPARE(page->monitorTable()->rowCount(), 0);
}

void TestWindowPollMonitor::singleReadsAddNoRow()
{
    connectToBus();
    // The single read of the selected address runs every tick instead.
    QTRY_VERIFY_WITH_TIMEOUT(bmsInfo.cycNum == 13, 5000);
    QCoreApplication::processEvents();
    QCOMPARE(page->monitorTable()->rowCount(), 0);
    QCOMPARE(child<QLabel>("labAddr")->text(), QString());
}

void TestWindowPollMonitor::pollConfigOpensTheSelection()
{
    g_config.pollMask = maskOf({2, 64});
    // Built on its first opening; a box ticked and left unsaved there is
    // not kept for the next opening.
    QVERIFY(!window->findChild<Window_Poll *>());
    child<QPushButton>("btnPollCfg")->click();
    auto *dialog = window->findChild<Window_Poll *>();
    QVERIFY(dialog);
    dialog->box(5)->setChecked(true);
    dialog->hide();
    child<QPushButton>("btnPollCfg")->click();
    QVERIFY(dialog->isVisible());
    // Opened with the stored selection.
    QVERIFY(dialog->box(2)->isChecked());
    QVERIFY(dialog->box(64)->isChecked());
    QVERIFY(!dialog->box(5)->isChecked());
    dialog->findChild<QPushButton *>("btnChkOS")->click();
    dialog->findChild<QPushButton *>("btnSave")->click();
    QVERIFY(!dialog->isVisible());
    // The main window's address buttons follow the new selection.
    QVERIFY(window->findChild<QPushButton *>("btnBms2")->isEnabled());
    QVERIFY(!window->findChild<QPushButton *>("btnBms3")->isEnabled());
}

void TestWindowPollMonitor::export_()
{
    g_config.f_pollData = 1;
    for (int a : {3, 7}) {
        bmsInfo = BmsBasicInfo{};
        bmsInfo.cycNum = uint16_t(a);
        page->slot_addRealTab(a - 1);
    }
    const QString path = dir.path() + "/monitor.csv";
    QString proposed;
    FileDialogs::setSaveFileName([&](QWidget *, const QString &, const QString &name, const QString &) {
        proposed = name;
        return path;
    });
    child<QPushButton>("btnExData")->click();

    QVERIFY2(QRegularExpression("^实时数据-\\d{14}$").match(proposed).hasMatch(), qPrintable(proposed));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QTextCodec::codecForLocale()->toUnicode(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.first().startsWith("序号,当前时间,BMS地址,总电压(V),"));
    QCOMPARE(lines.first().count(','), 51);
    QCOMPARE(lines.at(1), page->getRealTabOneRowData(0).chopped(1));
    QCOMPARE(lines.at(1).section(',', 2, 2), QString("6"));
    QCOMPARE(lines.at(2).section(',', 17, 17), QString("3"));

    // Cancelled: nothing written.
    QFile::remove(path);
    FileDialogs::setSaveFileName([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    child<QPushButton>("btnExData")->click();
    QVERIFY(!QFile::exists(path));
}

void TestWindowPollMonitor::languageSwitchKeepsTheCaption()
{
    child<QPushButton>("btnStart")->click();
    g_config.f_pollData = 1;
    page->slot_addRealTab(9);
    QCOMPARE(child<QLabel>("labAddr")->text(), QString("09"));
    page->refLanguage();
    QCOMPARE(child<QPushButton>("btnStart")->text(), QString("停止监控"));
    QCOMPARE(child<QLabel>("labAddr")->text(), QString());
    QCOMPARE(page->monitorTable()->rowCount(), 1);
}

QTEST_MAIN(TestWindowPollMonitor)
#include "tst_window_pollmonitor.moc"
