/*
 * Copies the poll mask into 64 check boxes and back. setPollConfig() loads g_config.pollMask into
 * the boxes, the select buttons change only the boxes, and save() builds a new mask from them.
 * Hiding the dialog does not reset the boxes, so unsaved ticks stay until setPollConfig() runs
 * again.
 */
#include "parallel/window_poll.h"

#include "core/globalconfig.h"
#include "ui_window_poll.h"

namespace {

uint64_t bitOf(int address)
{
    // Address 1 is bit 1 and address 64 wraps to bit 0. The one is widened first because shifting
    // a 32-bit int by 32 or more is undefined.
    return uint64_t(1) << (address % Window_Poll::kAddresses);
}

} // namespace

Window_Poll::Window_Poll(QWidget *parent)
    : QDialog(parent), ui(new Ui_Window_Poll)
{
    ui->setupUi(this);
    for (int address = 1; address <= kAddresses; ++address)
        boxes << findChild<QCheckBox *>(QString("checkBMS%1").arg(address));
    setWindowModality(Qt::ApplicationModal);
    connect(ui->btnSave, &QPushButton::clicked, this, &Window_Poll::save);
}

Window_Poll::~Window_Poll()
{
    delete ui;
}

QCheckBox *Window_Poll::box(int address) const
{
    // value() returns null for an address outside 1 to 64.
    return boxes.value(address - 1);
}

template <class Pick>
void Window_Poll::checkWhere(Pick pick)
{
    for (int address = 1; address <= kAddresses; ++address)
        box(address)->setChecked(pick(address));
}

void Window_Poll::setPollConfig()
{
    const uint64_t mask = g_config.pollMask.load();
    checkWhere([mask](int address) { return (mask & bitOf(address)) != 0; });
}

void Window_Poll::refLanguage()
{
    ui->retranslateUi(this);
}

void Window_Poll::on_btnChkAll_clicked()
{
    checkWhere([](int) { return true; });
}

void Window_Poll::on_btnClrAll_clicked()
{
    checkWhere([](int) { return false; });
}

// Odd and even count the bus address, not the caption (one less).
void Window_Poll::on_btnChkJS_clicked()
{
    checkWhere([](int address) { return address % 2 == 1; });
}

void Window_Poll::on_btnChkOS_clicked()
{
    checkWhere([](int address) { return address % 2 == 0; });
}

void Window_Poll::save()
{
    uint64_t mask = 0;
    for (int address = 1; address <= kAddresses; ++address) {
        if (box(address)->isChecked())
            mask |= bitOf(address);
    }
    // The mask is stored once, when complete, so no reader sees a half-built selection.
    g_config.pollMask = mask;
    emit windowClose();
    hide();
}
