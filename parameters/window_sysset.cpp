#include "window_sysset.h"

Window_SysSet::Window_SysSet(QWidget *parent)
    : QWidget(parent)
{
}

void Window_SysSet::refLanguage()
{
    // Filled in with the page.
}

void Window_SysSet::setWifiData()
{
    // Filled in with the page.
}

void Window_SysSet::setNetData()
{
    // Filled in with the page.
}

void Window_SysSet::setGyroData()
{
    // Filled in with the page.
}

void Window_SysSet::setBlueThData()
{
    // Filled in with the page.
}
