#ifndef SIMULATORPORTS_H
#define SIMULATORPORTS_H

#include <QString>

class Window_Main;

// Tests use only the simulator's ports: the main window lists the machine's
// serial ports as it starts and puts the first in its port box, which the
// next request would open (run as root, a real device). keep() empties the
// list and puts a name that cannot exist in the box before anything can go
// out, and guards the window from then on: a name in the box, or a port the
// engine opens, that leads to anything but a pseudo-terminal ends the test
// at once.
class SimulatorPorts
{
public:
    static const QString kNoPort;

    static void keep(Window_Main *window);
    // Whether a test may name the port: a pseudo-terminal (the simulator's,
    // another program's stand-in), nothing that exists, or kNoPort.
    static bool allowed(const QString &name);
};

#endif
