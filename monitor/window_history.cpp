#include "window_history.h"

Window_History::Window_History(QWidget *parent)
    : QWidget(parent)
{
}

void Window_History::logIn(uint8_t)
{
    // Filled in with the page.
}

void Window_History::refLanguage()
{
    // Filled in with the page.
}

void Window_History::setHistory()
{
    // Filled in with the page.
}
