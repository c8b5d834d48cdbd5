// The main window against the simulator, in two ways.
//
// bench_live_day [reads]: a day of live reads (86,400), accelerated: the
// real-time page shown, the real-data table recording and the three curve
// windows fed, one read after the other. Prints the resident memory the reads
// add after the first thousand against what the table and the curves
// deliberately hold, and the CPU time of one read.
//
// bench_live_day --realtime [seconds]: as a technician runs the tool, on a real
// display: the window at 80 % of the screen with the real-time page shown, the
// port opened from the connection bar at 9600 baud, the window's own timer
// reading once a second from a unit that answers at the line's rate (120 s by
// default). Prints the CPU per second of polling and the memory per read.
//
// Both then close the port and print what the window costs idle.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "bench/benchsetup.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "monitor/curvebuffers.h"
#include "monitor/customChart.h"
#include "monitor/realdatafile.h"
#include "monitor/realdatatable.h"
#include "monitor/window_basicinfo.h"
#include "platform/heapsettings.h"
#include "protocol/bms_records.h"
#include "protocol/task_bms.h"
#include "service/window_debug.h"
#include "tests/support/processstats.h"
#include "widgets/scanstyle.h"

namespace {

// Memory and CPU are counted from this read on, once the windows are laid
// out and the buffers past their first growth.
const int kWarmUp = 1000;
// Progress lines, every this many reads.
const int kStep = 10000;
// Real time: what is counted starts after the start-up scan and two minutes
// of reads, when the page has shown every kind of value once.
const int kRealtimeWarmUpS = 120;
const int kIdleS = 30;

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Bytes the table rows, the curve buffers, the curve windows' copies of them
// and the console (its log and what waits for it, bounded to its last lines)
// hold now. The log fills within the first thousand reads at one a second;
// accelerated, the replies of one flush interval share a line and it fills
// later.
double heldBytes(Window_BasicInfo *page, const QList<CustomChart *> &charts, const Window_Debug *console)
{
    double bytes = double(page->findChild<RealDataTable *>()->rowCount()) * sizeof(LiveRecordRow);
    for (const QVector<QPointF> &curve : page->curves().data())
        bytes += double(curve.capacity()) * sizeof(QPointF);
    for (const CustomChart *chart : charts)
        bytes += double(chart->heldPointBytes());
    bytes += double(console->keptChars()) * sizeof(QChar);
    return bytes;
}

// Memory and CPU at one moment of the run.
struct Sample {
    long rssKiB;
    long fileKiB;
    long heapKiB;
    double heldBytes;
    double cpuS;
    qint64 wallMs;
    int replies;
};

class Run
{
public:
    explicit Run(QTextStream &out) : out(out) {}

    bool start(const QStringList &simulatorArgs)
    {
        QDir::setCurrent(work.path());
        port = startSimulator(simulator, simulatorArgs);
        if (port.isEmpty()) {
            out << "the simulator did not start\n";
            return false;
        }
        dataInit();
        buildRealFile();
        window.reset(new Window_Main);
        myScan = new ScanStyle(window.get());
        myScan->hide();
        page = window->findChild<Window_BasicInfo *>();
        console = window->findChild<Window_Debug *>();
        QObject::connect(window->engine(), &Task_Bms::sig_addRealTab, [this] { ++replies; });
        wall.start();
        return true;
    }

    ~Run()
    {
        window.reset();
        simulator.kill();
        simulator.waitForFinished();
    }

    // The connection bar, as the user works it.
    void switchPort(const QString &baud)
    {
        if (g_config.f_comOpen == 0) {
            window->findChild<QComboBox *>("comPort")->setEditText(port);
            window->findChild<QComboBox *>("comBaud")->setCurrentText(baud);
        }
        const int wanted = 1 - g_config.f_comOpen;
        window->findChild<QPushButton *>("btnOpen")->click();
        while (g_config.f_comOpen != wanted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    Sample sample() const
    {
        return {residentKiB(), residentFileKiB(), heapInUseKiB(), heldBytes(page, charts, console),
                cpuSeconds(),  wall.elapsed(),    replies};
    }

    void printMemory(const Sample &from, const Sample &to) const
    {
        const int reads = to.replies - from.replies;
        const double grown = (to.rssKiB - from.rssKiB) * 1024.0;
        const double held = to.heldBytes - from.heldBytes;
        out << QString("  resident memory over %1 reads: %2 MB, %3 KiB a read (bound: held growth %4 MB + 10 % = "
                       "%5 MB)\n")
                   .arg(reads)
                   .arg(grown / 1048576, 0, 'f', 2)
                   .arg(reads > 0 ? grown / 1024 / reads : 0.0, 0, 'f', 2)
                   .arg(held / 1048576, 0, 'f', 2)
                   .arg(held * 1.1 / 1048576, 0, 'f', 2);
        out << QString("  of it mapped from files (code and font pages first used): %1 MB; heap in use grew %2 MB\n")
                   .arg((to.fileKiB - from.fileKiB) / 1024.0, 0, 'f', 2)
                   .arg((to.heapKiB - from.heapKiB) / 1024.0, 0, 'f', 2);
    }

    // The port closed, the window shown: CPU and the threads' wake-ups.
    void printIdle()
    {
        switchPort(QString());
        runEvents(2000);
        const double cpuFrom = cpuSeconds();
        const long wakeUpsFrom = wakeUps();
        runEvents(kIdleS * 1000);
        const double share = (cpuSeconds() - cpuFrom) / kIdleS;
        const double perSecond = double(wakeUps() - wakeUpsFrom) / kIdleS;
        out << QString("  idle, page shown, port closed: %1 % of a core (bound 0.1 %), %2 wake-ups a second "
                       "(bound 1)\n")
                   .arg(share * 100, 0, 'f', 3)
                   .arg(perSecond, 0, 'f', 2);
        idleShare = share;
    }

    void waitReplies(int count)
    {
        while (replies < count)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QTextStream &out;
    QTemporaryDir work;
    QProcess simulator;
    QString port;
    std::unique_ptr<Window_Main> window;
    Window_BasicInfo *page = nullptr;
    // The curve windows opened; a user at the real-time page has none open.
    QList<CustomChart *> charts;
    const Window_Debug *console = nullptr;
    int replies = 0;
    QElapsedTimer wall;
    double idleShare = 0;
};

// Reads one after the other: the day's memory in ten minutes.
int accelerated(int reads, QTextStream &out)
{
    Run run(out);
    if (!run.start({"--units", "1"}))
        return 1;
    g_config.f_saveReal = 1;
    g_config.f_openPoll = 0;
    run.window->resize(1536, 864);
    run.window->show();
    run.page->findChild<QCheckBox *>("chkReal")->setChecked(true);
    for (const auto which : {Window_BasicInfo::VolCur, Window_BasicInfo::CellVol, Window_BasicInfo::Temp}) {
        CustomChart *chart = run.page->curveWindow(which);
        run.charts << chart;
        chart->show();
        chart->setIsShow(true);
    }
    run.switchPort("115200");

    Sample atWarmUp{};
    Sample atStep = run.sample();
    for (int i = 1; i <= reads; ++i) {
        while (g_config.linkState.load() != LINK_IDLE)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        emit run.window->sig_getBasicData();
        run.waitReplies(i);
        QCoreApplication::processEvents();
        if (i == kWarmUp)
            atWarmUp = run.sample();
        if (i % kStep == 0) {
            // CPU per read in this stretch: the points held grow over the day.
            const Sample now = run.sample();
            out << QString("  %1 reads, %2 MB resident, %3 MB held, %4 ms CPU per read, %5 s\n")
                       .arg(i)
                       .arg(now.rssKiB / 1024.0, 0, 'f', 1)
                       .arg(now.heldBytes / 1048576, 0, 'f', 1)
                       .arg((now.cpuS - atStep.cpuS) * 1000 / kStep, 0, 'f', 2)
                       .arg(now.wallMs / 1000);
            out.flush();
            atStep = now;
        }
    }
    const Sample end = run.sample();
    out << QString("A day of live reads, accelerated: %1 reads, page shown, table recording, curves fed\n").arg(reads);
    if (reads > kWarmUp) {
        run.printMemory(atWarmUp, end);
        out << QString("  CPU per live read: %1 ms\n")
                   .arg((end.cpuS - atWarmUp.cpuS) * 1000 / (reads - kWarmUp), 0, 'f', 2);
    }
    run.printIdle();
    return 0;
}

// The window's own timer reads once a second from a paced unit.
int realtime(int seconds, QTextStream &out)
{
    if (!onDisplay(out, "--realtime"))
        return 1;
    Run run(out);
    if (!run.start({"--units", "1,2", "--pace", "9600"}))
        return 1;
    run.window->show();
    run.window->resize(StartUp::windowSize(QGuiApplication::primaryScreen()->availableGeometry()));
    run.switchPort("9600");
    // The start-up scan finds the first unit, then the live reads begin.
    run.waitReplies(1);
    runEvents(kRealtimeWarmUpS * 1000);
    const Sample from = run.sample();
    runEvents(seconds * 1000);
    const Sample to = run.sample();

    const double polledS = (to.wallMs - from.wallMs) / 1000.0;
    const double cpuMsPerS = (to.cpuS - from.cpuS) * 1000 / polledS;
    out << QString("Live reads at one a second on %1 (%2x%3), page shown: %4 reads in %5 s after %6 s\n")
               .arg(QGuiApplication::platformName())
               .arg(run.window->width())
               .arg(run.window->height())
               .arg(to.replies - from.replies)
               .arg(polledS, 0, 'f', 0)
               .arg(kRealtimeWarmUpS);
    out << QString("  CPU while polling: %1 ms a second, %2 % of a core (bound 1 %)\n")
               .arg(cpuMsPerS, 0, 'f', 2)
               .arg(cpuMsPerS / 10, 0, 'f', 2);
    run.printMemory(from, to);
    run.printIdle();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // As the tool's start-up sets it.
    HeapSettings::apply();
    const bool live = argc > 1 && QByteArray(argv[1]) == "--realtime";
    if (!live && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qRegisterMetaType<unsigned char>("uint8_t");
    QLoggingCategory::setFilterRules("default.debug=false"); // only the figures
    QTextStream out(stdout);
    if (live)
        return realtime(argc > 2 ? QByteArray(argv[2]).toInt() : 120, out);
    return accelerated(argc > 1 ? QByteArray(argv[1]).toInt() : 86400, out);
}
