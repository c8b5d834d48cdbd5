/*
 * Checks a login on a worker thread and reports the granted level by signal. A click copies the
 * fields and starts the thread, which posts the level back to finishLogIn() on the dialog's
 * thread; there the result is shown and, on success, the signal sent and the dialog closed. The
 * login button stays disabled from the click to the end of finishLogIn(), which keeps a second
 * check from starting meanwhile.
 */
#include "mainwindow/dialog_login.h"

#include <QDebug>
#include <QMessageBox>
#include <QThread>

#include "core/accessstore.h"
#include "widgets/fieldfit.h"
#include "widgets/windowplacement.h"
#include "ui_dialog_login.h"

Dialog_LogIn::Dialog_LogIn(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_Dialog_LogIn)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("用户登录"));
    FieldFit::keepTextsWhole(this);
    setAccount(account());
}

Dialog_LogIn::~Dialog_LogIn()
{
    // The worker's function uses this dialog, so it must end before the dialog does. The pointer
    // is null once a finished thread has been deleted.
    if (checkThread)
        checkThread->wait();
    delete ui;
    qDebug() << "析构登录界面";
}

QString Dialog_LogIn::account() const
{
    return AccessStore().account();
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
    FieldFit::keepTextsWhole(this);
}

void Dialog_LogIn::on_Button_LogIn_clicked()
{
    ui->Button_LogIn->setEnabled(false);
    ui->Button_LogIn->setText(tr("登录中..."));
    // Copied here because widgets may be used only on the GUI thread.
    const QString account = ui->Edit_Account->text();
    const QString password = ui->Edit_Password->text();
    checkThread = QThread::create([this, account, password] {
        const uint8_t level = AccessStore().loginLevel(account, password);
        QMetaObject::invokeMethod(this, [this, level] { finishLogIn(level); }, Qt::QueuedConnection);
    });
    connect(checkThread, &QThread::finished, checkThread, &QObject::deleteLater);
    checkThread->start();
}

void Dialog_LogIn::finishLogIn(uint8_t level)
{
    // Level 0 means refused. The result box blocks until dismissed, so the signal and the closing
    // come after it.
    if (level != 0) {
        showResult(QMessageBox::Information, tr("成功!"));
        // The password is not needed once checked; the next opening clears it anyway.
        ui->Edit_Password->clear();
        emit result_lodin(level);
        close();
    } else {
        showResult(QMessageBox::Warning, tr("登录失败!"));
    }
    ui->Button_LogIn->setEnabled(true);
    ui->Button_LogIn->setText(tr("登录"));
}

// A box of a short text would be too narrow for its title.
void Dialog_LogIn::showResult(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, tr("登录"), text, QMessageBox::Ok, this);
    WindowPlacement::fitTitle(&box);
    box.exec();
}
