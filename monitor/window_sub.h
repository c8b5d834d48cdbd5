#ifndef WINDOW_SUB_H
#define WINDOW_SUB_H

#include <QWidget>
#include <cstdint>

class Ui_Window_SUB;

// Side-panel tile of one pack of a parallel system, as the master reports it.
class Window_SUB : public QWidget
{
    Q_OBJECT
public:
    explicit Window_SUB(QWidget *parent = nullptr);
    ~Window_SUB() override;

    // Shows slave record `index` (0..15, bus address index + 1) of the master record.
    void setSubData(uint8_t index);
    void refLanguage();

private:
    Ui_Window_SUB *ui;
};

#endif
