#ifndef PATHPROOF_H
#define PATHPROOF_H

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// Whether no one but this user and the system (root) can move a folder or
// put another in its place: it and every folder above it, up to the root,
// are owned by this user or root and writable by no one else (FolderWriters)
// unless sticky, where no one else may rename or remove what is not theirs.
// Folders are looked at open, and those above them through "..", so it is
// where they are now that counts, whatever names led there.
class PathProof
{
public:
    // Looks at the open folder `folder` (any descriptor of it, one opened
    // with O_PATH too) and every folder above it. After the first failure
    // nothing more is looked at.
    void prove(int folder);
    bool proven() const { return m_why == 0; }
    // Why not: FileError::kOthersMayChange, or the errno of a folder that
    // could not be looked at; 0 while proven.
    int why() const { return m_why; }
    // The folder that failed, as the system names it now.
    QString where() const { return m_where; }

private:
    int climb(int *at, QList<QPair<quint64, quint64>> *checked) const;
    void fail(int why, int folder);

    // Folders proven, with every folder above them: (device, inode).
    QSet<QPair<quint64, quint64>> m_proven;
    int m_why = 0;
    QString m_where;
};

#endif
