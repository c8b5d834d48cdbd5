#include "dialog_login.h"

#include <QDebug>
#include <QMessageBox>

#include "ui_dialog_login.h"

namespace {

struct LoginLevel {
    const char *entry;
    uint8_t level;
};

// Checked in this order; the first password that matches gives the level.
const LoginLevel loginLevels[] = {
    {AccessEntry::LoginLevel1, 1},
    {AccessEntry::LoginLevel2, 2},
};

} // namespace

Dialog_LogIn::Dialog_LogIn(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_Dialog_LogIn)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("用户登录"));
}

Dialog_LogIn::~Dialog_LogIn()
{
    delete ui;
    qDebug() << "析构登录界面";
}

void Dialog_LogIn::clearUi()
{
    ui->Edit_Password->clear();
}

void Dialog_LogIn::setAccount(QString account)
{
    ui->Edit_Account->setText(account);
    ui->Edit_Password->setFocus();
}

void Dialog_LogIn::refLanguage()
{
    ui->retranslateUi(this);
    setWindowTitle(tr("用户登录"));
}

uint8_t Dialog_LogIn::grantedLevel() const
{
    if (!access.check(AccessEntry::LoginAccount, ui->Edit_Account->text()))
        return 0;
    const QString password = ui->Edit_Password->text();
    for (const LoginLevel &l : loginLevels) {
        if (access.check(l.entry, password))
            return l.level;
    }
    return 0;
}

void Dialog_LogIn::on_Button_LogIn_clicked()
{
    ui->Button_LogIn->setEnabled(false);
    ui->Button_LogIn->setText(tr("登录中..."));
    const uint8_t level = grantedLevel();
    if (level != 0) {
        QMessageBox::information(this, tr("登录"), tr("成功!"), QMessageBox::Ok, QMessageBox::NoButton);
        // The password is not needed once checked; the next opening clears it anyway.
        ui->Edit_Password->clear();
        emit result_lodin(level);
        close();
    } else {
        QMessageBox::warning(this, tr("登录"), tr("登录失败!"), QMessageBox::Ok);
    }
    ui->Button_LogIn->setEnabled(true);
    ui->Button_LogIn->setText(tr("登录"));
}
