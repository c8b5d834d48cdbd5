/*
 * Keeps the latest refusal of the title file and words it for the user on request. found() stores
 * it in one process-wide finding and logs it, clear() resets it, and message() builds its text
 * from it through reason().
 */
#include "core/unusedtitle.h"

#include <QDebug>
#include <QDir>

#include "platform/fileerror.h"

namespace {

struct Finding {
    QString path;
    WholeFile::Refusal refusal = WholeFile::Refusal::None;
    int reason = 0;
};

Finding &finding()
{
    static Finding f;
    return f;
}

} // namespace

void UnusedTitle::found(const QString &path, WholeFile::Refusal refusal, int reason)
{
    finding() = {path, refusal, reason};
    // message() is empty for a missing file, so this case needs its own log text.
    if (refusal == WholeFile::Refusal::Missing)
        qWarning() << "no title file, the built-in title applies:" << path;
    else
        qWarning().noquote() << message();
}

void UnusedTitle::clear()
{
    finding() = Finding();
}

QString UnusedTitle::message()
{
    const Finding &f = finding();
    // A missing file is stored like a refusal but must stay silent here, since the built-in title
    // simply applies.
    if (f.refusal == WholeFile::Refusal::None || f.refusal == WholeFile::Refusal::Missing)
        return QString();
    return tr("标题文件 %1 未使用：%2。窗口使用默认标题。").arg(QDir::toNativeSeparators(f.path), reason());
}

QString UnusedTitle::reason()
{
    const Finding &f = finding();
    switch (f.refusal) {
    case WholeFile::Refusal::NotRegular:
        return tr("不是普通文件");
    case WholeFile::Refusal::TooLarge:
        return tr("大于 %1 KB").arg(kMaxBytes / 1024);
    case WholeFile::Refusal::Unreadable:
        return tr("无法读取（%1）").arg(FileError::of(f.reason));
    case WholeFile::Refusal::None:
    case WholeFile::Refusal::Missing:
        break;
    }
    return QString();
}
