#ifndef WINDOW_SUB_H
#define WINDOW_SUB_H

#include <QWidget>
#include <cstdint>

// Side-panel tile of one pack of a parallel system.
class Window_SUB : public QWidget
{
    Q_OBJECT
public:
    explicit Window_SUB(QWidget *parent = nullptr);

    void setSubData(uint8_t index);
    void refLanguage();
};

#endif
