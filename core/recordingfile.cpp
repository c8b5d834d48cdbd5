#include "core/recordingfile.h"

#include <QFileInfo>

#include "core/global_function.h"

RecordingFile::RecordingFile(RecordingStatus::Recording which, QString *currentFile)
    : m_which(which), m_file(currentFile)
{
}

void RecordingFile::start(const RecordingFolder &folder, int maxFiles, const QString &header,
                          const QDateTime &start)
{
    m_header = header;
    m_headerDue = true;
    m_lock.release();
    *m_file = folder.fileFor(start);
    if (m_file->isEmpty()) {
        RecordingStatus::instance().report(m_which, folder.path(), false, "no recording folder");
        return;
    }
    // Only a folder this instance holds is rotated: another's files stay.
    if (folder.prepare()) {
        QString error;
        const FolderLock::State state = holdFolder(folder.path(), &error);
        if (state == FolderLock::State::InUse) {
            stopInUse(folder.path());
            return;
        }
        if (state == FolderLock::State::Held)
            folder.rotate(maxFiles);
    }
    write(QString());
}

void RecordingFile::append(const QString &line)
{
    if (!m_file->isEmpty())
        write(line);
}

FolderLock::State RecordingFile::holdFolder(const QString &folder, QString *error)
{
    if (m_lock.holds(folder))
        return FolderLock::State::Held;
    return m_lock.take(folder, error);
}

void RecordingFile::stopInUse(const QString &folder)
{
    m_file->clear();
    RecordingStatus::instance().reportInUse(m_which, folder);
}

void RecordingFile::write(const QString &line)
{
    // A started file begins with its header, and so does one that is gone or
    // empty (a full disk takes a cut write back) when a line comes.
    const bool fresh = m_headerDue || QFileInfo(*m_file).size() == 0;
    const QString folder = QFileInfo(*m_file).path();
    QString error;
    FolderLock::State state = FolderLock::State::Failed;
    if (fresh && !RecordingFolder::prepare(folder))
        error = "the folder cannot be created";
    else
        state = holdFolder(folder, &error);
    if (state == FolderLock::State::InUse) {
        stopInUse(folder);
        return;
    }
    const bool written =
        state == FolderLock::State::Held && outputData(*m_file, (fresh ? m_header : QString()) + line, &error);
    if (written)
        m_headerDue = false;
    RecordingStatus::instance().report(m_which, *m_file, written, error);
}
