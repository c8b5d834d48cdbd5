#include "core/recordingfolder.h"

#include <QDir>
#include <QRegularExpression>

#include "platform/heldfolder.h"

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

bool RecordingFolder::ownFiles(const HeldFolder &folder, QStringList *names, int *why) const
{
    QStringList files;
    const bool listed = folder.ownFiles(&files, why);
    names->clear();
    for (const QString &name : qAsConst(files)) {
        if (isOwnFileName(name))
            names->append(name);
    }
    names->sort();
    return listed;
}

bool RecordingFolder::rotate(const HeldFolder &folder, int maxFiles, int *why) const
{
    QStringList own;
    if (!ownFiles(folder, &own, why))
        return false;
    const int surplus = own.size() - qMax(0, maxFiles - 1);
    bool all = true;
    for (int i = 0; i < surplus; ++i)
        all = folder.removeOwnFile(own.at(i), why) && all;
    return all;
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
