/*
 * Sets up serial ports and supplies the event-driven waits and the give-up signal that requests
 * use. waitEvents() runs nested event loops, so queued calls and port signals still arrive during
 * a wait and callers must expect re-entry. Giving up is cooperative: abortRunningRequest() only
 * marks the shared g_config.linkState, and a request stops once it asks requestAborted().
 */
#include "protocol/serial_functions.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>
#include <QTime>
#include <QTimer>

#include "core/global_function.h"
#include "core/globalconfig.h"

qint32 baudRateFromText(const QString &baud)
{
    static const QStringList connectionRates = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    if (connectionRates.contains(baud) || uBaudList.contains(baud))
        return baud.toInt();
    return 9600;
}

QString portLocation(const QString &portName)
{
    const bool path = portName.startsWith('/') || portName.startsWith("./") || portName.startsWith("../");
    return path ? portName : "/dev/" + portName;
}

bool openSerial(QString portName, QString baud, QSerialPort *port)
{
    qDebug() << "port:" << portName << "baud:" << baud;
    const qint32 rate = baudRateFromText(baud);
    port->setPortName(portName);
    port->setBaudRate(rate, QSerialPort::AllDirections);
    port->setDataBits(QSerialPort::Data8);
    port->setStopBits(QSerialPort::OneStop);
    port->setParity(QSerialPort::NoParity);
    if (port->open(QIODevice::ReadWrite)) {
        qDebug() << QTime::currentTime().toString("hh:mm:ss:zzz") << "open serial right";
        return true;
    }
    qDebug() << "open serial error:" << port->error();
    return false;
}

QStringList checkPort()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names << info.portName();
    return names;
}

void delayMs(int ms)
{
    waitEvents(ms, nullptr, nullptr);
}

void waitEvents(int ms, const std::function<bool()> &done, QEventLoop **waiting)
{
    QElapsedTimer clock;
    clock.start();
    // Sleeps in the event loop until the deadline instead of spinning; a nested
    // loop that quits early (another wait above this one) only shortens a pass.
    // A thread asked to end (the program closes) waits no more: its event
    // loops return at once then, and it has nothing left to wait for.
    QThread *thread = QThread::currentThread();
    // With ms at zero or `done` already true, no event is processed. A 50 ms wait whose loop is
    // quit after 20 ms goes round again with left = 30, unless `done` holds by then.
    for (qint64 left = ms; left > 0 && !(done && done()) && !thread->isInterruptionRequested();
         left = ms - clock.elapsed()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(left));
        // A wait nested in this one may share the pointer, so the outer loop is put back
        // afterwards; `loop` dies with this pass and must not stay reachable.
        QEventLoop *outer = waiting ? *waiting : nullptr;
        if (waiting)
            *waiting = &loop;
        loop.exec(QEventLoop::AllEvents);
        if (waiting)
            *waiting = outer;
    }
}

bool requestAborted()
{
    // The interruption flag is that of the calling thread, so ask from the thread running the
    // request.
    return g_config.linkState.load() == LINK_ABORT || QThread::currentThread()->isInterruptionRequested();
}

void abortRunningRequest()
{
    // An idle link stays idle: LINK_ABORT set without a request to clear it would block the next
    // one. A failed exchange overwrites `state`, hence the copy.
    for (uint16_t state : {LINK_BUSY, LINK_WRITEALL, LINK_UPGRADE}) {
        if (g_config.linkState.compare_exchange_strong(state, LINK_ABORT))
            return;
    }
}
