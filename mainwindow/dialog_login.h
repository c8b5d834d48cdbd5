#ifndef DIALOG_LOGIN_H
#define DIALOG_LOGIN_H

#include <cstdint>

#include <QDialog>

#include "accessstore.h"

class Ui_Dialog_LogIn;

// The login dialog: grants access level 1 or 2 for the account and the
// password of that level. The secrets are checked against their hashes in the
// access file; the dialog keeps no level and nothing typed beyond its fields.
class Dialog_LogIn : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_LogIn(QWidget *parent = nullptr);
    ~Dialog_LogIn() override;

    void clearUi();
    void setAccount(QString account);
    void refLanguage();

signals:
    void result_lodin(uint8_t flag);

private slots:
    void on_Button_LogIn_clicked();

private:
    uint8_t grantedLevel() const;

    Ui_Dialog_LogIn *ui;
    AccessStore access;
};

#endif
