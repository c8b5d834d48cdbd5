#ifndef WINDOW_WRITEALLCONFIG_H
#define WINDOW_WRITEALLCONFIG_H

#include <QDialog>
#include <QList>

class QCheckBox;
class Ui_Window_WriteAllConfig;

// Selection of the parameters that the write-all command sends: one box per
// bit of the three selection masks. A new one is opened each time and
// deletes itself when closed; only "save" changes the masks.
class Window_WriteAllConfig : public QDialog
{
    Q_OBJECT
public:
    explicit Window_WriteAllConfig(QWidget *parent = nullptr);
    ~Window_WriteAllConfig() override;

    void updata_ui();
    void updata_buff();

private:
    void selectAll(bool checked);

    Ui_Window_WriteAllConfig *ui;
    QList<QCheckBox *> perfBoxes;
    QList<QCheckBox *> packBoxes;
    QList<QCheckBox *> capBoxes;
};

#endif
