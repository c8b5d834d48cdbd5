#ifndef WINDOW_UPGRADE_H
#define WINDOW_UPGRADE_H

#include <QDialog>
#include <cstdint>

class QCloseEvent;
class QLineEdit;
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
    // The lines of HEX_File_Block to BIN_File; false with the reason in error.
    bool hex_to_bin(QString *error);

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
    void readVersion();
    // Reads the chosen file into image; false after telling the user why.
    bool readImage(const QString &path, bool hex, QByteArray *image);
    void fitValueFields();
    void fitCaptions();
    static unsigned counter(const QLineEdit *edit);
    static void countUp(QLineEdit *edit);

    Ui::Window_Upgrade *ui;
    QTimer *m_secondTimer;
};

#endif
