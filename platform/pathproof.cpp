#include "platform/pathproof.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileerror.h"
#include "platform/folderwriters.h"

namespace {

using Key = QPair<quint64, quint64>;

Key keyOf(const struct stat &st)
{
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

// The open folder's path as the system names it now, for telling it.
QString nameOf(int folder)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(folder);
    QByteArray buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink(self.constData(), buffer.data(), size_t(buffer.size()));
    return n > 0 && n < buffer.size() ? QFile::decodeName(buffer.left(int(n))) : QString();
}

// Someone besides this user and root may rename, move or replace what is in
// the folder: it is another account's, or others may write it and it is not
// sticky.
bool othersMayChange(int folder, const struct stat &st)
{
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return true;
    return (st.st_mode & S_ISVTX) == 0 && FolderWriters::othersMayWrite(folder);
}

} // namespace

void PathProof::prove(int folder)
{
    if (!proven())
        return;
    QList<Key> checked;
    int at = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    const int why = at < 0 ? errno : climb(&at, &checked);
    if (why != 0)
        fail(why, at >= 0 ? at : folder);
    else
        m_proven.unite(QSet<Key>(checked.cbegin(), checked.cend()));
    if (at >= 0)
        ::close(at);
}

// Looks at the open folder *at, then at each folder above it in its place,
// up to the root or to one proven before: 0 when every one passes (listed
// in *checked), else the reason the one left in *at fails.
int PathProof::climb(int *at, QList<Key> *checked) const
{
    for (;;) {
        struct stat st;
        if (::fstat(*at, &st) != 0)
            return errno;
        // ".." of the root is the root itself.
        if (m_proven.contains(keyOf(st)) || (!checked->isEmpty() && checked->last() == keyOf(st)))
            return 0;
        if (othersMayChange(*at, st))
            return FileError::kOthersMayChange;
        checked->append(keyOf(st));
        const int parent = ::openat(*at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0)
            return errno;
        ::close(*at);
        *at = parent;
    }
}

void PathProof::fail(int why, int folder)
{
    m_why = why;
    m_where = nameOf(folder);
}
