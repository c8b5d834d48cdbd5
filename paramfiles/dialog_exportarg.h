#ifndef DIALOG_EXPORTARG_H
#define DIALOG_EXPORTARG_H

#include <QWidget>

class Ui_Dialog_ExportArg;

// The choice between the parameter file and the parameter workbook before an
// export. A new one is opened for every export and deletes itself when closed.
class Dialog_ExportArg : public QWidget
{
    Q_OBJECT
public:
    explicit Dialog_ExportArg(QWidget *parent = nullptr);
    ~Dialog_ExportArg() override;

signals:
    // 0: parameter file; 1: parameter workbook.
    void sig_exportArgResult(int flag);

private slots:
    void on_btn_sure_clicked();

private:
    Ui_Dialog_ExportArg *ui;
};

#endif
