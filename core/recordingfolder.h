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

    // True for a name this folder's recording would have given a file.
    bool isOwnFileName(const QString &name) const;
    // The recording files in the folder, oldest first (the names sort by time).
    QStringList ownFiles() const;

    // Creates the folder (one level) when missing, deletes the oldest recording
    // files so that at most `maxFiles` - 1 remain (all of them when `maxFiles`
    // is 0 or below) and appends `header` to the new file named after `start`.
    // Returns the new file's path; an empty text when the path names no folder
    // that can hold recordings (nothing is then created or deleted).
    QString startFile(int maxFiles, const QString &header, const QDateTime &start) const;

private:
    bool prepare() const;
    void rotate(int maxFiles) const;

    QString m_path;
    QString m_prefix;
    QString m_timeFormat;
};

#endif
