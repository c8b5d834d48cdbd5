#ifndef RECORDINGFILE_H
#define RECORDINGFILE_H

#include <QDateTime>
#include <QString>

#include "core/recordingfolder.h"
#include "core/recordingstatus.h"

// One automatic recording (real-time or parallel data): starts its files in a
// recording folder and appends their lines. The path in use lives in a global
// of its own (saveRealFile, savePollFile), which the recording updates.
//
// A file that cannot be created or a line that cannot be written is reported
// through RecordingStatus, once; every later line tries again (first with the
// header the file still lacks), so recording resumes by itself as soon as the
// folder can be written, and the report is cleared.
class RecordingFile
{
public:
    RecordingFile(RecordingStatus::Recording which, QString *currentFile);

    // Starts a new file in `folder` named after `start` and writes its header.
    void start(const RecordingFolder &folder, int maxFiles, const QString &header, const QDateTime &start);
    // Appends `line` to the file in use; nothing before a file was named.
    void append(const QString &line);

private:
    void write(const QString &line);

    RecordingStatus::Recording m_which;
    QString *m_file;
    RecordingFolder m_folder;
    QString m_pendingHeader;  // written before the next line while the file is not made yet
};

#endif
