#include "window_polltest.h"

#include "globalconfig.h"

Window_PollTest::Window_PollTest(QWidget *parent)
    : QWidget(parent)
{
}

void Window_PollTest::setUI()
{
    // Filled in with the page.
}

void Window_PollTest::setContStatus(uint8_t)
{
    // Filled in with the page.
}

void Window_PollTest::setPollStatus(uint8_t poll_status)
{
    // The flag keeps the worker's slave poll running; the navigation relies on
    // this call to stop it when the page is left.
    g_config.f_pollRQSlave = poll_status == 1 ? 1 : 0;
}

void Window_PollTest::refLanguage()
{
    // Filled in with the page.
}

void Window_PollTest::setMasterInfo()
{
    // Filled in with the page.
}

void Window_PollTest::setSlaveInfo()
{
    // Filled in with the page.
}

void Window_PollTest::setPollTabData(int)
{
    // Filled in with the page.
}
