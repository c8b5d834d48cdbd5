#ifndef RECORDINGSTATUS_H
#define RECORDINGSTATUS_H

#include <QObject>
#include <QString>
#include <QStringList>

// Whether the files the tool writes by itself can be written: the automatic
// recordings and the settings. A failure is told once (a diagnostic line and
// a sentence) instead of once per line or per change; the next successful
// write ends it. Lines lost meanwhile are counted, and once recording goes
// on a sentence says how many, until the recording is started again; so do
// old recordings that could not be deleted and a folder without locks, where
// the file count is not kept. Each sentence gives the reason first and the
// folder last. The main window shows sentences() while there are any.
class RecordingStatus : public QObject
{
    Q_OBJECT
public:
    enum Recording { Real, Parallel, Settings, RecordingCount };

    static RecordingStatus &instance();

    // A recording started anew: what it told of its earlier file goes.
    void started(Recording which);
    // The outcome of one write of a recording to `path`; `why` is the reason
    // it failed, as FileError::of() tells it.
    void report(Recording which, const QString &path, bool written, int why = 0);
    // A recording that records nothing: on the way to its folder, `link` is
    // a symbolic link in a folder others may write, of the account `owner`
    // (empty: this user's). Told by where the link stands, with what to
    // choose instead, and cleared by the next good write.
    void reportRefusedLink(Recording which, const QString &link, const QString &owner);
    // A line of a recording that was not written.
    void lineLost(Recording which);
    // The settings saved to `path`, or not, for `reason` in the tool's words.
    void reportSettings(const QString &path, bool saved, const QString &reason = QString());
    // A recording that records nothing: another instance of the tool records
    // in `folder`. Cleared by the next good write.
    void reportInUse(Recording which, const QString &folder);
    // A recording that records nothing: the lock on `folder` cannot be taken,
    // for the reason `why`. Cleared by the next good write.
    void reportUnlockable(Recording which, const QString &folder, int why);
    // Old recording files in `folder` that were not deleted, for the reason `why`.
    void reportUndeleted(Recording which, const QString &folder, int why);
    // `folder` has no locks: no old recording is deleted there.
    void reportUnguarded(Recording which, const QString &folder);
    // The path of a recording folder is not proven: no old recording is
    // deleted there, because of `folder` (the recording folder or one above
    // it) for the reason `why`.
    void reportUnproven(Recording which, const QString &folder, int why);
    bool failing(Recording which) const;
    // What there is to tell, one sentence each, translated now; none while
    // every file works and nothing is left to tell.
    QStringList sentences() const;

signals:
    void changed();

private:
    enum class Problem { None, Unwritable, InUse, Unlockable, RefusedLink };
    enum class Note { None, Undeleted, Unguarded, Unproven };
    struct Failure {
        Problem problem = Problem::None;
        QString folder;
        int why = 0;
        QString reason;  // the settings' reason, in words
        QString owner;   // of the link refused, when another account's
    };
    struct State {
        Failure now;
        Failure last;  // the failure that cost the lines lost
        int lost = 0;
        Note note = Note::None;
        QString noteFolder;
        int noteWhy = 0;
    };

    RecordingStatus() = default;
    void fail(Recording which, const Failure &failure);
    void note(Recording which, Note note, const QString &folder, int why);
    void tell(const QString &sentence);
    QString failureSentence(Recording which) const;
    QString lostSentence(Recording which) const;
    QString noteSentence(Recording which) const;
    static QString reasonOf(const Failure &failure);
    static QString placeOf(const Failure &failure);

    State m_states[RecordingCount];
};

#endif
