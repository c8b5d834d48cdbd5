#include "core/programfile.h"

#include <QDir>
#include <QRegularExpression>

const QString ProgramFile::productName = QStringLiteral("KYZ-TQ-NV");
const QString ProgramFile::runningVersion = QStringLiteral("KYZ-TQ-NV-V1.22.35");

QString ProgramFile::safeName(const QUrl &url)
{
    // The segment is cut from the encoded path first, so an encoded "/" or
    // "\\" shows up in the decoded name and refuses it.
    const QString encoded = url.path(QUrl::FullyEncoded);
    const QString name = QUrl::fromPercentEncoding(encoded.mid(encoded.lastIndexOf('/') + 1).toLatin1());
    if (name.isEmpty() || name == "." || name.contains("..") || name.contains('/') || name.contains('\\'))
        return QString();
    // Windows takes a ':' for a drive or a stream and trims a trailing blank
    // or dot, so the file written would not be the one named.
    if (name.contains(':') || name.endsWith(' ') || name.endsWith('.'))
        return QString();
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return QString();
    }
    return name.contains(productName) ? name : QString();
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
    static const QRegularExpression programName("^" + QRegularExpression::escape(productName)
                                                + "-V\\d{1,9}(\\.\\d{1,9})*\\.exe$");
    QStringList older;
    const QStringList names = QDir(dir).entryList(QDir::Files);
    for (const QString &name : names) {
        if (!spare.contains(name) && programName.match(name).hasMatch() && compare(version(name), than) < 0)
            older << name;
    }
    return older;
}
