// Starts the BMS simulator on a pseudo-terminal and prints its path, so the tool
// can be tried by hand without a device: open the printed port in the tool.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <unistd.h>

#include "core/deviceprofile.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"

namespace {
// A signal handler may only store to a flag of this type; volatile makes the loop in main read it
// afresh.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("BMS bus simulator on a pseudo-terminal");
    parser.addHelpOption();
    parser.addOption({"units", "Bus addresses that answer, comma separated (default 1).", "list", "1"});
    parser.addOption({"pace", "Send replies at the line rate of this baud rate.", "baud", "0"});
    parser.addOption({"unpaced", "Hand every reply over at once, with no wire time, as a program answering on a "
                                 "pseudo-terminal does (--pace is then ignored)."});
    parser.addOption({"bytes", "With --pace, hand every byte over as it arrives on the line, not whole replies."});
    parser.addOption({"two-wire", "With --pace, lose a frame the tool sends while a reply is on the line."});
    parser.addOption({"boot", "Start with the boot loader waiting for an upgrade."});
    parser.addOption({"echo", "Copy every request back before the answer, as some RS485 adapters do."});
    parser.addOption({"parallel", "The first unit is the master of a parallel system of the others."});
    parser.addOption({"history", "History records each unit keeps (default 5).", "count", "5"});
    parser.process(app);

    // Writes are checked against the current profile's tag and command words, so it is loaded
    // before the simulator's thread can answer.
    DeviceProfile::reload();
    BmsSimulator sim;
    QList<int> units;
    for (const QString &unit : parser.value("units").split(',', Qt::SkipEmptyParts)) {
        // Text that is no number becomes 0 and fails the range check: "1, 3,x,65" leaves units 1
        // and 3.
        const int address = unit.trimmed().toInt();
        if (address >= 1 && address <= 64)
            units << address;
    }
    const int records = qMax(0, parser.value("history").toInt());
    for (int address : units) {
        SimDevice::install(sim, address);
        sim.setHistory(address, SimDevice::historyRecords(address, records));
    }
    // With units 1,2,3, unit 1 is the master and 2 and 3 the others.
    if (parser.isSet("parallel") && !units.isEmpty())
        SimDevice::installParallel(sim, units.first(), units.mid(1));
    // A rate of 0 paces replies at the rate the tool has set on the terminal, not at full speed.
    sim.setPacingBaud(parser.value("pace").toInt(),
                      parser.isSet("bytes") ? BmsSimulator::Pacing::Bytes : BmsSimulator::Pacing::Whole);
    sim.setUnpaced(parser.isSet("unpaced"));
    sim.setTwoWire(parser.isSet("two-wire"));
    sim.setLineEcho(parser.isSet("echo"));
    if (parser.isSet("boot"))
        sim.enterBootLoader();
    // Starts last, so the first request already meets the units and line settings above.
    if (!sim.start()) {
        QTextStream(stderr) << "no pseudo-terminal available\n";
        return 1;
    }
    // endl flushes, so the path appears before the program blocks, even through a pipe.
    QTextStream(stdout) << sim.portName() << Qt::endl;

    // By default either signal would end the process without running the simulator's destructor,
    // which removes the port's link from the temporary directory.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested)
        pause();
    return 0;
}
