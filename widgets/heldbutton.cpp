#include "widgets/heldbutton.h"

#include <QAbstractButton>
#include <QVariant>

namespace {

// Set on a button whose focus waits on its window.
const char *const kFocusWaits = "heldButtonFocusWaits";

} // namespace

// The window itself holds the focus meanwhile: a group box or a tab widget
// on the way up would pass it on to a field or a tab of its own.
void HeldButton::disable(QAbstractButton *button)
{
    QWidget *window = button->window();
    if (window != button && window->focusWidget() == button) {
        window->setFocus(Qt::OtherFocusReason);
        button->setProperty(kFocusWaits, true);
    }
    button->setEnabled(false);
}

// The focus comes back only from where it waited: a field the user clicked
// into meanwhile keeps it.
void HeldButton::enable(QAbstractButton *button, bool enabled)
{
    button->setEnabled(enabled);
    if (!enabled || !button->property(kFocusWaits).toBool())
        return;
    button->setProperty(kFocusWaits, QVariant());
    if (button->window()->focusWidget() == button->window())
        button->setFocus(Qt::OtherFocusReason);
}
