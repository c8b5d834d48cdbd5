#ifndef BENCHSETUP_H
#define BENCHSETUP_H

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QStringList>
#include <QTextStream>
#include <QtGlobal>

#include "core/deviceprofile.h"
#include "mainwindow/startup.h"

// What the benchmarks set before they start.

// Most benchmarks measure the work, not a display: offscreen unless a
// platform was chosen.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Before the engine's first request: its queued byte type, the records and
// device profile as the tool starts with them, and only the figures on the
// output.
inline void prepareEngine()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    QLoggingCategory::setFilterRules("default.debug=false");
    dataInit();
    DeviceProfile::reload();
}

// The baud rates named on the command line, else 115200 and 9600.
inline QStringList baudArguments(const QStringList &arguments)
{
    const QStringList bauds = arguments.mid(1);
    return bauds.isEmpty() ? QStringList{"115200", "9600"} : bauds;
}

// Starts the simulator in a process of its own, as a user runs it beside the
// tool, in the current folder so that it reads the same device profile.
// Returns the pseudo-terminal it answers on, or an empty text when it did not
// start.
inline QString startSimulator(QProcess &simulator, const QStringList &arguments)
{
    simulator.start(BMS_SIMULATOR, arguments);
    if (!simulator.waitForReadyRead(10000))
        return QString();
    return QString::fromLocal8Bit(simulator.readLine()).trimmed();
}

// Benchmarks of what a user sees need a real display; says so when there is none.
inline bool onDisplay(QTextStream &out, const char *what)
{
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal")
        return true;
    out << what << " measures what a user's display costs: run it on an X display (Xvfb)\n";
    return false;
}

#endif
