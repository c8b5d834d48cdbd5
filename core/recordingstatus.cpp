#include "core/recordingstatus.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "platform/fileerror.h"

namespace {

const char *const unwritableTexts[RecordingStatus::RecordingCount] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "实时数据无法写入 %1（%2），可写入后自动继续记录"),
    QT_TRANSLATE_NOOP("RecordingStatus", "并机数据无法写入 %1（%2），可写入后自动继续记录"),
    QT_TRANSLATE_NOOP("RecordingStatus", "设置无法保存到 %1，下次启动仍用原设置"),
};

// The settings are never in use by another instance: they are saved whole.
const char *const inUseTexts[RecordingStatus::RecordingCount] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "实时数据未记录：另一个运行中的本工具正在 %1 中记录"),
    QT_TRANSLATE_NOOP("RecordingStatus", "并机数据未记录：另一个运行中的本工具正在 %1 中记录"),
    nullptr,
};

const char *const unlockableTexts[RecordingStatus::RecordingCount] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "实时数据未记录：无法锁定文件夹 %1（%2）"),
    QT_TRANSLATE_NOOP("RecordingStatus", "并机数据未记录：无法锁定文件夹 %1（%2）"),
    nullptr,
};

} // namespace

RecordingStatus &RecordingStatus::instance()
{
    static RecordingStatus status;
    return status;
}

void RecordingStatus::report(Recording which, const QString &path, bool written, int why)
{
    if (written) {
        if (!failing(which))
            return;
        qInfo() << "written again:" << path;
        m_failures[which] = Failure();
        emit changed();
        return;
    }
    // The folder says where; the file's name would crowd the status bar.
    // It never reads empty here, so the report stays on until a write succeeds.
    const QString folder = path.isEmpty() ? QStringLiteral("\"\"") : QDir::toNativeSeparators(QFileInfo(path).path());
    fail(which, {Problem::Unwritable, folder, why});
}

void RecordingStatus::reportInUse(Recording which, const QString &folder)
{
    fail(which, {Problem::InUse, QDir::toNativeSeparators(folder), 0});
}

void RecordingStatus::reportUnlockable(Recording which, const QString &folder, int why)
{
    fail(which, {Problem::Unlockable, QDir::toNativeSeparators(folder), why});
}

// Told once: the same failure again, line after line, changes nothing.
void RecordingStatus::fail(Recording which, const Failure &failure)
{
    Failure &now = m_failures[which];
    if (now.problem == failure.problem && now.folder == failure.folder && now.why == failure.why)
        return;
    now = failure;
    qWarning().noquote() << sentence(which);
    emit changed();
}

bool RecordingStatus::failing(Recording which) const
{
    return m_failures[which].problem != Problem::None;
}

QString RecordingStatus::sentence(Recording which) const
{
    const Failure &f = m_failures[which];
    switch (f.problem) {
    case Problem::None:
        break;
    case Problem::Unwritable:
        return which == Settings ? tr(unwritableTexts[which]).arg(f.folder)
                                 : tr(unwritableTexts[which]).arg(f.folder, FileError::of(f.why));
    case Problem::InUse:
        return tr(inUseTexts[which]).arg(f.folder);
    case Problem::Unlockable:
        return tr(unlockableTexts[which]).arg(f.folder, FileError::of(f.why));
    }
    return QString();
}

QStringList RecordingStatus::sentences() const
{
    QStringList lines;
    for (int i = 0; i < RecordingCount; ++i) {
        if (failing(Recording(i)))
            lines << sentence(Recording(i));
    }
    return lines;
}

QString RecordingStatus::text() const
{
    return sentences().join("  ");
}
