#include "core/recordingstatus.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

const char *const failureTexts[RecordingStatus::RecordingCount] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "实时数据无法写入 %1，可写入后自动继续记录"),
    QT_TRANSLATE_NOOP("RecordingStatus", "并机数据无法写入 %1，可写入后自动继续记录"),
    QT_TRANSLATE_NOOP("RecordingStatus", "设置无法保存到 %1，下次启动仍用原设置"),
};

} // namespace

RecordingStatus &RecordingStatus::instance()
{
    static RecordingStatus status;
    return status;
}

void RecordingStatus::report(Recording which, const QString &path, bool written, const QString &error)
{
    if (written == !failing(which))
        return;
    if (written) {
        qInfo() << "written again:" << path;
        failedFolder[which].clear();
    } else {
        qWarning() << "cannot be written:" << path << error;
        // The folder says where; the file's name would crowd the status bar.
        // It never reads empty here, so the report stays on until a write succeeds.
        const QString folder = QFileInfo(path).path();
        failedFolder[which] = path.isEmpty() ? QStringLiteral("\"\"") : QDir::toNativeSeparators(folder);
    }
    emit changed();
}

bool RecordingStatus::failing(Recording which) const
{
    return !failedFolder[which].isEmpty();
}

QString RecordingStatus::text() const
{
    QStringList lines;
    for (int i = 0; i < RecordingCount; ++i) {
        if (failing(Recording(i)))
            lines << tr(failureTexts[i]).arg(failedFolder[i]);
    }
    return lines.join("  ");
}
