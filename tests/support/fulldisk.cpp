/*
 * Makes writes fail for lack of room in one of two ways, depending on whether the constructor
 * could mount a tmpfs: a filler file uses it up, or the file size limit is lowered. That limit
 * binds the whole process, so files outside the folder meet it too until release(). Files are
 * planted before fill().
 */
#include "tests/support/fulldisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>

namespace {

constexpr const char *kMountOptions = "size=1m";

} // namespace

FullDisk::FullDisk()
{
    if (!m_dir.isValid())
        return;
    const QByteArray where = QFile::encodeName(m_dir.path());
    m_mounted = ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, kMountOptions) == 0;
    m_filler = m_dir.filePath(".filler");
}

FullDisk::~FullDisk()
{
    release();
    if (!m_previousCwd.isEmpty())
        QDir::setCurrent(m_previousCwd);
    // Comes before m_dir is destroyed and removes the folder. MNT_DETACH works even while a file
    // there is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool FullDisk::fill(qint64 room)
{
    if (!m_mounted) {
        // A write past the limit raises SIGXFSZ; ignored, it fails with EFBIG.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &m_oldSigxfsz);
        if (getrlimit(RLIMIT_FSIZE, &m_oldLimit) != 0)
            return false;
        // Only the soft limit is lowered; a hard limit, once lowered, could not be raised again
        // without privilege.
        const rlimit limit{rlim_t(room), m_oldLimit.rlim_max};
        m_limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return m_limited;
    }
    QFile filler(m_filler);
    // Unbuffered, so that the loop below sees the file system's own refusal.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray chunk(64 * 1024, 'x');
    while (filler.write(chunk) > 0) {
    }
    // Cutting the filler's end frees the room: 1048576 bytes with a `room` of 4096 become 1044480.
    return filler.resize(qMax<qint64>(0, filler.size() - room));
}

void FullDisk::release()
{
    // Cleared below, so a second call, such as the destructor's, leaves limit and signal handling
    // alone.
    if (m_limited) {
        setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        sigaction(SIGXFSZ, &m_oldSigxfsz, nullptr);
        m_limited = false;
    }
    QFile::remove(m_filler);
}

bool FullDisk::enter()
{
    m_previousCwd = QDir::currentPath();
    return QDir::setCurrent(m_dir.path());
}

bool FullDisk::plant(const QString &name, const QByteArray &bytes)
{
    QFile file(filePath(name));
    QDir().mkpath(QFileInfo(file).path());
    // A buffered write may report success before the bytes are out; flush() shows whether they
    // were taken.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray FullDisk::bytesOf(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FullDisk::files() const
{
    const QDir top(path());
    QStringList names;
    // Hidden files count, as a leftover temporary file may be one; the filler is hidden too and is
    // left out by name.
    QDirIterator it(path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = top.relativeFilePath(it.next());
        if (name != QLatin1String(".filler"))
            names << name;
    }
    // Folders are read in no fixed order, so sorting makes the lists comparable.
    names.sort();
    return names;
}
