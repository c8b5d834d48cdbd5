#include "core/programfile.h"

#include <QDir>
#include <QRegularExpression>

const QString ProgramFile::productName = QStringLiteral("KYZ-TQ-NV");
const QString ProgramFile::runningVersion = QStringLiteral("KYZ-TQ-NV-V1.22.35");

namespace {

// The documented name, and nothing else: no device name, reserved character,
// blank, extra dot or other extension can pass, and the length stays short.
const QRegularExpression &programName()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(ProgramFile::productName) + "-V\\d{1,9}\\.\\d{1,9}\\.\\d{1,9}\\.exe"));
    return pattern;
}

} // namespace

bool ProgramFile::isProgramName(const QString &name)
{
    return programName().match(name).hasMatch();
}

QString ProgramFile::safeName(const QUrl &url)
{
    // The segment is cut from the encoded path first, so an encoded "/" or
    // "\\" shows up in the decoded name and refuses it.
    const QString encoded = url.path(QUrl::FullyEncoded);
    const QString name = QUrl::fromPercentEncoding(encoded.mid(encoded.lastIndexOf('/') + 1).toLatin1());
    return isProgramName(name) ? name : QString();
}

QVector<int> ProgramFile::version(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::escape(productName) + "-V(\\d{1,9}(?:\\.\\d{1,9})*)");
    const QRegularExpressionMatch match = pattern.match(name);
    QVector<int> numbers;
    if (!match.hasMatch())
        return numbers;
    for (const QString &part : match.captured(1).split('.'))
        numbers << part.toInt();
    return numbers;
}

int ProgramFile::compare(const QVector<int> &a, const QVector<int> &b)
{
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i] : 0;
        const int y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QStringList ProgramFile::olderFiles(const QString &dir, const QVector<int> &than, const QStringList &spare)
{
    QStringList older;
    const QStringList names = QDir(dir).entryList(QDir::Files);
    for (const QString &name : names) {
        if (!spare.contains(name) && isProgramName(name) && compare(version(name), than) < 0)
            older << name;
    }
    return older;
}
