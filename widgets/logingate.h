#ifndef LOGINGATE_H
#define LOGINGATE_H

#include <QCoreApplication>

class QWidget;

// A control that writes to a unit is disabled until a login: meanwhile its
// tooltip, and the status bar while the pointer is on it, say that a login
// is needed and where to log in, so that a disabled Set is not a riddle.
class LoginGate
{
    Q_DECLARE_TR_FUNCTIONS(LoginGate)

public:
    static void enable(QWidget *control, bool loggedIn);
    // Says it again in the language now in use, for every control under `root`.
    static void retranslate(QWidget *root);
};

#endif
