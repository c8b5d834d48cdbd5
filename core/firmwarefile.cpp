#include "core/firmwarefile.h"

#include <QDebug>

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/intelhex.h"
#include "platform/wholefile.h"

bool FirmwareFile::read(const QString &path, bool hex, FirmwareImage *image, QString *error)
{
    // Bounded by the bytes read, so that no file costs more memory than the
    // largest one allowed, whatever size it reports.
    const qint64 bound = hex ? IntelHex::kMaxTextBytes : IntelHex::kMaxImageBytes;
    QByteArray bytes;
    QString detail;
    switch (WholeFile::load(path, bound, &bytes, &detail)) {
    case WholeFile::Refusal::None:
        break;
    case WholeFile::Refusal::Missing:
        *error = tr("文件不存在");
        return false;
    case WholeFile::Refusal::NotRegular:
        *error = tr("不是普通文件");
        return false;
    case WholeFile::Refusal::Unreadable:
        *error = tr("打开文件失败：%1").arg(detail);
        return false;
    case WholeFile::Refusal::TooLarge:
        *error = contentError(hex ? tr("文件超过%1MB").arg(IntelHex::kMaxTextBytes / (1024 * 1024))
                                  : IntelHex::tr("固件超过%1KB").arg(IntelHex::kMaxImageBytes / 1024));
        return false;
    }
    // An empty image would be sent and started as if it were firmware.
    if (!hex && bytes.isEmpty()) {
        *error = contentError(tr("空文件"));
        return false;
    }
    if (hex) {
        qDebug() << "hex->bin";
        QByteArray flat;
        QString reason;
        if (!IntelHex::toImage(bytes, &flat, &reason)) {
            qDebug() << "hex->bin error" << reason;
            *error = contentError(reason);
            return false;
        }
        qDebug() << "hex->bin right";
        bytes = flat;
    }
    *image = {bytes, crc32(bytesOf(bytes), bytes.size())};
    return true;
}

QString FirmwareFile::contentError(const QString &reason)
{
    return tr("文件内容错误") + "\n" + reason;
}
