#ifndef DRIVERINSTALLER_H
#define DRIVERINSTALLER_H

#include <QString>

// Starts the USB-serial driver installer supplied beside the tool
// (serialDrive/CH343SER.exe below the working directory) as a separate
// program that outlives the tool. No shell is involved: the path is the
// program, there are no arguments.
class DriverInstaller
{
public:
    static QString programPath();
    // True when the installer really started; otherwise *error says why.
    static bool start(QString *error);
};

#endif
