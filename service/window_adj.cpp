#include "window_adj.h"

Window_Adj::Window_Adj(QWidget *parent)
    : QWidget(parent)
{
}

void Window_Adj::logIn(uint8_t)
{
    // Filled in with the page.
}

void Window_Adj::refLanguage()
{
    // Filled in with the page.
}

void Window_Adj::setCurrentData()
{
    // Filled in with the page.
}

void Window_Adj::enAdj(bool)
{
    // Filled in with the page.
}

void Window_Adj::exitAdjUi()
{
    // Filled in with the page.
}

void Window_Adj::setBmsTimeData()
{
    // Filled in with the page.
}
