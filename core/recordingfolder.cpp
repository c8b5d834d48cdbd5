#include "core/recordingfolder.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include "platform/appendingfile.h"


namespace {

// The time format as a pattern: every run of format letters becomes as many
// digits, the separators stand for themselves.
QString timePattern(const QString &format)
{
    QString pattern;
    for (int i = 0; i < format.size();) {
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == format.at(i))
            ++run;
        if (format.at(i).isLetter())
            pattern += QString("\\d{%1}").arg(run);
        else
            pattern += QRegularExpression::escape(format.mid(i, run));
        i += run;
    }
    return pattern;
}

} // namespace

RecordingFolder::RecordingFolder(const QString &path, const QString &prefix, const QString &timeFormat)
    : m_path(path), m_prefix(prefix), m_timeFormat(timeFormat)
{
}

bool RecordingFolder::isOwnFileName(const QString &name) const
{
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(m_prefix) + timePattern(m_timeFormat) + QRegularExpression::escape(".csv")));
    return pattern.match(name).hasMatch();
}

QStringList RecordingFolder::ownFiles() const
{
    QStringList own;
    const QStringList names = QDir(m_path).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (isOwnFileName(name))
            own << name;
    }
    return own;
}

// An empty path would put the files at the root of the drive, and a path that
// names a file or cannot be created is no place for them either.
bool RecordingFolder::prepare(const QString &path, int *why)
{
    if (!path.trimmed().isEmpty())
        return AppendingFile::makeFolder(path, why);
    if (why)
        *why = ENOENT;
    return false;
}

void RecordingFolder::rotate(int maxFiles) const
{
    // An empty path would list the working directory.
    if (m_path.trimmed().isEmpty() || !QFileInfo(m_path).isDir())
        return;
    const QStringList own = ownFiles();
    const int surplus = own.size() - qMax(0, maxFiles - 1);
    QDir dir(m_path);
    for (int i = 0; i < surplus; ++i) {
        if (!dir.remove(own.at(i)))
            qWarning() << "old recording file not deleted:" << dir.filePath(own.at(i));
    }
}

QString RecordingFolder::fileFor(const QDateTime &start) const
{
    if (m_path.trimmed().isEmpty())
        return QString();
    return QDir::cleanPath(m_path) + QDir::separator() + m_prefix + start.toString(m_timeFormat) + ".csv";
}

QDateTime RecordingFolder::nextStart(const QDateTime &start) const
{
    return m_timeFormat.contains(QLatin1Char('z')) ? start.addMSecs(1) : start.addSecs(1);
}
