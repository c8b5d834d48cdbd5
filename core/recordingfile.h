#ifndef RECORDINGFILE_H
#define RECORDINGFILE_H

#include <QDateTime>
#include <QString>

#include "core/recordingfolder.h"
#include "core/recordingstatus.h"
#include "platform/folderlock.h"

// One automatic recording (real-time or parallel data): starts its files in a
// recording folder and appends their lines. The path in use lives in a global
// of its own (saveRealFile, savePollFile), which the recording updates.
//
// A file that cannot be created or a line that cannot be written is reported
// through RecordingStatus, once; every later line tries again, so recording
// resumes by itself as soon as the folder can be written, and the report is
// cleared. A file that is not there when a line comes (never made, deleted,
// or its folder deleted or swapped for another) is begun again with its
// header, in a folder made again as at start.
//
// A recording holds its folder (FolderLock): a second instance of the tool
// finds it in use, records nothing there and deletes none of its files; it
// says so through RecordingStatus until a recording is started elsewhere.
class RecordingFile
{
public:
    RecordingFile(RecordingStatus::Recording which, QString *currentFile);

    // Starts a new file in `folder` named after `start` and writes its header.
    void start(const RecordingFolder &folder, int maxFiles, const QString &header, const QDateTime &start);
    // Appends `line` to the file in use; nothing while no file is named.
    void append(const QString &line);

private:
    // The folder of the file in use, held by this instance, taken now when it
    // is not (yet, or any more: a folder made again).
    FolderLock::State holdFolder(const QString &folder, QString *error);
    void stopInUse(const QString &folder);
    void write(const QString &line);

    RecordingStatus::Recording m_which;
    QString *m_file;
    QString m_header;
    bool m_headerDue = false;  // the started file has not had its header yet
    FolderLock m_lock;
};

#endif
