#include "core/recordingfolder.h"

#include <QDir>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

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

// A recording's name: the time (captured first) in its fixed digits, which
// sort as the times do, then the counter (captured second) where there is
// one, of nine digits at most: more names than a folder ever holds.
QRegularExpression ownName(const QString &prefix, const QString &format)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(prefix) + "("
                                                                  + timePattern(format) + ")(?:-([1-9]\\d{0,8}))?"
                                                                  + QRegularExpression::escape(".csv")));
}

} // namespace

RecordingFolder::RecordingFolder(const QString &path, const QString &prefix, const QString &timeFormat)
    : m_path(path), m_prefix(prefix), m_timeFormat(timeFormat)
{
}

bool RecordingFolder::isOwnFileName(const QString &name) const
{
    return ownName(m_prefix, m_timeFormat).match(name).hasMatch();
}

bool RecordingFolder::ownFiles(const HeldFolder &folder, QStringList *names, int *why) const
{
    QList<HeldFolder::OwnFile> files;
    const bool listed = folder.ownFiles(&files, why);
    *names = oldestFirst(files);
    return listed;
}

QStringList RecordingFolder::oldestFirst(const QList<HeldFolder::OwnFile> &files) const
{
    // By when each was made, never by the local time a name tells: the
    // autumn hour comes twice, and earlier versions named files ahead of
    // their time. Files without that time go first, so none outranks a
    // newer recording; they, and files made at one moment, go by the
    // name's time and counter.
    const QRegularExpression pattern = ownName(m_prefix, m_timeFormat);
    QList<std::tuple<qint64, QString, int, QString>> own;
    for (const HeldFolder::OwnFile &file : files) {
        const QRegularExpressionMatch match = pattern.match(file.name);
        if (match.hasMatch())
            own.append({file.born, match.captured(1), match.captured(2).toInt(), file.name});
    }
    std::sort(own.begin(), own.end());
    QStringList names;
    for (const auto &file : qAsConst(own))
        names.append(std::get<3>(file));
    return names;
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

QString RecordingFolder::fileFor(const QDateTime &start, int counter) const
{
    if (m_path.trimmed().isEmpty())
        return QString();
    const QString after = counter > 0 ? QString("-%1").arg(counter) : QString();
    return QDir::cleanPath(m_path) + QDir::separator() + m_prefix + start.toString(m_timeFormat) + after + ".csv";
}
