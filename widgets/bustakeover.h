#ifndef BUSTAKEOVER_H
#define BUSTAKEOVER_H

#include <QCoreApplication>
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

// How a page gets the bus for a one-off request: a running request is asked
// to give up, then the page waits (keeping its events going) until the worker
// is idle, the polls held off meanwhile. The page disables and enables its own
// button around this (HeldButton, which keeps the keyboard focus off other fields). Write-all and an upgrade are not cut: a take-over
// during them fails at once. One that fails leaves the running work, and the
// timer's next request, as they were.
class BusTakeover
{
    Q_DECLARE_TR_FUNCTIONS(BusTakeover)

public:
    static constexpr int kWaitSteps = 15;
    static constexpr int kStepMs = 100;

    // True when the bus is idle within the wait.
    static bool takeBus();
    // What held the line when the last take-over failed, as the user is told.
    static QString busyText();
    // True while a page waits in takeBus(): the periodic polls post nothing
    // then, so the page's request is the next the worker runs.
    static bool pollHeld();
    // takeBus(); when the bus stays busy, says what holds it in a critical box
    // over `page` titled `title` (the translated action) and returns false.
    static bool waitSerialIdle(QWidget *page, const QString &title);
    // The same around a button's handler: `button` (or null) is disabled
    // meanwhile (HeldButton), and `request` (which emits the page's request) runs only when
    // the bus is free. True when it ran.
    static bool waitSerialIdle(QWidget *page, QAbstractButton *button, const QString &title,
                               const std::function<void()> &request);
};

#endif
