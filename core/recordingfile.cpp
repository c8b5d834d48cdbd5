#include "core/recordingfile.h"

#include <QFileInfo>

#include <cerrno>
#include <utility>

#include "core/global_function.h"

namespace {

using Outcome = AppendingFile::Outcome;

// Names passed by in one try when each is taken by a file already.
constexpr int kNamesTried = 100;

} // namespace

RecordingFile::RecordingFile(RecordingStatus::Recording which, QString *currentFile)
    : m_which(which), m_file(currentFile)
{
}

void RecordingFile::start(const RecordingFolder &folder, int maxFiles, const QString &header,
                          const QDateTime &start)
{
    m_folder = folder;
    m_header = header;
    m_newFileDue = true;
    m_lock.release();
    m_held.close();
    RecordingStatus &status = RecordingStatus::instance();
    status.started(m_which);
    nameFile(start);
    if (m_file->isEmpty()) {
        status.report(m_which, folder.path(), false, ENOENT);
        return;
    }
    // Only a folder this instance holds under a working lock is rotated:
    // another instance's files stay, also where locks are not to be had.
    const FolderLock::State state = holdFolder(nullptr);
    if (state == FolderLock::State::Held)
        rotate(maxFiles);
    if (state == FolderLock::State::Unguarded)
        status.reportUnguarded(m_which, folderPath());
    write(QString());
}

void RecordingFile::append(const QString &line)
{
    if (!m_file->isEmpty())
        write(line);
}

FolderLock::State RecordingFile::holdFolder(int *why)
{
    // Its path leads to the folder held still: whatever link it passes, all
    // is done in that folder, so the path needs no checking again.
    if (m_lock.state() != FolderLock::State::Failed && m_held.namedBy(folderPath()))
        return m_lock.state();
    HeldFolder found;
    if (!found.open(folderPath(), why)) {
        // Nothing more goes to the folder held so far: its path no longer leads there.
        m_lock.release();
        m_held.close();
        return FolderLock::State::Failed;
    }
    if (found.sameAs(m_held) && m_lock.state() != FolderLock::State::Failed)
        return m_lock.state();
    m_held = std::move(found);
    return m_lock.take(m_held, why);
}

void RecordingFile::rotate(int maxFiles)
{
    int why = 0;
    if (!m_folder.rotate(m_held, maxFiles, &why))
        RecordingStatus::instance().reportUndeleted(m_which, folderPath(), why);
}

void RecordingFile::write(const QString &line)
{
    int why = 0;
    const FolderLock::State state = holdFolder(&why);
    RecordingStatus &status = RecordingStatus::instance();
    bool written = false;
    switch (state) {
    case FolderLock::State::InUse:
        status.reportInUse(m_which, folderPath());
        m_file->clear();
        break;
    case FolderLock::State::Unlockable:
        status.reportUnlockable(m_which, folderPath(), why);
        break;
    case FolderLock::State::Failed:
        status.report(m_which, *m_file, false, why);
        break;
    case FolderLock::State::Held:
    case FolderLock::State::Unguarded:
        written = add(line, &why);
        status.report(m_which, *m_file, written, why);
        break;
    }
    if (!written && !line.isEmpty())
        status.lineLost(m_which);
}

bool RecordingFile::add(const QString &line, int *why)
{
    Outcome outcome = Outcome::Missing;
    if (!m_newFileDue)
        outcome = outputData(m_held, QFileInfo(*m_file).fileName(), line, AppendingFile::Mode::Existing, why);
    // A file that is gone begins again with its header, under its name.
    if (outcome == Outcome::Missing) {
        m_newFileDue = true;
        outcome = create(m_header + line, why);
    }
    if (outcome == Outcome::Written)
        m_newFileDue = false;
    // A link or special file in the file's place is never written through:
    // the next line starts a new file under the next name.
    if (outcome == Outcome::NotAFile) {
        m_newFileDue = true;
        nameFile(m_folder.nextStart(m_named));
    }
    return outcome == Outcome::Written;
}

Outcome RecordingFile::create(const QString &text, int *why)
{
    for (int tries = 0; tries < kNamesTried; ++tries) {
        const Outcome outcome = outputData(m_held, QFileInfo(*m_file).fileName(), text, AppendingFile::Mode::New, why);
        if (outcome != Outcome::Taken)
            return outcome;
        nameFile(m_folder.nextStart(m_named));
    }
    return Outcome::Taken;
}

void RecordingFile::nameFile(const QDateTime &start)
{
    m_named = start;
    *m_file = m_folder.fileFor(start);
}

// The file named by the global may be set by others: its folder counts.
QString RecordingFile::folderPath() const
{
    return QFileInfo(*m_file).path();
}
