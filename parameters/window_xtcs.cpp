#include "window_xtcs.h"

Window_XTCS::Window_XTCS(QWidget *parent)
    : QWidget(parent)
{
}

void Window_XTCS::logIn(uint8_t)
{
    // Filled in with the page.
}

void Window_XTCS::refLanguage()
{
    // Filled in with the page.
}

void Window_XTCS::readArg()
{
    // Filled in with the page.
}

void Window_XTCS::showPackArg()
{
    // Filled in with the page.
}

void Window_XTCS::showAdjArg()
{
    // Filled in with the page.
}
