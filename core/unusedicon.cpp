#include "core/unusedicon.h"

#include <QDebug>
#include <QDir>

namespace {

struct Finding {
    QString path;
    UnusedIcon::Why why = UnusedIcon::Why::None;
};

Finding &finding()
{
    static Finding f;
    return f;
}

} // namespace

void UnusedIcon::found(const QString &path, Why why)
{
    finding() = {path, why};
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
    case Why::TooManyBytes:
        return tr("大于 %1 MB").arg(kMaxBytes / (1024 * 1024));
    case Why::TooManyPixels:
        return tr("大于 %1×%1 像素").arg(kMaxSide);
    case Why::None:
        break;
    }
    return QString();
}
