#ifndef WINDOW_SAVE_H
#define WINDOW_SAVE_H

#include <QDialog>

// Storage settings of the real-time and parallel-data recordings.
class Window_Save : public QDialog
{
    Q_OBJECT
public:
    explicit Window_Save(QWidget *parent = nullptr);

    void showCfg();
    void refLanguage();
};

#endif
