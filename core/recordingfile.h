#ifndef RECORDINGFILE_H
#define RECORDINGFILE_H

#include <QDateTime>
#include <QString>

#include "core/recordingfolder.h"
#include "core/recordingstatus.h"
#include "platform/appendingfile.h"
#include "platform/folderlock.h"
#include "platform/heldfolder.h"

// One automatic recording (real-time or parallel data): starts its files in a
// recording folder and appends their lines. The path in use lives in a global
// of its own (saveRealFile, savePollFile), which the recording updates.
//
// A file that cannot be created or a line that cannot be written is reported
// through RecordingStatus, once, with the reason; every later line tries
// again, so recording resumes by itself as soon as the folder can be written,
// and the report is cleared. A file that is not there when a line comes
// (deleted, or its folder deleted or swapped for another) is begun again
// with its header, in a folder made again as at start.
//
// A file is written only as what it is: never through a link, never into a
// device or a named pipe (AppendingFile). A new file is made only where
// nothing is yet: a name already taken (another instance started in the same
// second, a link or a pipe another user planted) is passed over for the next
// free one within the same line, and so is the file in use when a link, a
// special file or another file (another user's) took its place. The names
// passed over keep the start time and count up after it, so no name ever
// tells a time that has not come, and rotation orders them as they were made.
//
// A recording holds its folder open (HeldFolder) and locked (FolderLock): its
// files are made, written and deleted in that folder, never where a link in
// a folder others may write leads (its owner named when not this user, with
// what to choose instead); when its path no longer leads
// there, nothing more is written until it does, and RecordingStatus says
// why. A second instance of the tool finds the folder in use, records
// nothing there and deletes none of its files; it says so through
// RecordingStatus until a recording is started elsewhere. Old files are
// deleted only under a working lock, only the user's own recordings, and
// only where the folder's path is proven; elsewhere RecordingStatus says
// which folder others may change.
class RecordingFile
{
public:
    RecordingFile(RecordingStatus::Recording which, QString *currentFile);

    // Starts a new file in `folder` named after `start` and writes its header.
    void start(const RecordingFolder &folder, int maxFiles, const QString &header, const QDateTime &start);
    // Appends `line` to the file in use; nothing while no file is named.
    void append(const QString &line);

private:
    // How this instance holds the folder its path leads to, taken now when
    // it does not (yet, or any more: a folder made again or swapped for
    // another); Failed, with *why, when there is none to hold.
    // *link: the link refused on the way (FileError::kSharedFolderLink).
    FolderLock::State holdFolder(int *why, HeldFolder::RefusedLink *link = nullptr);
    void rotate(int maxFiles);
    void write(const QString &line);
    // Adds `line` to the file in use, or makes the file due with its header.
    bool add(const QString &line, int *why);
    // Makes the file due with `text` under the first free name from its own:
    // a name held by anything (another instance's file, a link or a pipe
    // someone planted) is passed over for the next counter after the same
    // start time, within the line, bounded.
    AppendingFile::Outcome create(const QString &text, int *why);
    void nameFile(const QDateTime &start, int counter);
    // The name of the file in use in its folder.
    QString fileName() const;
    QString folderPath() const;

    RecordingStatus::Recording m_which;
    QString *m_file;
    RecordingFolder m_folder{QString(), QString(), QString()};
    QDateTime m_named;  // the start time the name of the file in use tells
    int m_counter = 0;  // and the counter after it (0: none)
    QString m_header;
    bool m_newFileDue = false;  // the file in use is yet to be made, header first
    AppendingFile::FileId m_made;  // the file in use, as made
    HeldFolder m_held;
    FolderLock m_lock;
};

#endif
