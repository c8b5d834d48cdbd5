#ifndef FIRMWAREFILE_H
#define FIRMWAREFILE_H

#include <QCoreApplication>
#include <QString>

#include "core/firmwareimage.h"

// Reads the firmware file the user chose into the image an upgrade sends:
// Intel HEX text converted, or a binary file byte for byte. Touches nothing
// shared, so the upgrade window can run it beside the GUI thread.
class FirmwareFile
{
    Q_DECLARE_TR_FUNCTIONS(FirmwareFile)

public:
    // True with the image and its CRC-32; false with the text to show.
    static bool read(const QString &path, bool hex, FirmwareImage *image, QString *error);

private:
    static QString contentError(const QString &reason);
};

#endif
