#ifndef WINDOW_XNCS_H
#define WINDOW_XNCS_H

#include <QWidget>
#include <cstdint>

// Page of the alarm and protection thresholds (register block 0x1800).
class Window_XNCS : public QWidget
{
    Q_OBJECT
public:
    explicit Window_XNCS(QWidget *parent = nullptr);

    void logIn(uint8_t level);
    void refLanguage();
    void readProArg();

public slots:
    void showProArg();

signals:
    void sig_getBmsProArgData();
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
};

#endif
