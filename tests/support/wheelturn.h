#ifndef WHEELTURN_H
#define WHEELTURN_H

#include <QString>

class QWidget;

// One turn of the mouse wheel, `steps` notches (positive: away from the user,
// up the page), with the pointer on the middle of `widget`, delivered as the
// window system delivers it: to the innermost widget under the pointer,
// passed on to its parents while none takes it, the focus given as Qt gives
// it for a wheel. False, and nothing sent, when something else is under the
// pointer there (the widget is covered or scrolled out of view).
bool turnWheel(QWidget *widget, int steps);

// What a drop-down (its choice), a spin box or a slider shows.
QString valueShown(const QWidget *control);

#endif
