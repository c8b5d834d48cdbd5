/*
 * Collects the port's enabled read notifiers, sends each a socket event directly, and puts hidden
 * ones back under the port.
 */
#include "tests/support/readwatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <cerrno>

bool wakeReadWatch(QSerialPort *port, int errnum, bool hidden)
{
    // Deletes any children it still has on return, so the notifiers must be moved back first.
    QObject elsewhere;
    QList<QPointer<QSocketNotifier>> watches;
    for (QSocketNotifier *watch : port->findChildren<QSocketNotifier *>()) {
        if (watch->type() != QSocketNotifier::Read || !watch->isEnabled())
            continue;
        // Guarded pointers, as handling one wake may delete notifiers.
        watches << watch;
        if (hidden)
            watch->setParent(&elsewhere);
    }
    for (const QPointer<QSocketNotifier> &watch : qAsConst(watches)) {
        if (!watch)
            continue;
        // Set anew before each event, because handling the previous one may change errno.
        errno = errnum;
        QEvent wake(QEvent::SockAct);
        QCoreApplication::sendEvent(watch, &wake);
    }
    // Back where Qt's port deletes it when it closes.
    for (const QPointer<QSocketNotifier> &watch : qAsConst(watches)) {
        if (watch && watch->parent() == &elsewhere)
            watch->setParent(port);
    }
    return !watches.isEmpty();
}
