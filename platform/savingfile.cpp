#include "platform/savingfile.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileerror.h"

namespace {

bool fail(const QString &reason, QString *error)
{
    if (error)
        *error = reason;
    return false;
}

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

QString temporaryName(const QString &path)
{
    QString letters;
    for (int i = 0; i < 6; ++i)
        letters += QChar('a' + QRandomGenerator::global()->bounded(26));
    const QFileInfo info(path);
    return info.dir().filePath("." + info.fileName() + SavingFile::kTemporaryMark + letters);
}

bool sameFile(int fd, const QString &name)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(nativeName(name).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A new file of its own beside `path`, locked for as long as it stays open so
// that a start-up clearing the leftovers of killed saves passes it by; -1
// with errno set when none can be made. Where the file system has no locks
// (ENOLCK, EOPNOTSUPP) the file is used unlocked: the clean-up then goes by
// the file's age alone.
int createTemporary(const QString &path, mode_t mode, QString *name)
{
    for (int tries = 0; tries < 100; ++tries) {
        *name = temporaryName(path);
        const int fd = ::open(nativeName(*name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return -1;
        if (fd < 0)
            continue;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // A clean-up that took the lock first has removed the name: start again.
        if (sameFile(fd, *name))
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

} // namespace

const char SavingFile::kTemporaryMark[] = ".saving-";

SavingFile::SavingFile(const QString &path, Readers readers)
    : m_path(path), m_readers(readers)
{
}

SavingFile::~SavingFile()
{
    discard();
}

bool SavingFile::replaceable(const QString &path, QString *error)
{
    struct stat old;
    if (::lstat(nativeName(path).constData(), &old) != 0)
        return true;
    if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return fail(FileError::notRegular(), error);
    // A file its owner made read-only stays as it is, though the folder would
    // let a rename replace it.
    if (S_ISREG(old.st_mode) && !writable(path))
        return fail(FileError::readOnly(), error);
    return true;
}

bool SavingFile::open(QString *error)
{
    if (!replaceable(m_path, error))
        return false;
    struct stat old;
    // A replaced file keeps who may read it; a file of secrets is its owner's alone from the start.
    m_keepMode = m_readers == Readers::Anyone && ::lstat(nativeName(m_path).constData(), &old) == 0
        && S_ISREG(old.st_mode);
    m_mode = m_keepMode ? old.st_mode & 07777 : 0;
    m_fd = createTemporary(m_path, m_readers == Readers::OwnerOnly ? 0600 : 0666, &m_temporary);
    return m_fd >= 0 || fail(FileError::of(errno), error);
}

bool SavingFile::write(const char *data, qint64 size, QString *error)
{
    // A short write is retried; the try that moves nothing says why.
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(FileError::of(n < 0 ? errno : ENOSPC), error);
        done += n;
    }
    m_written += size;
    return true;
}

bool SavingFile::commit(QString *error)
{
    struct stat st;
    bool saved = m_fd >= 0;
    if (saved && (::fstat(m_fd, &st) != 0 || st.st_size != m_written))
        saved = fail(FileError::of(ENOSPC), error);
    if (saved && m_keepMode)
        ::fchmod(m_fd, m_mode);
    if (saved && ::fsync(m_fd) != 0)
        saved = fail(FileError::of(errno), error);
    // Renaming replaces a link itself: nothing is written where it points.
    if (saved && ::rename(nativeName(m_temporary).constData(), nativeName(m_path).constData()) != 0)
        saved = fail(FileError::of(errno), error);
    if (saved)
        m_temporary.clear();
    discard();
    return saved;
}

void SavingFile::discard()
{
    if (!m_temporary.isEmpty())
        ::unlink(nativeName(m_temporary).constData());
    m_temporary.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
