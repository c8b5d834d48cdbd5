#include "window_save.h"

Window_Save::Window_Save(QWidget *parent)
    : QDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
}

void Window_Save::showCfg()
{
    // Filled in with the dialog.
}

void Window_Save::refLanguage()
{
    // Filled in with the dialog.
}
