/*
 * Asks for the export format in an application-modal window and sends the answer by signal just
 * before closing.
 */
#include "paramfiles/dialog_exportarg.h"

#include <QDebug>

#include "ui_dialog_exportarg.h"

Dialog_ExportArg::Dialog_ExportArg(QWidget *parent)
    : QWidget(parent), ui(new Ui_Dialog_ExportArg)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("文件类型"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
}

Dialog_ExportArg::~Dialog_ExportArg()
{
    qDebug() << "选择导出文件格式界面析构";
    delete ui;
}

void Dialog_ExportArg::on_btn_sure_clicked()
{
    // Closing the window any other way emits nothing, so no answer arrives.
    emit sig_exportArgResult(ui->radio_cfig->isChecked() ? 0 : 1);
    close();
}
