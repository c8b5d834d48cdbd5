#include "window_sysdebug.h"

Window_SysDebug::Window_SysDebug(QWidget *parent)
    : QWidget(parent)
{
}

void Window_SysDebug::logIn(uint8_t)
{
    // Filled in with the page.
}

void Window_SysDebug::refLanguage()
{
    // Filled in with the page.
}

void Window_SysDebug::setBmsDebugData()
{
    // Filled in with the page.
}

void Window_SysDebug::setDVData()
{
    // Filled in with the page.
}

void Window_SysDebug::setDPData()
{
    // Filled in with the page.
}

void Window_SysDebug::setBmsModuleData()
{
    // The module block has nothing to show on this page.
}
