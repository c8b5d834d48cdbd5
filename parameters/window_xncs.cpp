#include "window_xncs.h"

Window_XNCS::Window_XNCS(QWidget *parent)
    : QWidget(parent)
{
}

void Window_XNCS::logIn(uint8_t)
{
    // Filled in with the page.
}

void Window_XNCS::refLanguage()
{
    // Filled in with the page.
}

void Window_XNCS::readProArg()
{
    // Filled in with the page.
}

void Window_XNCS::showProArg()
{
    // Filled in with the page.
}
