#include "widgets/openingfocus.h"

#include <QDialog>
#include <QEvent>
#include <QPushButton>

OpeningFocus::OpeningFocus(QWidget *field, QObject *parent)
    : QObject(parent), m_field(field)
{
}

void OpeningFocus::restOn(QDialog *window, QWidget *field)
{
    // A dialog makes a push button its default when it opens, and Return
    // anywhere then clicks it.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->setAutoDefault(false);
    window->installEventFilter(new OpeningFocus(field, window));
}

bool OpeningFocus::eventFilter(QObject *, QEvent *event)
{
    // Seen before the window is activated, which focuses its focus widget; a
    // window the system shows again (after being minimized) keeps the focus
    // the user left in it.
    if (event->type() == QEvent::Show && !event->spontaneous())
        m_field->setFocus(Qt::OtherFocusReason);
    return false;
}
