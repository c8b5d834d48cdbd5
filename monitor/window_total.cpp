#include "window_total.h"

Window_Total::Window_Total(QWidget *parent)
    : QWidget(parent)
{
}

void Window_Total::setTotalData()
{
    // Filled in with the tile.
}

void Window_Total::refLanguage()
{
    // Filled in with the tile.
}
