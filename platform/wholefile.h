#ifndef WHOLEFILE_H
#define WHOLEFILE_H

#include <QByteArray>
#include <QString>

#include "platform/savingfile.h"

class QFile;

// The one way a whole file is replaced or read in full. A save writes the new
// content aside and renames it over the old file only when every byte reached
// the file system (SavingFile), so a full or failing disk leaves the old file
// as it was. A read takes only a regular file and at most as many bytes as a
// valid file could hold, whatever size the file system reports. Errors are
// told in the tool's words.
class WholeFile
{
public:
    // Settings files of a few members (config.json, device.json, ...) stay
    // far below this, even with long folder names in them.
    static constexpr qint64 kMaxSettingsBytes = 64 * 1024;

    // Who may read a saved file.
    using Readers = SavingFile::Readers;
    // Why a file was not read.
    enum class Refusal { None, Missing, NotRegular, TooLarge, Unreadable };

    // False, with *error saying why (when given), unless the whole of `bytes`
    // is in the file at `path`. A symbolic link at `path` is replaced by the
    // file itself, never written through; anything else there that is not a
    // regular file (a device, a named pipe, a folder), or a file that cannot
    // be written, is left as it is and the save refused.
    static bool save(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                     Readers readers = Readers::Anyone);
    // False, with *error saying why, when the file cannot be read, is not a
    // regular file or holds more than `maxBytes`; *bytes is then left unchanged.
    static bool read(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error);
    // The same, telling why by kind (and in words in *detail, when given;
    // for a file that is missing, not regular or unreadable also as the
    // reason FileError::of() tells, in *reason, to be told later).
    static Refusal load(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *detail = nullptr,
                        int *reason = nullptr);
    // Opens `file` for reading when its name is a regular file (or a link to
    // one), without waiting: a named pipe or a device is refused unopened.
    // *reason as load() gives it.
    static bool openRegular(QFile *file, Refusal *why = nullptr, QString *detail = nullptr, int *reason = nullptr);
    // Renames `from` to `to`, replacing a file there: a link or a special file
    // is moved itself, never opened or copied.
    static bool move(const QString &from, const QString &to, QString *error = nullptr);
    // The same, but only when nothing is at `to` (not even a dangling link):
    // false otherwise, with errno EEXIST, and nothing changes.
    static bool moveNew(const QString &from, const QString &to, QString *error = nullptr);
    // Removes from `folder` the temporaries that saves killed midway left
    // behind; those of saves still running (another instance's) stay. Where
    // the file system has no locks, only those untouched for an hour go.
    static void removeLeftovers(const QString &folder);
};

#endif
