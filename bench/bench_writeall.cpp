// Write-all of every item to a simulated unit that sends at 115200 baud: the
// whole run beside the time its frames take on the wire plus the pause after
// the cell count, and their ratio (goal 1.2).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/startup.h"
#include "protocol/task_bms.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"

namespace {

constexpr int kBaud = 115200;
constexpr int kWriteRequestOverhead = 8 + 4 + 2; // header, guard, CRC
constexpr int kWriteReplyBytes = 8 + 2;          // header, CRC
constexpr double kPauseMs = 5000.0;

double wireMs(int bytes)
{
    return bytes * 10.0 * 1000.0 / kBaud;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    dataInit();
    DeviceProfile::reload();
    QTextStream out(stdout);
    BmsSimulator sim;
    if (!sim.start()) {
        out << "no pseudo-terminal available\n";
        return 1;
    }
    SimDevice::install(sim, 1);
    sim.setPacingBaud(kBaud);

    QThread worker;
    auto *engine = new Task_Bms;
    engine->moveToThread(&worker);
    QObject::connect(&worker, &QThread::finished, engine, &QObject::deleteLater);
    worker.start();
    const QString baudText = QString::number(kBaud);
    QMetaObject::invokeMethod(
        engine, [&] { engine->serial()->setPortSettings(sim.portName(), baudText); }, Qt::BlockingQueuedConnection);

    const QByteArray protection(202, '\x11'), pack(134, '\x22'), capacity(64, '\x33');
    // Every item selected, every word known (as after a read of unit 1).
    WriteAllPlan plan;
    for (const auto &set : {std::make_pair(kLoadedProtection, protection), std::make_pair(kLoadedPack, pack),
                            std::make_pair(kLoadedCapacity, capacity)}) {
        plan.select(set.first, ~quint32(0), QBitArray(set.second.size() / 2, true));
        plan.setImage(set.first, set.second);
    }
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(
        engine, [&] { engine->task_setAllArg(1, plan); }, Qt::BlockingQueuedConnection);
    const double totalMs = clock.nsecsElapsed() / 1e6;

    // The 52 writes: their data bytes add up to the three images sent whole.
    const int writes = 52;
    const int dataBytes = protection.size() + pack.size() + capacity.size();
    const double expectedMs = wireMs(writes * (kWriteRequestOverhead + kWriteReplyBytes) + dataBytes) + kPauseMs;
    out << QString("write-all of %1 writes at %2 baud: %3 ms, wire time and pause %4 ms, ratio %5 (goal 1.2)\n")
               .arg(writes)
               .arg(kBaud)
               .arg(totalMs, 0, 'f', 1)
               .arg(expectedMs, 0, 'f', 1)
               .arg(totalMs / expectedMs, 0, 'f', 3);
    worker.quit();
    worker.wait();
    return 0;
}
