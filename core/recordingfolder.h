#ifndef RECORDINGFOLDER_H
#define RECORDINGFOLDER_H

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/heldfolder.h"

// A folder of automatic recording files named <prefix><start time>.csv, the
// time in a fixed all-digit format such as "yyyy_MM_dd_hh_mm_ss"; a name
// already taken is passed over with a counter after the time,
// <prefix><start time>-<n>.csv, so that a name always tells the true start
// (files of earlier versions, which had none, count the same).
// Starting a file keeps the folder to a bounded number of such files, the
// oldest by when each was made going first. Only the user's own recordings
// count and go: files of that exact name pattern that the folder counts as
// the user's own (HeldFolder: regular, this user's, a single link), and
// only where the folder's path is proven. Whatever else is in the folder
// (the user's other files, links, files of other users in a shared folder,
// a recording another user linked elsewhere) stays untouched and never
// pushes a recording out.
class RecordingFolder
{
public:
    RecordingFolder(const QString &path, const QString &prefix, const QString &timeFormat);

    QString path() const { return m_path; }
    // True for a name this folder's recording would have given a file.
    bool isOwnFileName(const QString &name) const;

    // The user's recording files in the open `folder`, oldest first: by when
    // each was made, those without such a time first. False, with *why,
    // when it cannot be listed.
    bool ownFiles(const HeldFolder &folder, QStringList *names, int *why = nullptr) const;
    // The names of this folder's recordings among `files`, oldest first.
    QStringList oldestFirst(const QList<HeldFolder::OwnFile> &files) const;
    // Deletes the oldest of them so that at most `maxFiles` - 1 remain (all
    // of them when `maxFiles` is 0 or below); false, with *why, when one of
    // them is left.
    bool rotate(const HeldFolder &folder, int maxFiles, int *why = nullptr) const;
    // The path of a file named after `start`, with the counter `counter`
    // after the time when it is above 0; empty for an empty path, which would
    // name the root.
    QString fileFor(const QDateTime &start, int counter = 0) const;

private:
    QString m_path;
    QString m_prefix;
    QString m_timeFormat;
};

#endif
