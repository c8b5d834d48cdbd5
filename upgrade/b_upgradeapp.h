#ifndef B_UPGRADEAPP_H
#define B_UPGRADEAPP_H

#include <QObject>
#include <QString>
#include <cstdint>

// The program's own update check against the update server.
class b_UpgradeApp : public QObject
{
    Q_OBJECT
public:
    explicit b_UpgradeApp(QObject *parent = nullptr);

    void chkNewestApp(QString base, QString file, uint8_t flag);

    // Base address of the update server: "server" in config/update.json below
    // the working directory, written with the default when missing.
    static QString serverAddress();
};

// The one update checker of the process; it lives until the process ends.
extern b_UpgradeApp appClass;

#endif
