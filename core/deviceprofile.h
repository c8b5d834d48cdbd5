#ifndef DEVICEPROFILE_H
#define DEVICEPROFILE_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVector>

// Fixed values the BMS firmware defines (write tag, command words, boot-loader
// bytes). They must match the firmware, so they live in config/device.json below
// the working directory rather than in the code; the file is created with our
// defaults when it is missing. A value the file holds but cannot give (or every
// value of a file that cannot be read or is no JSON object) holds its default,
// which goes out only once the user has let it: whoever puts such a value on
// the line asks first (unsettled(), settle()) or sends nothing.
struct DeviceProfile {
    Q_DECLARE_TR_FUNCTIONS(DeviceProfile)

public:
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

    // One of the values above, and a few of them.
    using Value = QByteArray DeviceProfile::*;
    using Values = QVector<Value>;

    // The profile in force; read from the file on first use.
    static const DeviceProfile &current();
    // Reads the file again (start-up, tests). A missing file is created with
    // the defaults; a file that cannot be used is left as it is.
    static void reload();
    static QString filePath();

    // Those of `values` that hold a default the file should have replaced and
    // the user has not let go out yet: what needs them must not be sent.
    static Values unsettled(const Values &values);
    // The user lets the defaults of `values` go out, until the file is read again.
    static void settle(const Values &values);
    // The name of `value` in the file, and its default ("5A 02").
    static QString keyOf(Value value);
    static QString defaultText(Value value);
    // What the start-up tells the user, translated now; empty when the file
    // was used whole (or made).
    static QString message();
    // Why nothing that needs `values` was sent.
    static QString refusal(const Values &values);
};

#endif
