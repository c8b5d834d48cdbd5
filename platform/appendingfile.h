#ifndef APPENDINGFILE_H
#define APPENDINGFILE_H

#include <QByteArray>
#include <QString>

// The one way bytes are added to a file the tool keeps adding to (the
// recordings). The file is opened without following a link, and a new one is
// made only where nothing is, not even a link: nothing is ever written where
// a link points, nor to a device or a named pipe, no file another process
// made is taken for a new one, and none put in place of the one made is
// added to. Bytes cut short (a full disk) are
// taken back, so the file never ends in part of them. Why something failed
// comes as a reason FileError::of() tells in the tool's words.
class AppendingFile
{
public:
    // Adding to the file at the path, or making it there first.
    enum class Mode { Existing, New };
    enum class Outcome {
        Written,   // all the bytes were added
        Missing,   // Existing: nothing is at the path
        Taken,     // New: a regular file is at the path already
        NotAFile,  // a link, a device, a named pipe or a folder is at the path
        Replaced,  // Existing: another regular file than the one made is at the path
        Failed,    // the file could not be opened or written
    };
    // Which file it is: its device and inode, and its owner, as a file
    // deleted and made again may take the same inode.
    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
        quint64 owner = 0;
        bool operator==(const FileId &other) const
        {
            return device == other.device && inode == other.inode && owner == other.owner;
        }
    };

    // Adds all of `bytes` to the file at `path`, or nothing; anything but
    // Written sets *why.
    static Outcome append(const QString &path, const QByteArray &bytes, Mode mode, int *why = nullptr);
    // The same for the file `name` in the open folder `folder` (HeldFolder).
    // `made`: New sets it to the file made; Existing adds only to that file.
    static Outcome append(int folder, const QString &name, const QByteArray &bytes, Mode mode, int *why = nullptr,
                          FileId *made = nullptr);
};

#endif
