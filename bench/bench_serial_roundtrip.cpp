// One live read (the real-time block) through the tool's own request path:
// task_getBasicData of the request engine in its worker thread, against the
// simulator answering at the line rate, compared with the wire time of
// request plus reply. With the connection on the port stays open between
// requests; with it off every request opens and closes it, as shown beside.
// The line must stay quiet for the gap between frames before each request:
// that gap is shown counted in the floor too.
//
//   bench_serial_roundtrip [baud ...]      (default: 115200 9600)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/globalconfig.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tools/bmssim/simdevice.h"

namespace {

constexpr int kReads = 50;
constexpr int kRequestBytes = 10;
// The bound of a live read with the port kept open, in times the wire time
// with the gap before the request.
constexpr double kBound = 1.15;

// Milliseconds per read of `kReads` reads through task_getBasicData.
double perRead(Task_Bms *engine)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kReads; ++i)
        QMetaObject::invokeMethod(engine, [engine] { engine->task_getBasicData(); }, Qt::BlockingQueuedConnection);
    return clock.nsecsElapsed() / 1e6 / kReads;
}

void run(int baud, QTextStream &out)
{
    EngineFixture bus;
    if (!bus.started()) {
        out << "no pseudo-terminal available\n";
        return;
    }
    SimDevice::install(bus.sim, 1);
    bus.sim.setPacingBaud(baud);
    Task_Bms *engine = bus.engine();
    Serial_BMS *serial = engine->serial();
    const QString port = bus.sim.portName();
    const QString baudText = QString::number(baud);
    bus.run([&] { serial->setPortSettings(port, baudText); });
    g_config.curAddr = 1;

    const double wire = wireMs(kRequestBytes + SimDevice::realTimeBlock(1).size() + 10, baud);
    const double closed = perRead(engine);
    bus.run([serial] { serial->openConnection(); });
    const double kept = perRead(engine);
    const int answered = int(bus.sim.receivedCount());

    out << QString("%1 baud: live read, wire time %2 ms (%3 of %4 reads sent)\n")
               .arg(baud)
               .arg(wire, 0, 'f', 1)
               .arg(answered)
               .arg(2 * kReads);
    out << QString("  connection on, port kept open    %1 ms, %2\n")
               .arg(kept, 0, 'f', 1)
               .arg(ratiosText(kept, wire, gapMs(baud), kBound));
    out << QString("  connection off, opened per read  %1 ms, %2 x wire\n")
               .arg(closed, 0, 'f', 1)
               .arg(closed / wire, 0, 'f', 2);
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    prepareEngine();

    const QStringList bauds = baudArguments(app.arguments());
    QTextStream out(stdout);
    for (const QString &baud : bauds)
        run(baud.toInt(), out);
    return 0;
}
