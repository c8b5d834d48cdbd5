#include "widgets/windowfitter.h"

#include <QEvent>
#include <QMessageBox>
#include <QWidget>

#include "widgets/windowplacement.h"

WindowFitter::WindowFitter(QObject *parent)
    : QObject(parent)
{
}

bool WindowFitter::eventFilter(QObject *watched, QEvent *event)
{
    // Seen before the window's own handling of the event, so a box sizes
    // itself with its title's room and a window is mapped at its fitted size.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog))
        return false;
    if (auto *box = qobject_cast<QMessageBox *>(window))
        WindowPlacement::fitTitle(box);
    WindowPlacement::keepOnScreen(window);
    return false;
}
