#ifndef WINDOW_TOTAL_H
#define WINDOW_TOTAL_H

#include <QWidget>

class Ui_Window_Total;

// Side-panel tile with the values of the whole parallel system, as the master
// reports them.
class Window_Total : public QWidget
{
    Q_OBJECT
public:
    explicit Window_Total(QWidget *parent = nullptr);
    ~Window_Total() override;

    // Shows the header of the master record.
    void setTotalData();
    void refLanguage();

private:
    Ui_Window_Total *ui;
};

#endif
