#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileerror.h"

namespace {

constexpr int kReadChunk = 64 * 1024;

bool fail(const QString &reason, QString *error)
{
    if (error)
        *error = reason;
    return false;
}

QString systemError()
{
    return FileError::of(errno);
}

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

bool isTemporaryName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+%1[a-z]{6}$").arg(QLatin1String(SavingFile::kTemporaryMark)));
    return pattern.match(name).hasMatch();
}

// A leftover that a save still running holds cannot be locked; where the file
// system has no locks at all, one untouched for this long is a killed save's.
constexpr time_t kUnlockedLeftoverSeconds = 3600;

bool leftoverOfKilledSave(int fd, const struct stat &st)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    return errno != EWOULDBLOCK && st.st_mtime + kUnlockedLeftoverSeconds < ::time(nullptr);
}

WholeFile::Refusal refuse(WholeFile::Refusal why, const QString &reason, QString *detail)
{
    if (detail)
        *detail = reason;
    return why;
}

// Refused for the reason FileError::of() tells as `code`.
WholeFile::Refusal refuse(WholeFile::Refusal why, int code, QString *detail, int *reason)
{
    if (reason)
        *reason = code;
    return refuse(why, FileError::of(code), detail);
}

WholeFile::Refusal openChecked(QFile *file, QString *detail, int *reason)
{
    using Refusal = WholeFile::Refusal;
    const QByteArray name = nativeName(file->fileName());
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return refuse(errno == ENOENT ? Refusal::Missing : Refusal::Unreadable, errno, detail, reason);
    // Looked at before opening: opening a named pipe waits for a writer that
    // may never come, and opening a device can act on it.
    if (!S_ISREG(st.st_mode))
        return refuse(Refusal::NotRegular, FileError::kNotRegular, detail, reason);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(Refusal::Unreadable, errno, detail, reason);
    // What was opened counts: a name swapped for a pipe meanwhile is refused too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(Refusal::NotRegular, FileError::kNotRegular, detail, reason);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(Refusal::Unreadable, EIO, detail, reason);
    }
    return Refusal::None;
}

} // namespace

bool WholeFile::save(const QString &path, const QByteArray &bytes, QString *error, Readers readers)
{
    SavingFile file(path, readers);
    return file.open(error) && file.write(bytes.constData(), bytes.size(), error) && file.commit(error);
}

bool WholeFile::read(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error)
{
    return load(path, maxBytes, bytes, error) == Refusal::None;
}

WholeFile::Refusal WholeFile::load(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *detail,
                                   int *reason)
{
    QFile file(path);
    const Refusal refusal = openChecked(&file, detail, reason);
    if (refusal != Refusal::None)
        return refusal;
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    if (file.size() > maxBytes)
        return refuse(Refusal::TooLarge, tooLarge, detail);
    // Bounded by what arrives, not by the size the file system tells: one
    // byte past the bound tells a file that grew, or one that reports none.
    QByteArray content;
    content.reserve(int(file.size()));
    QByteArray chunk(kReadChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), qMin<qint64>(kReadChunk, maxBytes + 1 - content.size()));
        if (n < 0)
            return refuse(Refusal::Unreadable, EIO, detail, reason);
        if (n == 0)
            break;
        content.append(chunk.constData(), int(n));
        if (content.size() > maxBytes)
            return refuse(Refusal::TooLarge, tooLarge, detail);
    }
    *bytes = content;
    return Refusal::None;
}

bool WholeFile::openRegular(QFile *file, Refusal *why, QString *detail, int *reason)
{
    const Refusal refusal = openChecked(file, detail, reason);
    if (why)
        *why = refusal;
    return refusal == Refusal::None;
}

bool WholeFile::move(const QString &from, const QString &to, QString *error)
{
    if (::rename(nativeName(from).constData(), nativeName(to).constData()) == 0)
        return true;
    return fail(systemError(), error);
}

bool WholeFile::moveNew(const QString &from, const QString &to, QString *error)
{
    const QByteArray target = nativeName(to);
    if (::renameat2(AT_FDCWD, nativeName(from).constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int why = errno;
    // A file system without the no-replace rename: looked at first instead.
    struct stat st;
    if ((why == EINVAL || why == ENOSYS) && ::lstat(target.constData(), &st) != 0)
        return move(from, to, error);
    if (why == EINVAL || why == ENOSYS)
        why = EEXIST;
    fail(FileError::of(why), error);
    errno = why;  // the caller tells a taken name by it
    return false;
}

void WholeFile::removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray path = nativeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // A save that still runs holds its lock; a killed one held it no longer.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && leftoverOfKilledSave(fd, st))
            ::unlink(path.constData());
        ::close(fd);
    }
}
