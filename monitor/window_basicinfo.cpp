#include "window_basicinfo.h"

#include "customChart.h"

Window_BasicInfo::Window_BasicInfo(QWidget *parent)
    : QWidget(parent), chartVolCur(new CustomChart), chartCellVol(new CustomChart), chartTemp(new CustomChart)
{
}

Window_BasicInfo::~Window_BasicInfo()
{
    delete chartVolCur;
    delete chartCellVol;
    delete chartTemp;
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
