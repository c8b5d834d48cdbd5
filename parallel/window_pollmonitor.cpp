#include "window_pollmonitor.h"

Window_PollMonitor::Window_PollMonitor(QWidget *parent)
    : QWidget(parent)
{
}

void Window_PollMonitor::refLanguage()
{
    // Filled in with the page.
}

void Window_PollMonitor::slot_addRealTab(int)
{
    // Filled in with the page.
}
