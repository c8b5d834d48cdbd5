#include "window_upgrade.h"

#include <QCloseEvent>

#include "globalconfig.h"

Window_Upgrade::Window_Upgrade(QWidget *parent)
    : QDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
}

void Window_Upgrade::setUpgradePlan(int)
{
    // Filled in with the window.
}

void Window_Upgrade::refLanguage()
{
    // Filled in with the window.
}

// Escape ends a dialog without a close event; the polling must resume then too.
void Window_Upgrade::done(int result)
{
    g_config.f_upgradeWinOpen = 0;
    QDialog::done(result);
}

void Window_Upgrade::setBmsVersionData()
{
    // Filled in with the window.
}

void Window_Upgrade::upgradePass()
{
    // Filled in with the window.
}

void Window_Upgrade::upgradeNg()
{
    // Filled in with the window.
}

void Window_Upgrade::closeEvent(QCloseEvent *event)
{
    g_config.f_upgradeWinOpen = 0;
    QDialog::closeEvent(event);
}
