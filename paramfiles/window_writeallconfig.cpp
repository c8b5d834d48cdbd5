#include "window_writeallconfig.h"

Window_WriteAllConfig::Window_WriteAllConfig(QWidget *parent)
    : QDialog(parent)
{
    // Every opening makes a new dialog; without this each one would stay alive.
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
}
