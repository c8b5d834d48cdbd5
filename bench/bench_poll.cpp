// One data poll of all 64 bus addresses with 8 units present, through the
// engine's task_pollData with the connection on, against a simulator that
// sends at the line rate. Prints the measured time beside the sum of the wire
// times and the reply timeouts of the absent addresses.
//
//   bench_poll [baud ...]      (default: 115200 9600)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QVector>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/globalconfig.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tools/bmssim/simdevice.h"

namespace {

constexpr int kUnits[] = {1, 9, 17, 25, 33, 41, 49, 57};
constexpr int kRequestBytes = 10;

void runPoll(int baud, QTextStream &out)
{
    EngineFixture bus;
    if (!bus.started()) {
        out << "no pseudo-terminal available\n";
        return;
    }
    BmsSimulator &sim = bus.sim;
    for (int address : kUnits)
        SimDevice::install(sim, address);
    sim.setPacingBaud(baud);
    Task_Bms *engine = bus.engine();

    // Time of each address's report, taken in the worker as it is emitted.
    QElapsedTimer clock;
    QVector<qint64> reportedAt(65, -1);
    QObject::connect(
        engine, &Task_Bms::sig_setBmsLinkStatus, engine,
        [&](uint8_t address, bool) { reportedAt[address] = clock.elapsed(); }, Qt::DirectConnection);

    // The connection switched on, as the main window polls: the port stays open.
    const QString baudText = QString::number(baud);
    bus.run([&] {
        engine->serial()->setPortSettings(sim.portName(), baudText);
        engine->serial()->openConnection();
    });
    g_config.pollMask = ~uint64_t(0);
    g_config.f_pollData = 1;
    clock.start();
    bus.run([engine] { engine->task_pollData(); });
    const qint64 total = clock.elapsed();

    const int replyBytes = SimDevice::realTimeBlock(1).size() + 10;
    const int present = int(sizeof(kUnits) / sizeof(kUnits[0]));
    const int absent = 64 - present;
    const double presentWire = wireMs(kRequestBytes + replyBytes, baud);
    const double absentCost = kRequestPlan.tries * (wireMs(kRequestBytes, baud) + kRequestPlan.timeout);
    const double expected = present * presentWire + absent * absentCost;
    // Every frame, each try to an absent address among them, waits for the gap first.
    const double gap = gapMs(baud);
    const double gaps = (present + absent * kRequestPlan.tries) * gap;

    double presentSum = 0;
    double absentSum = 0;
    qint64 previous = 0;
    for (int address = 1; address <= 64; ++address) {
        const qint64 spent = reportedAt[address] - previous;
        previous = reportedAt[address];
        (sim.hasUnit(address) ? presentSum : absentSum) += spent;
    }

    out << "baud " << baud << ": " << present << " units, " << absent << " absent addresses\n";
    out << "  measured total            " << total << " ms\n";
    out << "  wire times + timeouts     " << qRound(expected) << " ms (difference " << qRound(total - expected)
        << " ms, ratio " << QString::number(total / expected, 'f', 3) << "; with "
        << QString::number(gaps, 'f', 1) << " ms of gaps " << QString::number(total / (expected + gaps), 'f', 3)
        << ")\n";
    out << "  answering unit, average   " << QString::number(presentSum / present, 'f', 1) << " ms (wire "
        << QString::number(presentWire, 'f', 1) << " ms, ratio "
        << QString::number(presentSum / present / presentWire, 'f', 2) << "; with the gap "
        << QString::number(presentSum / present / (presentWire + gap), 'f', 2) << ")\n";
    out << "  absent address, average   " << QString::number(absentSum / absent, 'f', 1) << " ms (specified "
        << QString::number(absentCost, 'f', 1) << " ms)\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    prepareEngine();

    const QStringList bauds = baudArguments(app.arguments());
    QTextStream out(stdout);
    out << "Data poll of 64 addresses (" << kRequestPlan.tries << " tries of " << kRequestPlan.timeout
        << " ms for each absent address)\n";
    out.flush();
    for (const QString &baud : bauds)
        runPoll(baud.toInt(), out);
    return 0;
}
