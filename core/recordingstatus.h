#ifndef RECORDINGSTATUS_H
#define RECORDINGSTATUS_H

#include <QObject>
#include <QString>
#include <QStringList>

// Whether the files the tool writes by itself can be written: the automatic
// recordings and the settings. A failure is reported once (a diagnostic line
// and the status text) instead of once per line or per change; the next
// successful write clears the report. The main window shows text() in its
// status bar while it is not empty.
class RecordingStatus : public QObject
{
    Q_OBJECT
public:
    enum Recording { Real, Parallel, Settings, RecordingCount };

    static RecordingStatus &instance();

    // The outcome of one write of `which` to `path`; `why` is the reason it
    // failed, as FileError::of() tells it (a recording's sentence does).
    void report(Recording which, const QString &path, bool written, int why = 0);
    // A recording that records nothing: another instance of the tool records
    // in `folder`. Cleared by the next good write.
    void reportInUse(Recording which, const QString &folder);
    // A recording that records nothing: the lock on `folder` cannot be taken,
    // for the reason `why`. Cleared by the next good write.
    void reportUnlockable(Recording which, const QString &folder, int why);
    bool failing(Recording which) const;
    // One sentence per file that cannot be written, naming its folder,
    // translated now; none while every one of them works.
    QStringList sentences() const;
    // The sentences on one line, for the status bar.
    QString text() const;

signals:
    void changed();

private:
    enum class Problem { None, Unwritable, InUse, Unlockable };
    struct Failure {
        Problem problem = Problem::None;
        QString folder;
        int why = 0;
    };

    RecordingStatus() = default;
    void fail(Recording which, const Failure &failure);
    QString sentence(Recording which) const;

    Failure m_failures[RecordingCount];
};

#endif
