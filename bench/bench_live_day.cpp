// The main window against the simulator, in two ways.
//
// bench_live_day [reads]: a day of live reads (86,400), accelerated: the
// real-time page shown, the real-data table recording and the three curve
// windows fed, one read after the other. Prints the resident memory the reads
// add after the first thousand against what the table and the curves
// deliberately hold, and the CPU time of one read.
//
// bench_live_day --realtime [seconds] [english]: as a technician runs the
// tool, on a real display, in Chinese or in English: the window at 80 % of the screen with the real-time page shown, the
// port opened from the connection bar at 9600 baud, the window's own timer
// reading once a second from a unit that answers at the line's rate (120 s by
// default). Prints the CPU per second of polling and the memory per read.
// Then, the window gone, the same seconds of the yardsticks on the same
// display: a plain Qt window with the window's look (bench/plainwindow,
// written down from the window at two reads) driven as the window is, every
// second the texts of the other read and the charge gauge's wave every
// 100 ms; and for reference the plain terminal receiving the same reply once
// a second.
//
// Both then close the port and print what the window costs idle; the real-time
// run also what the plain window costs with a 1 s timer.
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
#include <fcntl.h>
#include <unistd.h>

#include "bench/benchsetup.h"
#include "bench/windowlook.h"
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
#include "protocol/register_map.h"
#include "protocol/receivemachine.h"
#include "protocol/task_bms.h"
#include "service/window_debug.h"
#include "tests/support/processstats.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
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
// A yardstick runs this long before it is measured.
const int kYardstickSettleS = 10;

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Bytes the table rows, the curve buffers, the curve windows' copies of them
// and the console, once the first frame has built it (its log and what waits
// for it, bounded to its last lines)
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
    if (console)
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
    long wakeUps;
};

// What a program costs on the display over a while: its share of a core and
// its threads' wake-ups a second.
struct Cost {
    double share = 0;
    double wakeUps = 0;
};

// Another program on the display, measured as the window is: started, left
// to settle, then its CPU time and wake-ups counted over `seconds`.
Cost measureProgram(const QString &program, const QStringList &arguments, int seconds)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {-1, -1};
    runEvents(kYardstickSettleS * 1000);
    const QString pid = QString::number(process.processId());
    const double cpuFrom = taskCpuSeconds(pid);
    const long wakeUpsFrom = wakeUps(pid);
    runEvents(seconds * 1000);
    const Cost cost{(taskCpuSeconds(pid) - cpuFrom) / seconds, double(wakeUps(pid) - wakeUpsFrom) / seconds};
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    return cost;
}

// A serial line on a pseudo-terminal whose far end sends the live reply of a
// unit once a second: what a terminal beside the tool receives.
class ReplyFeed
{
public:
    ~ReplyFeed()
    {
        if (master >= 0)
            ::close(master);
    }

    // The port a terminal opens, or an empty text when no pseudo-terminal can be had.
    QString start()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return QString();
        const QByteArray reply = BmsSimulator::frame(0, ORDER_READ, RegisterMap::live.start, RegisterMap::live.end,
                                                     SimDevice::realTimeBlock(1));
        QObject::connect(&timer, &QTimer::timeout, [this, reply] {
            if (::write(master, reply.constData(), size_t(reply.size())) < 0)
                timer.stop();
        });
        timer.start(1000);
        return QString::fromLocal8Bit(ptsname(master));
    }

private:
    int master = -1;
    QTimer timer;
};

class Run
{
public:
    explicit Run(QTextStream &out) : out(out) {}

    bool start(const QStringList &simulatorArgs, uint8_t language = 0)
    {
        QDir::setCurrent(work.path());
        port = startSimulator(simulator, simulatorArgs);
        if (port.isEmpty()) {
            out << "the simulator did not start\n";
            return false;
        }
        dataInit();
        g_config.f_language = language;
        buildRealFile();
        window.reset(new Window_Main);
        myScan = new ScanStyle(window.get());
        myScan->hide();
        page = window->findChild<Window_BasicInfo *>();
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
        const auto *console = window->findChild<Window_Debug *>();
        return {residentKiB(), residentFileKiB(), heapInUseKiB(), heldBytes(page, charts, console),
                cpuSeconds(),  wall.elapsed(),    replies,       wakeUps()};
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

    // Runs the events until the window's 1 s timer has ticked `ticks` times:
    // counted from one tick to another, the wake-ups are the window's own.
    void runTicks(int ticks)
    {
        QTimer *tick = nullptr;
        for (QTimer *timer : window->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            tick = timer->interval() == 1000 ? timer : tick;
        QEventLoop loop;
        int left = ticks;
        QObject::connect(tick, &QTimer::timeout, &loop, [&] {
            if (--left == 0)
                loop.quit();
        });
        loop.exec();
    }

    // The port closed, the window shown: CPU and the threads' wake-ups.
    Cost idle()
    {
        switchPort(QString());
        runEvents(2000);
        runTicks(1);
        QElapsedTimer clock;
        clock.start();
        const double cpuFrom = cpuSeconds();
        const long wakeUpsFrom = wakeUps();
        runTicks(kIdleS);
        const double seconds = clock.elapsed() / 1000.0;
        return {(cpuSeconds() - cpuFrom) / seconds, double(wakeUps() - wakeUpsFrom) / seconds};
    }

    void printIdle()
    {
        const Cost cost = idle();
        out << QString("  idle, page shown, port closed: %1 % of a core (bound 0.1 %), %2 wake-ups a second "
                       "(bound 1)\n")
                   .arg(cost.share * 100, 0, 'f', 3)
                   .arg(cost.wakeUps, 0, 'f', 2);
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
    int replies = 0;
    QElapsedTimer wall;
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
int realtime(int seconds, bool english, QTextStream &out)
{
    if (!onDisplay(out, "--realtime"))
        return 1;
    Run run(out);
    if (!run.start({"--units", "1,2", "--pace", "9600"}, english ? 2 : 0))
        return 1;
    run.window->show();
    run.window->resize(StartUp::windowSize(QGuiApplication::primaryScreen()->availableGeometry()));
    run.switchPort("9600");
    // The start-up scan finds the first unit, then the live reads begin.
    run.waitReplies(1);
    runEvents(kRealtimeWarmUpS * 1000);
    const double loadFrom = loadAverage();
    const Sample from = run.sample();
    runEvents(seconds * 1000);
    const Sample to = run.sample();
    const double loadTo = loadAverage();

    // The look of two reads in turn, for the plain window.
    const QString looks[] = {run.work.filePath("look-1.txt"), run.work.filePath("look-2.txt"),
                             run.work.filePath("look-idle.txt")};
    for (int i = 0; i < 2; ++i) {
        run.waitReplies(run.replies + 1);
        QCoreApplication::processEvents();
        WindowLook::write(run.window.get(), looks[i]);
    }
    const Cost idle = run.idle();
    WindowLook::write(run.window.get(), looks[2]);
    // Nothing of the window runs while the yardsticks are measured.
    run.window.reset();
    runEvents(1000);
    const Cost plain = measureProgram(PLAIN_WINDOW, {looks[0], "--live", looks[1]}, seconds);
    ReplyFeed feed;
    const QString feedPort = feed.start();
    const Cost terminal = feedPort.isEmpty() ? Cost{-1, -1}
                                             : measureProgram(PLAIN_TERMINAL, {feedPort, "9600"}, seconds);
    const Cost plainIdle = measureProgram(PLAIN_WINDOW, {looks[2], "--tick"}, kIdleS);

    const double polledS = (to.wallMs - from.wallMs) / 1000.0;
    const Cost tool{(to.cpuS - from.cpuS) / polledS, (to.wakeUps - from.wakeUps) / polledS};
    out << QString("Live reads at one a second on %1 (%2x%3), page shown in %9: %4 reads in %5 s after %6 s, "
                   "load %7 to %8\n")
               .arg(QGuiApplication::platformName())
               .arg(StartUp::windowSize(QGuiApplication::primaryScreen()->availableGeometry()).width())
               .arg(StartUp::windowSize(QGuiApplication::primaryScreen()->availableGeometry()).height())
               .arg(to.replies - from.replies)
               .arg(polledS, 0, 'f', 0)
               .arg(kRealtimeWarmUpS)
               .arg(loadFrom, 0, 'f', 1)
               .arg(loadTo, 0, 'f', 1)
               .arg(english ? "English" : "Chinese");
    const auto costLine = [](const Cost &cost) {
        return QString("%1 % of a core, %2 wake-ups a second")
            .arg(cost.share * 100, 0, 'f', 3)
            .arg(cost.wakeUps, 0, 'f', 2);
    };
    out << "  CPU while polling: the tool " << costLine(tool) << " (bound 1 % of a core)\n";
    out << "    the plain window with its look, its texts of each read and the wave: " << costLine(plain)
        << QString("; the tool's ratio %1 (bound 1.1)\n").arg(tool.share / plain.share, 0, 'f', 2);
    out << "    the plain terminal receiving the reply once a second: " << costLine(terminal)
        << QString("; the tool's ratio %1 (for reference)\n").arg(tool.share / terminal.share, 0, 'f', 2);
    run.printMemory(from, to);
    out << "  idle, page shown, port closed: the tool " << costLine(idle) << " (bound 1 wake-up a second)\n";
    out << "    the plain window with its look and a 1 s timer: " << costLine(plainIdle)
        << QString("; the tool's ratio %1 (bound 1.1)\n").arg(idle.share / plainIdle.share, 0, 'f', 2);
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
        return realtime(argc > 2 ? QByteArray(argv[2]).toInt() : 120, argc > 3 && QByteArray(argv[3]) == "english",
                        out);
    return accelerated(argc > 1 ? QByteArray(argv[1]).toInt() : 86400, out);
}
