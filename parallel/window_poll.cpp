#include "window_poll.h"

Window_Poll::Window_Poll(QWidget *parent)
    : QDialog(parent)
{
}

void Window_Poll::setPollConfig()
{
    // Filled in with the dialog.
}

void Window_Poll::refLanguage()
{
    // Filled in with the dialog.
}
