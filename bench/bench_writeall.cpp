// Write-all of every item as the write-all button sends it, as a user runs
// it: the main window shown on an X display, its port opened from the
// connection bar to the simulator answering at 115200 baud in a process of
// its own, the window's timer polling meanwhile, the bus taken over from the
// polling and the sequence run by the window's own worker. The sequence
// pauses 5 s after the cell count by design; what it takes beyond that pause
// is printed beside the time its frames take on the wire, with and without
// the gap before each frame, and their ratios (bound 1.2). Median of several runs. Needs an X display, for example
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_writeall
#include <QApplication>
#include <QBitArray>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <atomic>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/window_main.h"
#include "protocol/task_bms.h"
#include "protocol/writeallplan.h"
#include "tests/support/messageboxanswerer.h"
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!onDisplay(out, "bench_writeall"))
        return 1;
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
    window.findChild<QComboBox *>("comPort")->setEditText(port);
    window.findChild<QComboBox *>("comBaud")->setCurrentText(QString::number(kBaud));
    window.findChild<QPushButton *>("btnOpen")->click();
    while (g_config.f_comOpen != 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The result box the sequence ends with is answered as a user would.
    MessageBoxAnswerer boxes;
    // Taken in the worker as the sequence ends, before its box reaches the window.
    QElapsedTimer clock;
    std::atomic<double> endedMs{-1};
    std::atomic<bool> succeeded{false};
    const QString success = QCoreApplication::translate("Task_Bms", "设置成功");
    QObject::connect(window.engine(), &Task_Bms::sig_showInfomation,
                     [&](const QString &text) { succeeded = text == success; });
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
    QList<double> beyondPause;
    int failures = 0;
    while (beyondPause.size() < kRuns) {
        if (!BusTakeover::takeBus())
            continue;
        endedMs = -1;
        succeeded = false;
        clock.start();
        emit window.sig_setAllArg(1, plan);
        while (endedMs < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Only a sequence the unit answered whole counts.
        if (succeeded)
            beyondPause << endedMs - kPauseMs;
        else if (++failures > kRuns)
            break;
    }
    simulator.terminate();
    simulator.waitForFinished();
    if (beyondPause.size() < kRuns) {
        out << QString("write-all failed %1 times: no figure\n").arg(failures);
        return 1;
    }
    std::sort(beyondPause.begin(), beyondPause.end());
    const double beyond = beyondPause[kRuns / 2];

    // The 52 writes: their data bytes add up to the three images sent whole.
    const int dataBytes = protection.size() + pack.size() + capacity.size();
    const double wire = wireMs(kWrites * (kWriteRequestOverhead + kWriteReplyBytes) + dataBytes, kBaud);
    out << QString("write-all of %1 writes at %2 baud on %3, window shown, simulator in its own process, polling "
                   "on, median of %4 runs: %5 ms, of it the %6 ms pause\n")
               .arg(kWrites)
               .arg(kBaud)
               .arg(QGuiApplication::platformName())
               .arg(kRuns)
               .arg(beyond + kPauseMs, 0, 'f', 1)
               .arg(kPauseMs, 0, 'f', 0);
    out << QString("  beyond the pause %1 ms, wire time %2 ms, %3\n")
               .arg(beyond, 0, 'f', 1)
               .arg(wire, 0, 'f', 1)
               .arg(ratiosText(beyond, wire, kWrites * gapMs(kBaud), kBound));
    return 0;
}
