#include "monitor/window_sub.h"

#include "monitor/tilevalues.h"
#include "protocol/bms_records.h"
#include "ui_window_sub.h"

namespace {

const uint16_t fetDischargeOn = 0x01;
const uint16_t fetChargeOn = 0x02;
const uint16_t fetDischarging = 0x04;
// The firmware flags charging here, not in the charging bit of the record.
const uint16_t fetChargingFlag = 0x10;

// Fixed texts: the charge state reads the same in every language.
QString chargeState(uint16_t fetBits)
{
    if (fetBits & fetDischarging)
        return QStringLiteral("放电");
    if (fetBits & fetChargingFlag)
        return QStringLiteral("充电");
    return QStringLiteral("待机");
}

} // namespace

Window_SUB::Window_SUB(QWidget *parent)
    : QWidget(parent), ui(new Ui_Window_SUB)
{
    registerTileImages();
    ui->setupUi(this);
}

Window_SUB::~Window_SUB()
{
    delete ui;
}

void Window_SUB::setSubData(uint8_t index)
{
    if (index >= sizeof(masInfo.slave) / sizeof(masInfo.slave[0]))
        return;
    const SlaveRecord &pack = masInfo.slave[index];
    showPackValues(ui->labPackVol, ui->labCur, ui->labSoc, ui->labCap, pack.packVol, pack.packCur, pack.soc);
    ui->radDsgMos->setChecked(pack.fetBits & fetDischargeOn);
    ui->radChgMos->setChecked(pack.fetBits & fetChargeOn);
    ui->labStatus->setText(chargeState(pack.fetBits));
}

void Window_SUB::refLanguage()
{
    ui->retranslateUi(this);
    // The form leaves the values empty; the picture goes with them until the
    // next refresh, as the text does.
    ui->labCap->clear();
}
