#ifndef HELDFOLDER_H
#define HELDFOLDER_H

#include <QList>
#include <QString>
#include <QStringList>

// A folder held open once its path was checked: files are then made, listed
// and deleted relative to it, so a name on its path changed meanwhile (the
// folder, or one above it, swapped for a link) cannot send them elsewhere.
// On the way to it a symbolic link is followed only where no one else could
// have put it: in a folder only this user and the system (root) may write
// (FolderWriters). In one others may write too, sticky or not, no link is
// followed, whoever owns it: who owns a link says nothing of who moved it
// there. A link is read through a descriptor of its own, opened without
// following it, so nothing swapped meanwhile hands over another's target. A
// missing folder is made only where the way to it holds no refused link,
// never through one.
//
// Files are deleted in it only where its path is proven (PathProof): every
// folder the way to it passed, and every folder above it, is one no one
// else may change, so no one else could have renamed a folder of the user's
// into its place. Only the user's own files count and go: regular files
// this user owns with a single link, never one another user linked to.
class HeldFolder
{
public:
    // One of the user's own files in it; `born` is when it was made (ms
    // since the epoch, as the file system keeps it), 0 where it keeps none.
    struct OwnFile {
        QString name;
        qint64 born = 0;
    };

    // A link refused on the way: where it stands, as a path, and the name of
    // the account that owns it when that is not this user.
    struct RefusedLink {
        QString path;
        QString owner;
    };

    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;
    HeldFolder(HeldFolder &&other) noexcept;
    HeldFolder &operator=(HeldFolder &&other) noexcept;

    // Opens the folder at `path`, made (one level: the path's own last name,
    // never a link's target) when missing. False, with *why the reason
    // FileError::of() tells, when there is none to hold; for a link refused
    // (FileError::kSharedFolderLink), *link tells which.
    bool open(const QString &path, int *why = nullptr, RefusedLink *link = nullptr);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The open folder, for calls relative to it (openat and the like).
    int fd() const { return m_fd; }
    // True when both hold one folder.
    bool sameAs(const HeldFolder &other) const;
    // True when `path`, as the system follows it, names the folder held: it
    // is there still, and nothing is done anywhere else through it.
    bool namedBy(const QString &path) const;
    // True when files may be deleted in it; else false, with *where the
    // folder that failed and *why the reason (FileError::of()).
    bool pathProven(QString *where = nullptr, int *why = nullptr) const;

    // The user's own files in the folder: regular files this user owns with
    // a single link; links, other users' files, files linked elsewhere too
    // and what is no file are left out. False, with *why, when the folder
    // cannot be listed.
    bool ownFiles(QList<OwnFile> *files, int *why = nullptr) const;
    // The names of everything in the folder, whatever it is; false, with
    // *why, when the folder cannot be listed.
    bool names(QStringList *names, int *why = nullptr) const;
    // Deletes the file `name` of the folder, provided its path is proven and
    // it still is one of the user's own files; false, with *why, otherwise.
    bool removeOwnFile(const QString &name, int *why = nullptr) const;

private:
    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    int m_unproven = 0;  // why its path is not proven; 0 when it is
    QString m_unprovenAt;
};

#endif
