#ifndef DIALOG_LOGIN_H
#define DIALOG_LOGIN_H

#include <cstdint>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

class QThread;
class Ui_Dialog_LogIn;

// The login dialog: grants access level 1 or 2 for the account and the
// password of that level. The passwords are checked against their hashes in
// the access file, off the GUI thread so the windows keep answering; the
// dialog keeps no level and nothing typed beyond its fields. The file is read
// at each opening and each attempt, so a changed entry counts at once.
class Dialog_LogIn : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_LogIn(QWidget *parent = nullptr);
    ~Dialog_LogIn() override;

    void clearUi();
    // The login account of the access file, which every opening shows.
    QString account() const;
    void setAccount(QString account);
    void refLanguage();

signals:
    void result_lodin(uint8_t flag);

private slots:
    void on_Button_LogIn_clicked();

private:
    void finishLogIn(uint8_t level);
    void showResult(QMessageBox::Icon icon, const QString &text);

    Ui_Dialog_LogIn *ui;
    QPointer<QThread> checkThread;
};

#endif
