#include "b_upgradeapp.h"

b_UpgradeApp appClass;

b_UpgradeApp::b_UpgradeApp(QObject *parent)
    : QObject(parent)
{
}

void b_UpgradeApp::chkNewestApp(QString, QString, uint8_t)
{
    // Filled in with the update check.
}
