#ifndef WINDOW_TOTAL_H
#define WINDOW_TOTAL_H

#include <QWidget>

// Side-panel tile with the values of the whole parallel system.
class Window_Total : public QWidget
{
    Q_OBJECT
public:
    explicit Window_Total(QWidget *parent = nullptr);

    void setTotalData();
    void refLanguage();
};

#endif
