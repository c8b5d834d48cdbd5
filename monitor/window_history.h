#ifndef WINDOW_HISTORY_H
#define WINDOW_HISTORY_H

#include <QWidget>
#include <cstdint>

// Event history page of the selected BMS.
class Window_History : public QWidget
{
    Q_OBJECT
public:
    explicit Window_History(QWidget *parent = nullptr);

    void logIn(uint8_t level);
    void refLanguage();

public slots:
    void setHistory();

signals:
    void sig_getHistory(int mode);
    void sig_clearHistory();
};

#endif
