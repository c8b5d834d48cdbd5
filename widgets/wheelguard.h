#ifndef WHEELGUARD_H
#define WHEELGUARD_H

#include <QObject>

class QWidget;

// Keeps the mouse wheel from changing a value the user is not working on.
// Over a drop-down, spin box or slider inside a view that scrolls, the wheel
// scrolls the view unless that control has the keyboard focus, which only a
// click or Tab gives it (never the wheel). Elsewhere (a small dialog that
// does not scroll) the wheel still steps the control. Installed on the
// application, so controls made later are covered too.
class WheelGuard : public QObject
{
public:
    explicit WheelGuard(QObject *parent = nullptr);

    // A control whose value a wheel turn steps (a drop-down, a spin box, a
    // slider; a scroll bar is how a view scrolls).
    static bool holdsValue(const QWidget *widget);

    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif
