/*
 * Keeps one state for each recording and for the settings: the failure in force, the lines lost
 * with the failure that cost them, and one note. Failures go through fail() and notes through
 * note(), which store the facts, log a sentence and emit changed(). Sentences are not stored:
 * sentences() builds them from the state when asked. A caller has to report a failure before it
 * counts the line lost to it, since lineLost() copies the failure then in force.
 */
#include "core/recordingstatus.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "platform/fileerror.h"

namespace {

// The recordings' sentences, real-time data first, then the parallel data.
const char *const unwritableTexts[] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "实时数据无法写入（%1，可写入后自动继续记录）：%2"),
    QT_TRANSLATE_NOOP("RecordingStatus", "并机数据无法写入（%1，可写入后自动继续记录）：%2"),
};

// Used for InUse and Unlockable, whose reasons come from reasonOf(). Like the other tables here it
// is indexed by Recording and has entries for Real and Parallel alone, so Settings must not reach
// it.
const char *const notRecordedTexts[] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "实时数据未记录（%1）：%2"),
    QT_TRANSLATE_NOOP("RecordingStatus", "并机数据未记录（%1）：%2"),
};

const char *const refusedLinkTexts[] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "实时数据未记录（%1；请改选文件夹本身，或只有您可写入的文件夹中的链接）：%2"),
    QT_TRANSLATE_NOOP("RecordingStatus", "并机数据未记录（%1；请改选文件夹本身，或只有您可写入的文件夹中的链接）：%2"),
};

const char *const lostTexts[] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "实时数据曾未能记录（%1；丢失 %2 行）：%3"),
    QT_TRANSLATE_NOOP("RecordingStatus", "并机数据曾未能记录（%1；丢失 %2 行）：%3"),
};

const char *const undeletedTexts[] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "旧的实时数据文件未能删除（%1）：%2"),
    QT_TRANSLATE_NOOP("RecordingStatus", "旧的并机数据文件未能删除（%1）：%2"),
};

const char *const unguardedTexts[] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "旧的实时数据文件不删除（文件夹不支持文件锁，文件数不受限制）：%1"),
    QT_TRANSLATE_NOOP("RecordingStatus", "旧的并机数据文件不删除（文件夹不支持文件锁，文件数不受限制）：%1"),
};

const char *const unprovenTexts[] = {
    QT_TRANSLATE_NOOP("RecordingStatus", "旧的实时数据文件不删除（%1；请改选自身及上级都只有您可更改的文件夹）：%2"),
    QT_TRANSLATE_NOOP("RecordingStatus", "旧的并机数据文件不删除（%1；请改选自身及上级都只有您可更改的文件夹）：%2"),
};

// Takes the path of a file and drops the last part: /data/rec/a.csv gives /data/rec. Reports that
// already hold a folder must not pass through here, or they would name the folder above it.
QString folderOf(const QString &path)
{
    // It never reads empty, so the sentence always names a place.
    return path.isEmpty() ? QStringLiteral("\"\"") : QDir::toNativeSeparators(QFileInfo(path).path());
}

} // namespace

RecordingStatus &RecordingStatus::instance()
{
    static RecordingStatus status;
    return status;
}

void RecordingStatus::started(Recording which)
{
    State &state = m_states[which];
    // Listeners are told only when a lost count or a note goes away. The failure in force is left
    // alone, because a good write is what ends it.
    const bool told = state.lost > 0 || state.note != Note::None;
    state.lost = 0;
    state.last = Failure();
    state.note = Note::None;
    if (told)
        emit changed();
}

void RecordingStatus::report(Recording which, const QString &path, bool written, int why)
{
    State &state = m_states[which];
    if (!written) {
        fail(which, {Problem::Unwritable, folderOf(path), why, QString(), QString()});
        return;
    }
    // A good write with no failure in force ends here, so a call for every line costs neither a
    // log line nor a signal.
    if (!failing(which))
        return;
    qInfo() << "written again:" << path;
    // The sentence below survives this reset, because lostSentence() reads the copy in last. The
    // count stays until started().
    state.now = Failure();
    if (state.lost > 0)
        tell(lostSentence(which));
    emit changed();
}

void RecordingStatus::reportRefusedLink(Recording which, const QString &link, const QString &owner)
{
    fail(which, {Problem::RefusedLink, QDir::toNativeSeparators(link), FileError::kSharedFolderLink, QString(), owner});
}

void RecordingStatus::lineLost(Recording which)
{
    State &state = m_states[which];
    ++state.lost;
    // The count runs across failures while the reason is the latest one: 2 lines lost to one
    // failure and then 3 to another are told as 5 lines, with the second failure's reason and
    // place.
    state.last = state.now;
}

void RecordingStatus::reportSettings(const QString &path, bool saved, const QString &reason)
{
    // The settings' reason arrives in words, so why stays 0 and failureSentence() takes the text
    // from reason.
    if (saved)
        report(Settings, path, true);
    else
        fail(Settings, {Problem::Unwritable, folderOf(path), 0, reason, QString()});
}

void RecordingStatus::reportInUse(Recording which, const QString &folder)
{
    fail(which, {Problem::InUse, QDir::toNativeSeparators(folder), 0, QString(), QString()});
}

void RecordingStatus::reportUnlockable(Recording which, const QString &folder, int why)
{
    fail(which, {Problem::Unlockable, QDir::toNativeSeparators(folder), why, QString(), QString()});
}

void RecordingStatus::reportUndeleted(Recording which, const QString &folder, int why)
{
    note(which, Note::Undeleted, folder, why);
}

void RecordingStatus::reportUnguarded(Recording which, const QString &folder)
{
    note(which, Note::Unguarded, folder, 0);
}

void RecordingStatus::reportUnproven(Recording which, const QString &folder, int why)
{
    note(which, Note::Unproven, folder, why);
}

void RecordingStatus::note(Recording which, Note note, const QString &folder, int why)
{
    // There is a single slot, so a later note replaces an earlier one of any kind. Unlike in
    // fail(), a repeated note is logged and signalled again.
    State &state = m_states[which];
    state.note = note;
    state.noteFolder = QDir::toNativeSeparators(folder);
    state.noteWhy = why;
    tell(noteSentence(which));
    emit changed();
}

// Told once: the same failure again, line after line, changes nothing.
void RecordingStatus::fail(Recording which, const Failure &failure)
{
    Failure &now = m_states[which].now;
    if (now.problem == failure.problem && now.folder == failure.folder && now.why == failure.why
        && now.reason == failure.reason && now.owner == failure.owner)
        return;
    // Stored before tell(), because failureSentence() reads the failure back from the state.
    now = failure;
    tell(failureSentence(which));
    emit changed();
}

void RecordingStatus::tell(const QString &sentence)
{
    // Without noquote() the stream would wrap the sentence in quotes and escape the backslashes of
    // native paths.
    qWarning().noquote() << sentence;
}

bool RecordingStatus::failing(Recording which) const
{
    return m_states[which].now.problem != Problem::None;
}

QString RecordingStatus::reasonOf(const Failure &failure)
{
    switch (failure.problem) {
    case Problem::None:
    case Problem::Unwritable:
    case Problem::RefusedLink:
        break;
    case Problem::InUse:
        return tr("另一个运行中的本工具正在此文件夹中记录");
    case Problem::Unlockable:
        return tr("无法锁定此文件夹：%1").arg(FileError::of(failure.why));
    }
    return FileError::of(failure.why);
}

QString RecordingStatus::failureSentence(Recording which) const
{
    const Failure &f = m_states[which].now;
    // Has to come before the tables are indexed: they have no entry for Settings.
    if (which == Settings)
        return tr("设置无法保存（%1，下次启动仍用原设置）：%2").arg(f.reason, f.folder);
    const char *const text = f.problem == Problem::Unwritable ? unwritableTexts[which]
        : f.problem == Problem::RefusedLink                   ? refusedLinkTexts[which]
                                                              : notRecordedTexts[which];
    // Both places are filled in one pass, so a folder name that itself contains %1 or %2 is left
    // as it is; chained arg() calls would substitute into it.
    return tr(text).arg(reasonOf(f), placeOf(f));
}

// The place comes last, where it gives way on a narrow window: a link's
// owner, named with it, is the least needed.
QString RecordingStatus::placeOf(const Failure &failure)
{
    if (failure.owner.isEmpty())
        return failure.folder;
    return tr("%1（%2 的符号链接）").arg(failure.folder, failure.owner);
}

QString RecordingStatus::lostSentence(Recording which) const
{
    const State &state = m_states[which];
    return tr(lostTexts[which]).arg(reasonOf(state.last), QString::number(state.lost), placeOf(state.last));
}

QString RecordingStatus::noteSentence(Recording which) const
{
    const State &state = m_states[which];
    // Unguarded carries no error number and its text has one place to fill, so it takes the return
    // at the end. None shares that path only to complete the switch: both callers ask when a note
    // is set.
    switch (state.note) {
    case Note::Undeleted:
        return tr(undeletedTexts[which]).arg(FileError::of(state.noteWhy), state.noteFolder);
    case Note::Unproven:
        return tr(unprovenTexts[which]).arg(FileError::of(state.noteWhy), state.noteFolder);
    case Note::None:
    case Note::Unguarded:
        break;
    }
    return tr(unguardedTexts[which]).arg(state.noteFolder);
}

QStringList RecordingStatus::sentences() const
{
    QStringList lines;
    for (int i = 0; i < RecordingCount; ++i) {
        const Recording which = Recording(i);
        const State &state = m_states[i];
        // While a failure lasts it hides the lost count, which shows once writing works again. The
        // note is independent of both, so one recording gives two sentences at most.
        if (failing(which))
            lines << failureSentence(which);
        else if (state.lost > 0)
            lines << lostSentence(which);
        if (state.note != Note::None)
            lines << noteSentence(which);
    }
    return lines;
}
