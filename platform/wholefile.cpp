#include "platform/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool fail(const QString &reason, QString *error)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool WholeFile::save(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // Unbuffered: a buffered short write would only fail inside commit(),
    // after the cut file had already been renamed over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString(), error);
    // A short write is retried; the try that moves nothing says why.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return fail(file.errorString(), error);  // not committed: the old file stays
        written += n;
    }
    if (file.size() != bytes.size())
        return fail(QStringLiteral("%1 of %2 bytes on disk").arg(file.size()).arg(bytes.size()), error);
    if (!file.commit())
        return fail(file.errorString(), error);
    return true;
}

bool WholeFile::read(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error)
{
    // Opening a named pipe waits for a writer that may never come, and a
    // device has no end: only a regular file is read.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return fail(QStringLiteral("not a regular file"), error);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString(), error);
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    if (file.size() > maxBytes)
        return fail(tooLarge, error);
    // One byte past the bound tells a file that grew, or a device that never ends.
    const QByteArray content = file.read(maxBytes + 1);
    if (content.size() > maxBytes)
        return fail(tooLarge, error);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString(), error);
    *bytes = content;
    return true;
}
