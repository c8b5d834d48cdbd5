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
    // Reasons no errno value names, told by of() like the others: a reason
    // kept as a number is told in the language of the moment it is shown.
    enum Reason {
        kNotRegular = -1,  // a device, a named pipe or a folder where a file was expected
        kReadOnly = -2,    // a file its owner made read-only
        kLink = -3,        // a symbolic link where a file the tool adds to was expected
        kSharedFolderLink = -4, // on the way to a folder, a symbolic link in a folder not only this user may write
        kOthersMayChange = -5,  // a folder that someone besides this user and root may rename, move or replace
    };

    // The reason a system call failed with `errnum` (an errno value), or
    // one of the reasons above.
    static QString of(int errnum);
    static QString notRegular() { return of(kNotRegular); }
    static QString readOnly() { return of(kReadOnly); }
};

#endif
