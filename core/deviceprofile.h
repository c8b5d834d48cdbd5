#ifndef DEVICEPROFILE_H
#define DEVICEPROFILE_H

#include <QByteArray>
#include <QString>

// Fixed values the BMS firmware defines (write tag, command words, boot-loader
// bytes). They must match the firmware, so they live in config/device.json below
// the working directory rather than in the code; the file is created with our
// defaults when it is missing.
struct DeviceProfile {
    QByteArray cmdRestoreDefault;  // word written to 0x290C: restore the default parameters
    QByteArray cmdFactoryReset;    // word written to 0x290E: factory reset
    QByteArray cmdClearHistory;    // word written to 0x2910: clear the event history
    QByteArray cmdRestart;         // word written to 0x2912: restart the BMS
    QByteArray cmdAdjModeEnter;    // word written to 0x2914: enter calibration mode
    QByteArray cmdAdjModeExit;     // word written to 0x2914: leave calibration mode
    QByteArray debugModeMark;      // 1 byte: high byte of the tooling and DV/DP mode words (0x2900)
    QByteArray sleepModeMark;      // 1 byte: high byte of the standby and deep sleep words (0x2908)
    QByteArray writeTag;  // the 3 bytes after the version byte of every register write
    QByteArray enterBootCode;    // 1 byte: asks the running firmware to enter its boot loader
    QByteArray bootHandshake;    // 1 byte: the boot loader's handshake
    QByteArray jumpGuard;        // 2 bytes: guard of the jump to the application
    QByteArray canEnterBootKey;  // 8 bytes: the enter-boot frame over CAN

    // The profile in force; read from the file on first use.
    static const DeviceProfile &current();
    // Reads the file again (start-up, tests). A missing file is created with
    // the defaults; a bad file or a bad value gives the default and a diagnostic line.
    static void reload();
    static QString filePath();
};

#endif
