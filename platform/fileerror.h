#ifndef FILEERROR_H
#define FILEERROR_H

#include <QCoreApplication>
#include <QString>

// Why a file could not be written or read, in the tool's words: the system's
// own texts are English only.
class FileError
{
    Q_DECLARE_TR_FUNCTIONS(FileError)

public:
    // The reason a system call failed with `errnum` (an errno value).
    static QString of(int errnum);
    // A device, a named pipe or a folder where a file was expected.
    static QString notRegular();
    // A file its owner made read-only.
    static QString readOnly();
};

#endif
