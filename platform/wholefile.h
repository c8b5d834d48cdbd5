#ifndef WHOLEFILE_H
#define WHOLEFILE_H

#include <QByteArray>
#include <QString>

// The one way a whole file is replaced or read in full. A save writes the new
// content aside and renames it over the old file only when every byte reached
// the file system, so a full or failing disk leaves the old file as it was.
// A read refuses a file larger than a valid one could be, before reading it.
class WholeFile
{
public:
    // Settings files of a few members (config.json, device.json, ...) stay
    // far below this, even with long folder names in them.
    static constexpr qint64 kMaxSettingsBytes = 64 * 1024;

    // False, with *error saying why (when given), unless the whole of `bytes`
    // is in the file at `path`.
    static bool save(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    // False, with *error saying why, when the file cannot be read, is not a
    // regular file or holds more than `maxBytes`; *bytes is then left unchanged.
    static bool read(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error);
};

#endif
