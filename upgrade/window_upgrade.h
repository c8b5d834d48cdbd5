#ifndef WINDOW_UPGRADE_H
#define WINDOW_UPGRADE_H

#include <QDialog>
#include <cstdint>

class QCloseEvent;

// Firmware upgrade window. While it is open the main window's polling pauses.
class Window_Upgrade : public QDialog
{
    Q_OBJECT
public:
    explicit Window_Upgrade(QWidget *parent = nullptr);

    void setUpgradePlan(int upgrade_plan);
    void refLanguage();
    void done(int result) override;

public slots:
    void setBmsVersionData();
    void upgradePass();
    void upgradeNg();

signals:
    void sig_getBmsVersionData();
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
    void sig_startUpgrade();
    void sig_startForceUpgrade();
    void sig_startCanUpgrade();

protected:
    void closeEvent(QCloseEvent *event) override;
};

#endif
