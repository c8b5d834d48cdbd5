#include "platform/appendingfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileerror.h"

namespace {

using Outcome = AppendingFile::Outcome;

Outcome fail(Outcome outcome, int reason, int *why)
{
    if (why)
        *why = reason;
    return outcome;
}

bool fail(int reason, int *why)
{
    if (why)
        *why = reason;
    return false;
}

AppendingFile::FileId idOf(const struct stat &st)
{
    return {quint64(st.st_dev), quint64(st.st_ino), quint64(st.st_uid)};
}

// What is at `name` in `folder` when it is not a file to add to, or not the
// file `made` (when given), told by what it is; Written when it is, or when
// nothing is there.
Outcome inTheWay(int folder, const QByteArray &name, const AppendingFile::FileId *made, int *why)
{
    struct stat st;
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Outcome::Written;
    if (!S_ISREG(st.st_mode))
        return fail(Outcome::NotAFile, S_ISLNK(st.st_mode) ? FileError::kLink : FileError::kNotRegular, why);
    if (made && !(idOf(st) == *made))
        return fail(Outcome::Replaced, EEXIST, why);
    return Outcome::Written;
}

// Why the file `name` in `folder` could not be opened with errno `error`.
Outcome notOpened(int folder, const QByteArray &name, AppendingFile::Mode mode, const AppendingFile::FileId *made,
                  int error, int *why)
{
    const Outcome found = inTheWay(folder, name, made, why);
    if (found != Outcome::Written)
        return found;
    if (mode == AppendingFile::Mode::Existing && error == ENOENT)
        return fail(Outcome::Missing, error, why);
    if (mode == AppendingFile::Mode::New && error == EEXIST)
        return fail(Outcome::Taken, error, why);
    return fail(Outcome::Failed, error, why);
}

// All of `bytes` after the file's `end`, or none: a write cut short is taken back.
bool writeAll(int fd, off_t end, const QByteArray &bytes, int *why)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            (void)::ftruncate(fd, end);
            return fail(error, why);
        }
        done += n;
    }
    return true;
}

} // namespace

AppendingFile::Outcome AppendingFile::append(const QString &path, const QByteArray &bytes, Mode mode, int *why)
{
    return append(AT_FDCWD, path, bytes, mode, why);
}

AppendingFile::Outcome AppendingFile::append(int folder, const QString &fileName, const QByteArray &bytes, Mode mode,
                                             int *why, FileId *made)
{
    const QByteArray name = QFile::encodeName(fileName);
    const FileId *expected = mode == Mode::Existing ? made : nullptr;
    // Looked at before opening: opening a device can act on it, and a file
    // another user put in place of the one made may not open for this one.
    if (mode == Mode::Existing) {
        const Outcome found = inTheWay(folder, name, expected, why);
        if (found != Outcome::Written)
            return found;
    }
    const int create = mode == Mode::New ? O_CREAT | O_EXCL : 0;
    const int fd = ::openat(folder, name.constData(),
                            O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | create, 0666);
    if (fd < 0)
        return notOpened(folder, name, mode, expected, errno, why);
    // What was opened counts: a name swapped for a pipe meanwhile is refused too.
    struct stat st;
    Outcome outcome = Outcome::Written;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        outcome = fail(Outcome::NotAFile, FileError::kNotRegular, why);
    else if (expected && !(idOf(st) == *expected))
        outcome = fail(Outcome::Replaced, EEXIST, why);
    else if (!writeAll(fd, st.st_size, bytes, why))
        outcome = Outcome::Failed;
    // A file made now for bytes that could not be written holds nothing worth keeping.
    if (outcome == Outcome::Failed && mode == Mode::New)
        ::unlinkat(folder, name.constData(), 0);
    if (outcome == Outcome::Written && mode == Mode::New && made)
        *made = idOf(st);
    ::close(fd);
    return outcome;
}
