#include "window_sub.h"

Window_SUB::Window_SUB(QWidget *parent)
    : QWidget(parent)
{
}

void Window_SUB::setSubData(uint8_t)
{
    // Filled in with the tile.
}

void Window_SUB::refLanguage()
{
    // Filled in with the tile.
}
