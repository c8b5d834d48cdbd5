#ifndef RECORDINGSTATUS_H
#define RECORDINGSTATUS_H

#include <QObject>
#include <QString>

// Whether the automatic recordings can be written. A recording that fails is
// reported once (a diagnostic line and the status text) instead of once per
// line; its next successful write clears the report. The main window shows
// text() in its status bar while it is not empty.
class RecordingStatus : public QObject
{
    Q_OBJECT
public:
    enum Recording { Real, Parallel, RecordingCount };

    static RecordingStatus &instance();

    // The outcome of one write of `which` to `path`; `error` says why it failed.
    void report(Recording which, const QString &path, bool written, const QString &error = QString());
    bool failing(Recording which) const;
    // One sentence per recording that cannot be written, naming its folder,
    // translated now; empty while every recording works.
    QString text() const;

signals:
    void changed();

private:
    RecordingStatus() = default;

    QString failedFolder[RecordingCount];
};

#endif
