#ifndef FULLDISK_H
#define FULLDISK_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

// A folder where writes fail as on a full disk once fill() is called. Where
// the tests may mount file systems, it is a small file system of its own,
// really filled; elsewhere the process's file size limit makes the write
// that passes `room` bytes fail the same way, with the same short write.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // False when no folder could be had; then a test skips.
    bool isValid() const { return m_dir.isValid(); }
    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // A file as it stood before the save under test, written while there is room.
    bool plant(const QString &name, const QByteArray &bytes);
    // What a file below the folder holds (empty when it cannot be read).
    QByteArray bytesOf(const QString &name) const;
    // The files below the folder, by relative path, sorted, the filler left
    // out: a failed save leaves no scrap behind.
    QStringList files() const;

    // From now on no more than `room` bytes fit in a new file (tmpfs rounds
    // up to whole pages).
    bool fill(qint64 room = 0);
    // Space again, as after the user freed some.
    void release();
    // The folder is the working directory until the fixture ends.
    bool enter();

private:
    QTemporaryDir m_dir;
    QString m_filler;
    QString m_previousCwd;
    bool m_mounted = false;
    bool m_limited = false;
    struct sigaction m_oldSigxfsz = {};
    rlimit m_oldLimit = {};
};

#endif
