/*
 * Watches all events of the application through a filter and, at the first exposed window, prints
 * the measurements and exits from inside that filter. installStartProbe() needs the application
 * object to exist.
 */
#include "bench/startprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "tests/support/processstats.h"

namespace {

// Names of the threads alive, on standard error: what each one is for.
void printThreadNames()
{
    const QDir tasks("/proc/self/task");
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (comm.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "thread %s\n", comm.readAll().trimmed().constData());
    }
}

class ShownWatcher : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        // Expose events also come when a window gets hidden, hence the isExposed() test.
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            std::printf("shown %ld %ld\n", residentKiB(), statusField("Threads:"));
            // _Exit flushes no stdio buffers, so without this the line could be lost in a pipe.
            std::fflush(stdout);
            printThreadNames();
            std::_Exit(0);
        }
        // Events pass on unchanged, so the start-up being measured runs its normal course.
        return false;
    }
};

} // namespace

void installStartProbe()
{
    qApp->installEventFilter(new ShownWatcher);
}
