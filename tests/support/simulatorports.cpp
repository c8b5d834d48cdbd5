/*
 * Replaces the port box's content with an impossible name, then checks later names as they arrive
 * from the box or the serial engine. A name that fails the check aborts the process through
 * qFatal().
 */
#include "tests/support/simulatorports.h"

#include <QComboBox>
#include <QFileInfo>

#include "mainwindow/window_main.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"

const QString SimulatorPorts::kNoPort = "/nonexistent/bms-test-no-port";

bool SimulatorPorts::allowed(const QString &name)
{
    if (name.isEmpty() || name == kNoPort)
        return true;
    // A name without a folder is one of the system's devices, as the port opens it.
    const QFileInfo info(name.contains('/') ? name : "/dev/" + name);
    // Links are resolved first: one leading to /dev/pts/3 passes, one leading to /dev/ttyS0 does
    // not.
    return !info.exists() || info.canonicalFilePath().startsWith("/dev/pts/");
}

void SimulatorPorts::keep(Window_Main *window)
{
    auto *box = window->findChild<QComboBox *>("comPort");
    // Done before the guards are connected, so the machine's own ports in the list don't trip
    // them.
    box->clear();
    box->setEditText(kNoPort);
    const auto guard = [](const QString &name) {
        if (!allowed(name))
            qFatal("a test named the port %s, which is not the simulator's", qPrintable(name));
    };
    QObject::connect(box, &QComboBox::editTextChanged, box, guard);
    QObject::connect(box, &QComboBox::currentTextChanged, box, guard);
    // The direct connection runs the check in the emitting thread before the signal returns,
    // without waiting for an event loop.
    QObject::connect(window->engine()->serial(), &Serial_BMS::sig_portOpened, window->engine()->serial(),
                     [guard](bool, const QString &name) { guard(name); }, Qt::DirectConnection);
}
