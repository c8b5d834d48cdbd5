#include "startprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QWidget>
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
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Expose && widget && widget->isWindow() && widget->isVisible()) {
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
