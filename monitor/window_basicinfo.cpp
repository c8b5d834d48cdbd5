#include "window_basicinfo.h"

Window_BasicInfo::Window_BasicInfo(QWidget *parent)
    : QWidget(parent)
{
}

void Window_BasicInfo::refLanguage()
{
    // Filled in with the page.
}

void Window_BasicInfo::setBmsBasicData()
{
    // Filled in with the page.
}

void Window_BasicInfo::slot_addRealTab(int)
{
    // Filled in with the page.
}

void Window_BasicInfo::slot_getDealResult()
{
    // Filled in with the page.
}
