/*
 * Walks up from the active window through its parents to pick a message box's parent.
 */
#include "widgets/boxparent.h"

#include <QApplication>
#include <QWidget>

QWidget *BoxParent::of(QWidget *owner)
{
    QWidget *active = QApplication::activeWindow();
    if (!owner)
        return active;
    for (QWidget *w = active; w; w = w->parentWidget()) {
        if (w == owner)
            return active;
    }
    return owner;
}
