#ifndef WINDOW_XTCS_H
#define WINDOW_XTCS_H

#include <QWidget>
#include <cstdint>

// Page of the pack configuration and capacity settings (blocks 0x1C00 and 0x2000).
class Window_XTCS : public QWidget
{
    Q_OBJECT
public:
    explicit Window_XTCS(QWidget *parent = nullptr);

    void logIn(uint8_t level);
    void refLanguage();
    void readArg();

public slots:
    void showPackArg();
    void showAdjArg();

signals:
    void sig_getBmsPackData();
    void sig_getBmsAdjData();
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
};

#endif
