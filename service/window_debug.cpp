#include "window_debug.h"

Window_Debug::Window_Debug(QWidget *parent)
    : QDialog(parent)
{
}

void Window_Debug::refLanguage()
{
    // Filled in with the console.
}

void Window_Debug::slot_addDebugInfo(QString)
{
    // Filled in with the console.
}
