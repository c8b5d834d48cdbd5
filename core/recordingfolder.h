#ifndef RECORDINGFOLDER_H
#define RECORDINGFOLDER_H

#include <QDateTime>
#include <QString>
#include <QStringList>

// A folder of automatic recording files named <prefix><start time>.csv, the
// time in a fixed all-digit format such as "yyyy_MM_dd_hh_mm_ss".
// Starting a file keeps the folder to a bounded number of such files. Only
// files with that exact name pattern are ever deleted: whatever else the user
// keeps in the folder stays untouched.
class RecordingFolder
{
public:
    RecordingFolder(const QString &path, const QString &prefix, const QString &timeFormat);

    QString path() const { return m_path; }
    // True for a name this folder's recording would have given a file.
    bool isOwnFileName(const QString &name) const;
    // The recording files in the folder, oldest first (the names sort by time).
    QStringList ownFiles() const;

    // True when `path` names a folder that can hold recordings, creating it
    // (one level) when missing; else false, with *why the reason
    // FileError::of() tells.
    static bool prepare(const QString &path, int *why = nullptr);
    // Deletes the oldest recording files so that at most `maxFiles` - 1 remain
    // (all of them when `maxFiles` is 0 or below); nothing when the path names
    // no folder.
    void rotate(int maxFiles) const;
    // The path of a file named after `start`; empty for an empty path, which
    // would name the root.
    QString fileFor(const QDateTime &start) const;
    // The start time of the next name after the one of `start`: a millisecond
    // on where the names show milliseconds, else a second.
    QDateTime nextStart(const QDateTime &start) const;

private:
    QString m_path;
    QString m_prefix;
    QString m_timeFormat;
};

#endif
