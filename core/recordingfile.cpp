#include "core/recordingfile.h"

#include "core/global_function.h"

RecordingFile::RecordingFile(RecordingStatus::Recording which, QString *currentFile)
    : m_which(which), m_file(currentFile), m_folder(QString(), QString(), QString())
{
}

void RecordingFile::start(const RecordingFolder &folder, int maxFiles, const QString &header,
                          const QDateTime &start)
{
    m_folder = folder;
    m_pendingHeader = header;
    *m_file = folder.startFile(maxFiles, start);
    if (m_file->isEmpty())
        RecordingStatus::instance().report(m_which, folder.path(), false, "no recording folder");
    else
        write(QString());
}

void RecordingFile::append(const QString &line)
{
    if (!m_file->isEmpty())
        write(line);
}

void RecordingFile::write(const QString &line)
{
    QString error;
    bool written = false;
    if (!m_pendingHeader.isEmpty() && !m_folder.prepare())
        error = "the folder cannot be created";
    else
        written = outputData(*m_file, m_pendingHeader + line, &error);
    if (written)
        m_pendingHeader.clear();
    RecordingStatus::instance().report(m_which, *m_file, written, error);
}
