#include "monitor/window_total.h"

#include "monitor/tilevalues.h"
#include "protocol/bms_records.h"
#include "ui_window_total.h"

Window_Total::Window_Total(QWidget *parent)
    : QWidget(parent), ui(new Ui_Window_Total)
{
    registerTileImages();
    ui->setupUi(this);
}

Window_Total::~Window_Total()
{
    delete ui;
}

void Window_Total::setTotalData()
{
    showPackValues(ui->labPackVol, ui->labCur, ui->labSoc, ui->labCap, masInfo.packVol, masInfo.packCur,
                   masInfo.soc);
    ui->labSoh->setText(QString::number(masInfo.soh));
}

void Window_Total::refLanguage()
{
    ui->retranslateUi(this);
    // The form leaves the values empty; the picture goes with them until the
    // next refresh, as the text does.
    ui->labCap->clear();
}
