// Write-all of every item as the write-all button sends it: the main window
// connected to a simulated unit that answers at 115200 baud, the bus taken
// over from the polling, the sequence run by the window's own worker. The
// sequence pauses 5 s after the cell count by design; what it takes beyond
// that pause is printed beside the time its frames take on the wire, and
// their ratio (bound 1.2). Median of several runs.
#include <QApplication>
#include <QBitArray>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "bench/benchfigures.h"
#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "protocol/task_bms.h"
#include "protocol/writeallplan.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/bustakeover.h"
#include "widgets/scanstyle.h"

namespace {

constexpr int kRuns = 5;
constexpr int kBaud = 115200;
constexpr int kWrites = 52;
constexpr int kWriteRequestOverhead = 8 + 4 + 2; // header, guard, CRC
constexpr int kWriteReplyBytes = 8 + 2;          // header, CRC
constexpr double kPauseMs = 5000.0;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qRegisterMetaType<unsigned char>("uint8_t");
    QLoggingCategory::setFilterRules("default.debug=false"); // only the figures
    QTextStream out(stdout);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    dataInit();
    g_config.f_openPoll = 0;
    DeviceProfile::reload();
    BmsSimulator sim;
    if (!sim.start()) {
        out << "no pseudo-terminal available\n";
        return 1;
    }
    SimDevice::install(sim, 1);
    sim.setPacingBaud(kBaud);

    Window_Main window;
    myScan = new ScanStyle(&window);
    myScan->hide();
    window.show();
    window.findChild<QComboBox *>("comPort")->setEditText(sim.portName());
    window.findChild<QComboBox *>("comBaud")->setCurrentText(QString::number(kBaud));
    window.findChild<QPushButton *>("btnOpen")->click();
    while (g_config.f_comOpen != 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The result box the sequence ends with is answered as a user would.
    MessageBoxAnswerer boxes;
    QElapsedTimer clock;
    double endedMs = -1;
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
    while (beyondPause.size() < kRuns) {
        if (!BusTakeover::takeBus())
            continue;
        const int framesBefore = sim.receivedCount();
        endedMs = -1;
        clock.start();
        emit window.sig_setAllArg(1, plan);
        while (endedMs < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A sequence the polling got in the way of is run again.
        if (sim.receivedCount() - framesBefore >= kWrites)
            beyondPause << endedMs - kPauseMs;
    }
    std::sort(beyondPause.begin(), beyondPause.end());
    const double beyond = beyondPause[kRuns / 2];

    // The 52 writes: their data bytes add up to the three images sent whole.
    const int dataBytes = protection.size() + pack.size() + capacity.size();
    const double wire = wireMs(kWrites * (kWriteRequestOverhead + kWriteReplyBytes) + dataBytes, kBaud);
    out << QString("write-all of %1 writes at %2 baud, polling on, median of %3 runs: %4 ms, of it the %5 ms "
                   "pause\n")
               .arg(kWrites)
               .arg(kBaud)
               .arg(kRuns)
               .arg(beyond + kPauseMs, 0, 'f', 1)
               .arg(kPauseMs, 0, 'f', 0);
    out << QString("  beyond the pause %1 ms, wire time %2 ms, ratio %3 (bound 1.2)\n")
               .arg(beyond, 0, 'f', 1)
               .arg(wire, 0, 'f', 1)
               .arg(beyond / wire, 0, 'f', 2);
    return 0;
}
