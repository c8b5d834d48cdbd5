/*
 * Disables a control until login and marks it with a dynamic property, so that a later language
 * change can find the waiting controls and set their hint anew without a list of them being kept.
 */
#include "widgets/logingate.h"

#include <QVariant>
#include <QWidget>

namespace {

const char kWaiting[] = "loginNeeded";

QString hint()
{
    return LoginGate::tr("需要登录：请在菜单“账户”中选择“用户登录”");
}

void say(QWidget *control, const QString &text)
{
    control->setToolTip(text);
    control->setStatusTip(text);
}

} // namespace

void LoginGate::enable(QWidget *control, bool loggedIn)
{
    control->setEnabled(loggedIn);
    control->setProperty(kWaiting, !loggedIn);
    // Logging in clears both texts.
    say(control, loggedIn ? QString() : hint());
}

void LoginGate::retranslate(QWidget *root)
{
    for (QWidget *control : root->findChildren<QWidget *>()) {
        if (control->property(kWaiting).toBool())
            say(control, hint());
    }
}
