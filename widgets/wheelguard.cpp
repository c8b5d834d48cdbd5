#include "widgets/wheelguard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace {

// Inside a view of its own window that can scroll (a page, a table).
bool insideScrollingView(const QWidget *widget)
{
    for (const QWidget *up = widget; !up->isWindow();) {
        up = up->parentWidget();
        if (!up)
            return false;
        if (qobject_cast<const QAbstractScrollArea *>(up))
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

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::Polish) || !watched->isWidgetType())
        return false;
    auto *control = static_cast<QWidget *>(watched);
    if (!holdsValue(control))
        return false;
    if (type == QEvent::Polish) {
        // Qt hands the focus to a wheel-focus control before any filter sees
        // the wheel; without that, the focus stays where the user put it.
        if (control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    // Stopped here and not accepted, the wheel goes on to the control's
    // parents, up to the view that scrolls.
    return !control->hasFocus() && insideScrollingView(control);
}
