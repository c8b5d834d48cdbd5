/*
 * Tests that delayMs holds its caller for the time asked while the thread's events go on being
 * delivered. Timers, queued calls and nested waits therefore run inside the wait, on the same
 * stack.
 */
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "protocol/serial_functions.h"

class TestDelay : public QObject
{
    Q_OBJECT
private slots:
    void waitsAtLeastTheTime();
    void nonPositiveReturnsAtOnce();
    void deliversEventsWhileWaiting();
    void deliversQueuedCallsFromAnotherThread();
    void nestedWaitsEachRunToTheirDeadline();
};

void TestDelay::waitsAtLeastTheTime()
{
    QElapsedTimer clock;
    clock.start();
    delayMs(120);
    QVERIFY(clock.elapsed() >= 120);
}

void TestDelay::nonPositiveReturnsAtOnce()
{
    bool ran = false;
    QObject context;  // cancels the pending call when the test returns
    QTimer::singleShot(0, &context, [&] { ran = true; });
    delayMs(0);
    delayMs(-5);
    // The zero timer is due at once, so any event processing in either call would have set ran.
    QVERIFY(!ran);
}

void TestDelay::deliversEventsWhileWaiting()
{
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    delayMs(100);
    // About ten ticks fit; asking for three leaves room for a loaded machine.
    QVERIFY(ticks >= 3);
}

// A call queued into the waiting thread runs inside the wait: the engine relies on it.
void TestDelay::deliversQueuedCallsFromAnotherThread()
{
    bool ran = false;
    QObject receiver;
    QThread *other = QThread::create([&] {
        QMetaObject::invokeMethod(&receiver, [&] { ran = true; }, Qt::QueuedConnection);
    });
    other->start();
    delayMs(200);
    // The thread must have finished before its object is deleted.
    other->wait();
    delete other;
    QVERIFY(ran);
}

void TestDelay::nestedWaitsEachRunToTheirDeadline()
{
    QElapsedTimer inner;
    qint64 innerElapsed = -1;
    QTimer::singleShot(10, [&] {
        inner.start();
        delayMs(150);
        innerElapsed = inner.elapsed();
    });
    QElapsedTimer outer;
    outer.start();
    delayMs(50);
    QVERIFY(innerElapsed >= 150);
    // The inner wait starts about 10 ms in and lasts 150, so the outer one, due at 50, can return
    // only after it.
    QVERIFY(outer.elapsed() >= 150);
}

QTEST_GUILESS_MAIN(TestDelay)
#include "tst_delay.moc"
