#ifndef WINDOW_UPGRADE_H
#define WINDOW_UPGRADE_H

#include <QDialog>
#include <cstdint>

#include "protocol/firmwareupgrade.h"

class QCloseEvent;
class QLineEdit;
class QThread;
class QTimer;

namespace Ui {
class Window_Upgrade;
}

// Firmware upgrade window: loads a HEX or BIN image, starts serial or CAN
// upgrades (once or repeatedly) and counts their results, and shows the BMS
// version record. While it is open the main window's polling pauses.
class Window_Upgrade : public QDialog
{
    Q_OBJECT
public:
    explicit Window_Upgrade(QWidget *parent = nullptr);
    ~Window_Upgrade() override;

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

private slots:
    void on_btn_browse_clicked();

private:
    // The start action of the button and of the automatic repetitions.
    void startUpgrade();
    // The way the window's choices select.
    FirmwareUpgrade::Way chosenWay() const;
    void readVersion();
    void endRepetition();
    void setUpgrading(bool upgrading);
    // True, after telling the user, while an upgrade runs.
    bool refuseWhileUpgrading();
    // Reads the chosen file in a thread of its own: a large file must not
    // freeze the window. The image is taken when the reading has ended.
    void loadBeside(const QString &path, bool hex);
    void takeImage(const QString &path, const FirmwareImage &image);
    void fitValueFields();
    void fitCaptions();
    static unsigned counter(const QLineEdit *edit);
    static void countUp(QLineEdit *edit);

    Ui::Window_Upgrade *ui;
    QTimer *m_secondTimer;
    QTimer *m_repeatTimer;  // the pause before an automatic repetition
    QThread *m_loader = nullptr;
    bool m_upgrading = false;  // from the start of an upgrade to its result
    int m_forcedFailures = 0;  // forced upgrades failed since the button's click
};

#endif
