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

// The settings are never in use by another instance: they are saved whole.
const char *const inUseTexts[RecordingStatus::RecordingCount] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "实时数据未记录：另一个运行中的本工具正在 %1 中记录"),
    QT_TRANSLATE_NOOP("RecordingStatus", "并机数据未记录：另一个运行中的本工具正在 %1 中记录"),
    nullptr,
};

} // namespace

RecordingStatus &RecordingStatus::instance()
{
    static RecordingStatus status;
    return status;
}

void RecordingStatus::report(Recording which, const QString &path, bool written, const QString &error)
{
    if (written) {
        if (!failing(which))
            return;
        qInfo() << "written again:" << path;
        failedFolder[which].clear();
        inUse[which] = false;
        emit changed();
        return;
    }
    if (failing(which) && !inUse[which])
        return;
    qWarning() << "cannot be written:" << path << error;
    // The folder says where; the file's name would crowd the status bar.
    // It never reads empty here, so the report stays on until a write succeeds.
    fail(which, path.isEmpty() ? QStringLiteral("\"\"") : QDir::toNativeSeparators(QFileInfo(path).path()), false);
}

void RecordingStatus::reportInUse(Recording which, const QString &folder)
{
    qWarning() << "another instance records in" << folder << "- nothing is recorded here";
    fail(which, QDir::toNativeSeparators(folder), true);
}

void RecordingStatus::fail(Recording which, const QString &folder, bool folderInUse)
{
    failedFolder[which] = folder;
    inUse[which] = folderInUse;
    emit changed();
}

bool RecordingStatus::failing(Recording which) const
{
    return !failedFolder[which].isEmpty();
}

QStringList RecordingStatus::sentences() const
{
    QStringList lines;
    for (int i = 0; i < RecordingCount; ++i) {
        if (failing(Recording(i)))
            lines << tr(inUse[i] ? inUseTexts[i] : failureTexts[i]).arg(failedFolder[i]);
    }
    return lines;
}

QString RecordingStatus::text() const
{
    return sentences().join("  ");
}
