// Write-all of every item as the write-all button sends it, as a user runs
// it: the main window shown on an X display, its port opened from the
// connection bar to the simulator answering at 115200 baud in a process of
// its own, the window's timer polling meanwhile, the bus taken over from the
// polling and the sequence run by the window's own worker. The first run
// starts in the fresh window once its polling has begun. The sequence pauses
// 5 s after the cell count by design; what each run takes beyond that pause
// is printed beside the time its frames take on the wire, with and without
// the gap before each frame, and their ratios (bound 1.2); a run the unit did
// not answer whole is printed with what the tool told. Then the median and
// the slowest of the runs answered whole. Runs: 5, or the number given.
// Needs an X display, for example
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_writeall [runs]
#include <QApplication>
#include <QBitArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <mutex>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/window_main.h"
#include "protocol/task_bms.h"
#include "protocol/writeallplan.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/toolonbus.h"
#include "widgets/bustakeover.h"
#include "widgets/scanstyle.h"

namespace {

constexpr int kRuns = 5;
constexpr int kBaud = 115200;
constexpr int kWrites = 52;
constexpr int kWriteRequestOverhead = 8 + 4 + 2; // header, guard, CRC
constexpr int kWriteReplyBytes = 8 + 2;          // header, CRC
constexpr double kPauseMs = 5000.0;
// The bound of the time beyond the pause, in times the wire time with the gap
// before each write.
constexpr double kBound = 1.2;
// Take-overs that may find the bus busy for their whole wait before the
// benchmark gives up.
constexpr int kBusyTakeovers = 5;

struct Run {
    int number;
    double beyondMs;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!onDisplay(out, "bench_writeall"))
        return 1;
    const int runs = app.arguments().size() > 1 ? qMax(1, app.arguments().at(1).toInt()) : kRuns;
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    prepareEngine();
    g_config.f_openPoll = 0;
    QProcess simulator;
    const QString port = startSimulator(simulator, {"--units", "1", "--pace", QString::number(kBaud)});
    if (port.isEmpty()) {
        out << "the simulator did not start\n";
        return 1;
    }

    Window_Main window;
    myScan = new ScanStyle(&window);
    myScan->hide();
    window.show();
    window.resize(StartUp::windowSize(QGuiApplication::primaryScreen()->availableGeometry()));
    // The window's timer reads the unit once it polls: the first run takes
    // the bus over from that polling.
    std::atomic<bool> polled{false};
    QObject::connect(window.engine(), &Task_Bms::sig_setBmsBasicInfo, [&] { polled = true; });
    if (!openPort(&window, port, kBaud)) {
        out << "the port did not open\n";
        return 1;
    }
    while (!polled)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The result box the sequence ends with is answered as a user would.
    MessageBoxAnswerer boxes;
    // Taken in the worker as the sequence ends, before its box reaches the window.
    QElapsedTimer clock;
    std::atomic<double> endedMs{-1};
    std::mutex toldLock;
    QString told;
    const auto tell = [&](const QString &text) {
        const std::lock_guard<std::mutex> lock(toldLock);
        told = text;
    };
    QObject::connect(window.engine(), &Task_Bms::sig_showInfomation, tell);
    QObject::connect(window.engine(), &Task_Bms::sig_showCritical, tell);
    QObject::connect(window.engine(), &Task_Bms::sig_setAllArgEnded,
                     [&] { endedMs = clock.nsecsElapsed() / 1e6; });

    const QByteArray protection(202, '\x11'), pack(134, '\x22'), capacity(64, '\x33');
    // Every item selected, every word known (as after a read of unit 1).
    WriteAllPlan plan;
    for (const auto &set : {std::make_pair(kLoadedProtection, protection), std::make_pair(kLoadedPack, pack),
                            std::make_pair(kLoadedCapacity, capacity)}) {
        plan.select(set.first, ~quint32(0), QBitArray(set.second.size() / 2, true));
        plan.setImage(set.first, set.second);
    }
    // The 52 writes: their data bytes add up to the three images sent whole.
    const int dataBytes = protection.size() + pack.size() + capacity.size();
    const double wire = wireMs(kWrites * (kWriteRequestOverhead + kWriteReplyBytes) + dataBytes, kBaud);
    const double gaps = kWrites * gapMs(kBaud);
    const QString success = QCoreApplication::translate("Task_Bms", "设置成功");

    out << QString("write-all of %1 writes at %2 baud on %3, window shown, simulator in its own process, polling "
                   "on; time beyond the %4 ms pause, wire time %5 ms:\n")
               .arg(kWrites)
               .arg(kBaud)
               .arg(QGuiApplication::platformName())
               .arg(kPauseMs, 0, 'f', 0)
               .arg(wire, 0, 'f', 1);
    out.flush();
    QList<Run> whole;
    int busy = 0;
    for (int run = 1; run <= runs;) {
        if (!BusTakeover::takeBus()) {
            if (++busy > kBusyTakeovers) {
                out << "the bus stayed busy: no more runs\n";
                break;
            }
            continue;
        }
        endedMs = -1;
        tell(QString());
        clock.start();
        emit window.sig_setAllArg(1, plan);
        while (endedMs < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double beyond = endedMs - kPauseMs;
        const QString label = QString("  run %1%2: ").arg(run).arg(run == 1 ? " (the fresh window's first)" : "");
        const std::lock_guard<std::mutex> lock(toldLock);
        if (told == success) {
            whole << Run{run, beyond};
            out << label << QString("%1 ms, %2\n").arg(beyond, 0, 'f', 1).arg(ratiosText(beyond, wire, gaps, kBound));
        } else {
            out << label << QString("not answered whole after %1 ms in all, told \"%2\"\n")
                                .arg(endedMs, 0, 'f', 1)
                                .arg(QString(told).replace('\n', ' '));
        }
        out.flush();
        ++run;
    }
    simulator.terminate();
    simulator.waitForFinished();
    if (whole.isEmpty()) {
        out << "no run answered whole: no figure\n";
        return 1;
    }
    std::sort(whole.begin(), whole.end(), [](const Run &a, const Run &b) { return a.beyondMs < b.beyondMs; });
    const Run &median = whole.at(whole.size() / 2);
    const Run &slowest = whole.last();
    out << QString("median of the %1 runs answered whole (of %2): %3 ms beyond the pause, %4\n")
               .arg(whole.size())
               .arg(runs)
               .arg(median.beyondMs, 0, 'f', 1)
               .arg(ratiosText(median.beyondMs, wire, gaps, kBound));
    out << QString("slowest: run %1, %2 ms, %3\n")
               .arg(slowest.number)
               .arg(slowest.beyondMs, 0, 'f', 1)
               .arg(ratiosText(slowest.beyondMs, wire, gaps, kBound));
    return 0;
}
