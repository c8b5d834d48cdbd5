#include "startprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

long statusField(const char *name)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

class ShownWatcher : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            std::printf("shown %ld %ld\n", statusField("VmRSS:"), statusField("Threads:"));
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

} // namespace

void installStartProbe()
{
    qApp->installEventFilter(new ShownWatcher);
}
