/*
 * Remembers why the icon file was refused and turns that into a translated sentence. found() and
 * clear() overwrite one process-wide finding, so only the latest report counts; message() and
 * reason() read it at each call and so follow the current language.
 */
#include "core/unusedicon.h"

#include <QDebug>
#include <QDir>

#include "platform/fileerror.h"

namespace {

struct Finding {
    QString path;
    UnusedIcon::Why why = UnusedIcon::Why::None;
    int reason = 0;
};

Finding &finding()
{
    static Finding f;
    return f;
}

} // namespace

void UnusedIcon::found(const QString &path, Why why, int reason)
{
    finding() = {path, why, reason};
    // message() reads the finding, so it has to be stored first.
    qWarning().noquote() << message();
}

void UnusedIcon::clear()
{
    finding() = Finding();
}

QString UnusedIcon::message()
{
    const Finding &f = finding();
    if (f.why == Why::None)
        return QString();
    return tr("图标文件 %1 未使用：%2。").arg(QDir::toNativeSeparators(f.path), reason());
}

QString UnusedIcon::reason()
{
    switch (finding().why) {
    case Why::NotRegular:
        return tr("不是普通文件");
    case Why::Unreadable:
        return tr("无法读取（%1）").arg(FileError::of(finding().reason));
    case Why::TooManyBytes:
        return tr("大于 %1 MB").arg(kMaxBytes / (1024 * 1024));
    case Why::TooManyPixels:
        // One arg() call fills both %1 markers, giving 4096×4096.
        return tr("大于 %1×%1 像素").arg(kMaxSide);
    case Why::NotAnImage:
        return tr("不是可显示的图片");
    case Why::None:
        break;
    }
    return QString();
}
