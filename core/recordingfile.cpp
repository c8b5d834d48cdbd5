#include "core/recordingfile.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <utility>

#include "core/global_function.h"
#include "platform/fileerror.h"

namespace {

using Outcome = AppendingFile::Outcome;

// Names tried for a new file in one line: taken meanwhile (another
// instance started in the same second), or found taken in spite of the
// folder's listing.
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
    nameFile(start, 0);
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

FolderLock::State RecordingFile::holdFolder(int *why, HeldFolder::RefusedLink *link)
{
    // Its path leads to the folder held still: whatever link it passes, all
    // is done in that folder, so the path needs no checking again.
    if (m_lock.state() != FolderLock::State::Failed && m_held.namedBy(folderPath()))
        return m_lock.state();
    HeldFolder found;
    if (!found.open(folderPath(), why, link)) {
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
    RecordingStatus &status = RecordingStatus::instance();
    QString unproven;
    int why = 0;
    if (!m_held.pathProven(&unproven, &why))
        status.reportUnproven(m_which, unproven, why);
    else if (!m_folder.rotate(m_held, maxFiles, &why))
        status.reportUndeleted(m_which, folderPath(), why);
}

void RecordingFile::write(const QString &line)
{
    int why = 0;
    HeldFolder::RefusedLink link;
    const FolderLock::State state = holdFolder(&why, &link);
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
        if (why == FileError::kSharedFolderLink)
            status.reportRefusedLink(m_which, link.path, link.owner);
        else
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
        outcome = outputData(m_held, fileName(), line, AppendingFile::Mode::Existing, why, &m_made);
    // A file that is gone begins again with its header, under its name; one
    // whose place holds a link, a special file or another file (another
    // user's, in a shared folder), never written to, under the next free name.
    if (outcome == Outcome::Missing || outcome == Outcome::NotAFile || outcome == Outcome::Replaced) {
        m_newFileDue = true;
        outcome = create(m_header + line, why);
    }
    if (outcome == Outcome::Written)
        m_newFileDue = false;
    return outcome == Outcome::Written;
}

Outcome RecordingFile::create(const QString &text, int *why)
{
    // The folder's names, listed once a name is found taken: however many
    // names someone planted, the line goes to the first free one.
    QSet<QString> taken;
    Outcome outcome = Outcome::Taken;
    for (int tries = 0; tries < kNamesTried; ++tries) {
        outcome = outputData(m_held, fileName(), text, AppendingFile::Mode::New, why, &m_made);
        if (outcome != Outcome::Taken && outcome != Outcome::NotAFile)
            return outcome;
        qInfo() << "recording file name taken, the next one tried:" << *m_file;
        QStringList names;
        if (tries == 0 && m_held.names(&names))
            taken = QSet<QString>(names.cbegin(), names.cend());
        do
            nameFile(m_named, m_counter + 1);
        while (taken.contains(fileName()));
    }
    return outcome;
}

void RecordingFile::nameFile(const QDateTime &start, int counter)
{
    m_named = start;
    m_counter = counter;
    *m_file = m_folder.fileFor(start, counter);
}

QString RecordingFile::fileName() const
{
    return QFileInfo(*m_file).fileName();
}

// The file named by the global may be set by others: its folder counts.
QString RecordingFile::folderPath() const
{
    return QFileInfo(*m_file).path();
}
