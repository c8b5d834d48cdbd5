#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return qt_error_string(errno);
}

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// A save writes beside the file under a hidden name no user gives a file:
// "." + the file's name + ".saving-" + six letters.
const char kTemporaryMark[] = ".saving-";

QString temporaryName(const QString &path)
{
    QString letters;
    for (int i = 0; i < 6; ++i)
        letters += QChar('a' + QRandomGenerator::global()->bounded(26));
    const QFileInfo info(path);
    return info.dir().filePath("." + info.fileName() + kTemporaryMark + letters);
}

bool isTemporaryName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+%1[a-z]{6}$").arg(QLatin1String(kTemporaryMark)));
    return pattern.match(name).hasMatch();
}

bool sameFile(int fd, const QString &name)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(nativeName(name).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A new file of its own beside `path`, locked for as long as it stays open so
// that a start-up clearing the leftovers of killed saves passes it by; -1
// with errno set when none can be made.
int createTemporary(const QString &path, mode_t mode, QString *name)
{
    for (int tries = 0; tries < 100; ++tries) {
        *name = temporaryName(path);
        const int fd = ::open(nativeName(*name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return -1;
        if (fd < 0)
            continue;
        // A clean-up that took the lock first has removed the name: start again.
        if (::flock(fd, LOCK_EX) == 0 && sameFile(fd, *name))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool writable(const QString &path)
{
    const int fd = ::open(nativeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool writeAll(int fd, const QByteArray &bytes, QString *error)
{
    // A short write is retried; the try that moves nothing says why.
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? systemError() : QStringLiteral("no byte written"), error);
        written += n;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size != bytes.size())
        return fail(QStringLiteral("%1 of %2 bytes on disk").arg(qint64(st.st_size)).arg(bytes.size()), error);
    return true;
}

WholeFile::Refusal refuse(WholeFile::Refusal why, const QString &reason, QString *detail)
{
    if (detail)
        *detail = reason;
    return why;
}

WholeFile::Refusal openChecked(QFile *file, QString *detail)
{
    using Refusal = WholeFile::Refusal;
    const QByteArray name = nativeName(file->fileName());
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return refuse(errno == ENOENT ? Refusal::Missing : Refusal::Unreadable, systemError(), detail);
    // Looked at before opening: opening a named pipe waits for a writer that
    // may never come, and opening a device can act on it.
    if (!S_ISREG(st.st_mode))
        return refuse(Refusal::NotRegular, QStringLiteral("not a regular file"), detail);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(Refusal::Unreadable, systemError(), detail);
    // What was opened counts: a name swapped for a pipe meanwhile is refused too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(Refusal::NotRegular, QStringLiteral("not a regular file"), detail);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(Refusal::Unreadable, file->errorString(), detail);
    }
    return Refusal::None;
}

} // namespace

bool WholeFile::save(const QString &path, const QByteArray &bytes, QString *error, Readers readers)
{
    struct stat old;
    const bool exists = ::lstat(nativeName(path).constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return fail(QStringLiteral("not a regular file"), error);
    // A file its owner made read-only stays as it is, though the folder would
    // let a rename replace it.
    if (exists && S_ISREG(old.st_mode) && !writable(path))
        return fail(QStringLiteral("the file is read-only: ") + systemError(), error);
    // A replaced file keeps who may read it; a file of secrets is its owner's alone from the start.
    const bool keepMode = exists && S_ISREG(old.st_mode) && readers == Readers::Anyone;
    QString temporary;
    const int fd = createTemporary(path, readers == Readers::OwnerOnly ? 0600 : 0666, &temporary);
    if (fd < 0)
        return fail(systemError(), error);
    bool saved = writeAll(fd, bytes, error);
    if (saved && keepMode)
        ::fchmod(fd, old.st_mode & 07777);
    if (saved && ::fsync(fd) != 0)
        saved = fail(systemError(), error);
    // Renaming replaces a link itself: nothing is written where it points.
    if (saved && ::rename(nativeName(temporary).constData(), nativeName(path).constData()) != 0)
        saved = fail(systemError(), error);
    if (!saved)
        ::unlink(nativeName(temporary).constData());
    ::close(fd);
    return saved;
}

bool WholeFile::read(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error)
{
    return load(path, maxBytes, bytes, error) == Refusal::None;
}

WholeFile::Refusal WholeFile::load(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *detail)
{
    QFile file(path);
    const Refusal refusal = openChecked(&file, detail);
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
            return refuse(Refusal::Unreadable, file.errorString(), detail);
        if (n == 0)
            break;
        content.append(chunk.constData(), int(n));
        if (content.size() > maxBytes)
            return refuse(Refusal::TooLarge, tooLarge, detail);
    }
    *bytes = content;
    return Refusal::None;
}

bool WholeFile::openRegular(QFile *file, Refusal *why, QString *detail)
{
    const Refusal refusal = openChecked(file, detail);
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
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}
