#ifndef WINDOW_WRITEALLCONFIG_H
#define WINDOW_WRITEALLCONFIG_H

#include <QDialog>

// Selection of the parameters that the write-all command sends. A new one is
// opened each time and deletes itself when closed.
class Window_WriteAllConfig : public QDialog
{
    Q_OBJECT
public:
    explicit Window_WriteAllConfig(QWidget *parent = nullptr);
};

#endif
