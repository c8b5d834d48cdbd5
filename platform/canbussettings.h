#ifndef CANBUSSETTINGS_H
#define CANBUSSETTINGS_H

#include <QString>

constexpr int kCanChannels = 2;

// Which Qt SerialBus plugin and interfaces carry the CAN adapter: the file
// config/canbus.json below the working directory, for example
//   {"plugin": "socketcan", "channel0": "can0", "channel1": "can1"}
// created with these defaults when it is missing.
struct CanBusSettings {
    QString plugin = QStringLiteral("socketcan");
    QString interfaces[kCanChannels] = {QStringLiteral("can0"), QStringLiteral("can1")};

    // Reads the file; a missing file is created with the defaults, a value that
    // is not a non-empty text keeps its default with a diagnostic line.
    static CanBusSettings load();
    // Rewrites the file whole; false when it could not be written.
    bool save() const;
    static QString filePath();
};

#endif
