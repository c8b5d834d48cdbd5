#ifndef SAVINGFILE_H
#define SAVINGFILE_H

#include <QString>
#include <sys/types.h>

// A file written under a temporary name beside its path and put in place
// only by commit(), in one rename, once every byte reached the file system:
// until then nothing at the path changes. A symbolic link at the path is
// replaced itself, never written through; anything else there that is not a
// regular file (a device, a named pipe, a folder), or a file made read-only,
// is left as it is and the file refused at open(). What was not committed is
// removed when the object goes. Errors are told in the tool's words.
class SavingFile
{
public:
    // Who may read the file: whoever the folder lets in, or its owner only
    // (a file of secrets, such as the password hashes).
    enum class Readers { Anyone, OwnerOnly };
    // The temporary's name is "." + the file's name + this mark + six
    // letters: a hidden name no user gives a file.
    static const char kTemporaryMark[];

    explicit SavingFile(const QString &path, Readers readers = Readers::Anyone);
    ~SavingFile();
    SavingFile(const SavingFile &) = delete;
    SavingFile &operator=(const SavingFile &) = delete;

    QString path() const { return m_path; }
    // False, with *error, when the path may not be replaced or no temporary
    // can be made beside it.
    bool open(QString *error);
    // False, with *error, unless all `size` bytes were written.
    bool write(const char *data, qint64 size, QString *error);
    // Puts the file in place; false, with *error, when not all of it is on
    // the disk or the rename fails (the temporary is removed then).
    bool commit(QString *error);

    // True when a file put at `path` may replace what is there (nothing, a
    // regular file that can be written, a link); false with *error otherwise.
    static bool replaceable(const QString &path, QString *error);

private:
    void discard();

    QString m_path;
    Readers m_readers;
    QString m_temporary;
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_keepMode = false;  // a replaced file's permissions carry over
    mode_t m_mode = 0;
};

#endif
