#include "core/firmwarefile.h"

#include <QDebug>
#include <QFile>

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/intelhex.h"

bool FirmwareFile::read(const QString &path, bool hex, FirmwareImage *image, QString *error)
{
    QFile file(path);
    if (!file.exists()) {
        *error = tr("文件不存在");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("打开文件失败");
        return false;
    }
    // Sizes are judged before anything is read, so a huge file costs no memory.
    const qint64 size = file.size();
    if (hex && size > IntelHex::kMaxTextBytes) {
        *error = contentError(tr("文件超过%1MB").arg(IntelHex::kMaxTextBytes / (1024 * 1024)));
        return false;
    }
    if (!hex && size > IntelHex::kMaxImageBytes) {
        *error = contentError(IntelHex::tr("固件超过%1KB").arg(IntelHex::kMaxImageBytes / 1024));
        return false;
    }
    // An empty image would be sent and started as if it were firmware.
    if (!hex && size == 0) {
        *error = contentError(tr("空文件"));
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.size() != size) {
        *error = tr("打开文件失败");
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
