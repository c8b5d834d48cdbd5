#ifndef WHEELGUARD_H
#define WHEELGUARD_H

#include <QObject>

class QWidget;

// Keeps the mouse wheel from changing a value the user is not working on, in
// every window. Over a drop-down, spin box or slider the wheel goes on to the
// control's parents (a view that scrolls scrolls) unless that control has the
// keyboard focus, which only a click or Tab gives it (never the wheel, nor
// the opening of its window). Installed on the application, so controls and
// windows made later are covered too.
class WheelGuard : public QObject
{
public:
    explicit WheelGuard(QObject *parent = nullptr);

    // A control whose value a wheel turn steps (a drop-down, a spin box, a
    // slider; a scroll bar is how a view scrolls).
    static bool holdsValue(const QWidget *widget);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A window that opens with the focus on a value control (the first of
    // its focus chain, or the one it had when it was closed) opens with the
    // focus on the next control that holds no value instead.
    static void keepFocusOffValues(QWidget *window);
};

#endif
