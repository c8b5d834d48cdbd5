// Round trip of one real-time block read (160 data bytes) through a real serial
// port against the simulator answering at the line rate, compared with the wire
// time of request plus reply. The wait ends with the reply, so the figure is
// the wire time plus the time the event loops take to hand the bytes on.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "bmssim/bmssimulator.h"
#include "deviceprofile.h"
#include "global_function.h"
#include "register_map.h"
#include "serial_bms.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    dataInit();
    DeviceProfile::reload();
    QTextStream out(stdout);
    const int rounds = 10;
    for (int baud : {9600, 115200}) {
        BmsSimulator sim;
        if (!sim.start())
            return 1;
        sim.addUnit(1);
        sim.setPacingBaud(baud);
        Serial_BMS link;
        link.setPortSettings(sim.portName(), QString::number(baud));
        link.openPort();

        QElapsedTimer clock;
        clock.start();
        int ok = 0;
        for (int i = 0; i < rounds; ++i)
            ok += link.sendOrder_RQ(1, ORDER_READ, RegisterMap::live.start, RegisterMap::live.end, 0, nullptr,
                                  kRequestPlan.tries, kRequestPlan.timeout, kRequestPlan.interval);
        const double perRead = double(clock.nsecsElapsed()) / 1e6 / rounds;
        const double wire = (10 + 170) * 10.0 * 1000.0 / baud;
        out << QString("%1 baud: %2 ms per read (%3/%4 ok), wire time %5 ms, ratio %6 (goal 1.3)\n")
                   .arg(baud)
                   .arg(perRead, 0, 'f', 1)
                   .arg(ok)
                   .arg(rounds)
                   .arg(wire, 0, 'f', 1)
                   .arg(perRead / wire, 0, 'f', 2);
    }
    return 0;
}
