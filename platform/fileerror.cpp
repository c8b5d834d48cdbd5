/*
 * Turns errno values and the tool's own reasons into translated text through one switch; the two
 * cannot collide, since errno values are positive and the own reasons run from -1 to -5.
 */
#include "platform/fileerror.h"

#include <cerrno>

QString FileError::of(int errnum)
{
    switch (errnum) {
    case ENOSPC:
        return tr("磁盘空间不足");
    case EDQUOT:
        return tr("超出磁盘配额");
    case EFBIG:
        return tr("文件过大");
    case EACCES:
    case EPERM:
        return tr("没有权限");
    case EROFS:
        return tr("磁盘只读");
    case ENOENT:
        return tr("文件或文件夹不存在");
    case ENOTDIR:
        return tr("路径中有一项不是文件夹");
    case EISDIR:
        return tr("是文件夹");
    case ENAMETOOLONG:
        return tr("文件名过长");
    case ELOOP:
        return tr("链接层数过多");
    case EEXIST:
        return tr("文件已存在");
    case EBUSY:
    case ETXTBSY:
        return tr("文件正被使用");
    case EMFILE:
    case ENFILE:
        return tr("打开的文件过多");
    case EIO:
        return tr("磁盘读写错误");
    case ENXIO:
    case ENODEV:
        return tr("设备不存在");
    case kNotRegular:
        return tr("不是普通文件");
    case kReadOnly:
        return tr("文件只读");
    case kLink:
        return tr("是符号链接");
    case kSharedFolderLink:
        return tr("符号链接所在的文件夹不只您可写入");
    case kOthersMayChange:
        return tr("此文件夹不只您可更改");
    // A number without a case still yields a text that carries it, so of(0) reports a system error
    // with code 0.
    default:
        return tr("系统错误（代码 %1）").arg(errnum);
    }
}
