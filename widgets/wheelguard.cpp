#include "widgets/wheelguard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace {

// A control Tab can reach in `window`, as Qt picks the focus of a window that opens.
bool tabReaches(const QWidget *widget, const QWidget *window)
{
    return widget->window() == window && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()
           && widget->isEnabled() && widget->isVisibleTo(window);
}

// Part of a value control (an editable drop-down's text field is).
bool partOfValue(const QWidget *widget)
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (WheelGuard::holdsValue(widget))
            return true;
    }
    return false;
}

} // namespace

WheelGuard::WheelGuard(QObject *parent)
    : QObject(parent)
{
}

bool WheelGuard::holdsValue(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
           || (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget));
}

void WheelGuard::keepFocusOffValues(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    if (!focus || !focus->isVisibleTo(window)) {
        focus = window->nextInFocusChain();
        while (focus != window && !tabReaches(focus, window))
            focus = focus->nextInFocusChain();
    }
    if (!partOfValue(focus))
        return;
    for (QWidget *next = focus->nextInFocusChain(); next != focus; next = next->nextInFocusChain()) {
        if (tabReaches(next, window) && !partOfValue(next)) {
            next->setFocus();
            return;
        }
    }
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::Polish && type != QEvent::Show) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (type == QEvent::Show) {
        // Seen before the window is mapped and activated, which focuses the
        // window's focus widget. A window the system shows again (after
        // being minimized) keeps the focus the user left in it.
        if (!event->spontaneous() && widget->isWindow()
            && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog))
            keepFocusOffValues(widget);
        return false;
    }
    if (!holdsValue(widget))
        return false;
    if (type == QEvent::Polish) {
        // Qt hands the focus to a wheel-focus control before any filter sees
        // the wheel; without that, the focus stays where the user put it.
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    // Stopped here and not accepted, the wheel goes on to the control's
    // parents: a view that scrolls takes it, a window that does not drops it.
    return !widget->hasFocus();
}
