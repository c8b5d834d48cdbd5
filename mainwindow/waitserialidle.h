#ifndef WAITSERIALIDLE_H
#define WAITSERIALIDLE_H

#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

// The page side of taking the bus over for a one-off request (a read, a write,
// a command), run in the GUI thread before the request is emitted:
// - `button` (the one clicked, or null) is disabled meanwhile;
// - a running worker request is asked to give up (busy -> abort, one
//   compare-and-set, so an idle written by the worker is never overwritten);
// - the bus is waited for, at most 15 x 100 ms, with events processed;
// - idle in time: `request` runs (it emits the page's request signal);
//   otherwise a critical box titled `title` on `page` says the port is busy.
// Returns true when `request` ran.
bool waitSerialIdle(QWidget *page, QAbstractButton *button, const QString &title,
                    const std::function<void()> &request);

#endif
