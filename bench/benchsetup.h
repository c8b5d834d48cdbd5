#ifndef BENCHSETUP_H
#define BENCHSETUP_H

#include <QLoggingCategory>
#include <QStringList>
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

#endif
