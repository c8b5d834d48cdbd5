#include "parameters/window_xncs.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>

#include "core/bytes.h"
#include "parameters/protectiontable.h"
#include "protocol/bms_records.h"
#include "protocol/parameterorigin.h"
#include "protocol/register_images.h"
#include "widgets/bustakeover.h"
#include "widgets/fieldfit.h"
#include "ui_window_xncs.h"

namespace {

constexpr int kImageBytes = 2 * ProtectionTable::kWords;

} // namespace

Window_XNCS::Window_XNCS(QWidget *parent)
    : QWidget(parent), ui(new Ui_Window_XNCS)
{
    ui->setupUi(this);
    classInit();
}

Window_XNCS::~Window_XNCS()
{
    delete ui;
}

void Window_XNCS::classInit()
{
    ui->box_tempDiff_alarmValue->hide();
    ui->box_airUT_alarmDelay->hide();
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const QString field = ProtectionTable::word(i).field;
        if (ProtectionTable::word(i).visibility == ProtectionVisibility::HiddenRow)
            hideRow(field);
        editList.append(findChild<QLineEdit *>("edit_" + field));
        connect(editList.last(), &QLineEdit::textEdited, this,
                [i] { ParameterOrigin::typed(kLoadedProtection, ProtectionTable::address(i), 2); });
        FieldFit::fitValue(editList.last(), ProtectionTable::scale(i));
        btnList.append(findChild<QPushButton *>("btn_" + field));
        connect(btnList.last(), &QPushButton::clicked, this, [this, i] { setWord(i); });
    }
    FieldFit::keepTextsWhole(this);
}

void Window_XNCS::hideRow(const QString &field)
{
    for (const QString &name : {"label_" + field, "edit_" + field, "label_" + field + "_unit", "btn_" + field})
        findChild<QWidget *>(name)->hide();
}

void Window_XNCS::logIn(uint8_t level)
{
    m_level = level;
    for (QPushButton *button : btnList)
        button->setEnabled(level != 0);
}

void Window_XNCS::refLanguage()
{
    ui->retranslateUi(this);
    FieldFit::keepTextsWhole(this);
}

void Window_XNCS::readProArg()
{
    if (BusTakeover::waitSerialIdle(this, tr("读取告警保护参数")))
        emit sig_getBmsProArgData();
}

void Window_XNCS::showProArg()
{
    uint16_t words[ProtectionTable::kWords];
    std::memcpy(words, &bmsProInfo, sizeof words);
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const FieldScale scale = ProtectionTable::scale(i);
        editList[i]->setText(scale.toText(scale.valueOfWord(words[i])));
    }
}

bool Window_XNCS::typedWord(int index, const QString &title, uint16_t *word)
{
    const QString typed = editList[index]->text();
    qint64 raw = 0;
    if (!ProtectionTable::scale(index).toRaw(typed, &raw)) {
        QMessageBox::critical(this, title, ProtectionTable::scale(index).refusal(ProtectionTable::label(index), typed));
        return false;
    }
    *word = uint16_t(raw);
    return true;
}

bool Window_XNCS::refProBuff()
{
    uint8_t image[kImageBytes];
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        uint16_t word = 0;
        if (!typedWord(i, tr("提示"), &word))
            return false;
        put16be(image + 2 * i, word);
    }
    std::memcpy(regAddress_startAt0x1800, image, kImageBytes);
    return true;
}

bool Window_XNCS::saveArg()
{
    if (!refProBuff())
        return false;
    uint16_t words[ProtectionTable::kWords];
    for (int i = 0; i < ProtectionTable::kWords; ++i)
        words[i] = get16be(regAddress_startAt0x1800 + 2 * i);
    std::memcpy(&bmsProInfo, words, sizeof words);
    return true;
}

// The value sent is the one typed when the button was clicked, whatever a
// refresh during the bus take-over puts into the edit meanwhile.
void Window_XNCS::setWord(int index)
{
    QPushButton *button = btnList[index];
    button->setEnabled(false);
    const QString title = tr("写入告警保护参数");
    uint16_t word = 0;
    if (typedWord(index, title, &word) && BusTakeover::waitSerialIdle(this, title)) {
        put16be(regAddress_startAt0x1800 + 2 * index, word);
        emit sig_setArg(writeVersionByte(verInfo), ProtectionTable::address(index), 2, RegBlock_Protect);
    }
    button->setEnabled(m_level != 0);
}
