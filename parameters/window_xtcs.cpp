#include "parameters/window_xtcs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>

#include "core/bytes.h"
#include "core/registertext.h"
#include "parameters/capacitytable.h"
#include "parameters/packtable.h"
#include "protocol/bms_records.h"
#include "protocol/parameterorigin.h"
#include "protocol/record_decoder.h"
#include "protocol/register_images.h"
#include "protocol/register_map.h"
#include "protocol/task_bms.h"
#include "widgets/bustakeover.h"
#include "widgets/fieldfit.h"
#include "ui_window_xtcs.h"

namespace {

// A pack refresh this long after the page's read is not that read's answer
// (three tries of 1500 ms at most): it no longer starts the capacity read.
constexpr int kChainWindowMs = 5000;

const char *const kContext = "Window_XTCS";

} // namespace

struct Window_XTCS::Block {
    const ConfigField &(*field)(int);
    int fields;
    RegisterBlock registers;
    int bytes;
    uint8_t *image;
    RegBlock flag;
    LoadedSet set;
    const char *title;  // of the Set handlers' messages, context "Window_XTCS"
};

const Window_XTCS::Block &Window_XTCS::packBlock()
{
    static const Block block{&PackTable::field, PackTable::kFields, RegisterMap::pack, PackTable::kBytes,
                             regAddress_startAt0x1C00, RegBlock_Pack, kLoadedPack, QT_TRANSLATE_NOOP("Window_XTCS", "设置PACK参数")};
    return block;
}

const Window_XTCS::Block &Window_XTCS::capacityBlock()
{
    static const Block block{&CapacityTable::field, CapacityTable::kFields, RegisterMap::capacity,
                             CapacityTable::kBytes, regAddress_startAt0x2000, RegBlock_Capacity, kLoadedCapacity,
                             QT_TRANSLATE_NOOP("Window_XTCS", "设置容量参数")};
    return block;
}

Window_XTCS::Window_XTCS(QWidget *parent)
    : QWidget(parent), ui(new Ui_Window_XTCS)
{
    ui->setupUi(this);
    classInit();
}

Window_XTCS::~Window_XTCS()
{
    delete ui;
}

void Window_XTCS::classInit()
{
    f_chainRead = 0;
    ui->groupBox_OCV->hide();
    ui->groupBox_set->hide();
    ui->btn_readArg->hide();
    for (const Block *block : {&packBlock(), &capacityBlock()}) {
        for (int i = 0; i < block->fields; ++i) {
            const ConfigField &f = block->field(i);
            if (f.kind == ConfigKind::Number)
                FieldFit::fitValue(findChild<QLineEdit *>(f.widget), f.scale);
            if (f.button)
                connect(findChild<QPushButton *>(f.button), &QPushButton::clicked, this,
                        [this, block, i] { setItem(*block, i); });
            watchTyping(block->set, f);
        }
    }
    FieldFit::keepTextsWhole(this);
}

// What the user types, chooses or ticks counts as supplied for write-all.
void Window_XTCS::watchTyping(LoadedSet set, const ConfigField &f)
{
    const auto typed = [set, f] { ParameterOrigin::typed(set, f.address, f.bytes); };
    switch (f.kind) {
    case ConfigKind::Number:
    case ConfigKind::Text:
        connect(findChild<QLineEdit *>(f.widget), &QLineEdit::textEdited, this, typed);
        break;
    case ConfigKind::Choice:
        connect(findChild<QComboBox *>(f.widget), QOverload<int>::of(&QComboBox::activated), this, typed);
        break;
    case ConfigKind::Bits:
        for (int b = 0; b < CapacityTable::kBits; ++b) {
            if (CapacityTable::bit(b).address == f.address)
                connect(findChild<QCheckBox *>(CapacityTable::bit(b).checkBox), &QCheckBox::clicked, this, typed);
        }
        break;
    }
}

void Window_XTCS::logIn(uint8_t level)
{
    m_level = level;
    for (const Block *block : {&packBlock(), &capacityBlock()}) {
        for (int i = 0; i < block->fields; ++i) {
            if (const char *button = block->field(i).button)
                findChild<QPushButton *>(button)->setEnabled(level != 0);
        }
    }
    // The advanced settings are for level 2 only, whatever level came before.
    if (level == 2)
        ui->groupBox_acp->setStyleSheet("background-color: #55aaff;");
    showAdvanced(level == 2);
}

void Window_XTCS::showAdvanced(bool shown)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->label_bunch), static_cast<QWidget *>(ui->label_bunchUnit),
                       static_cast<QWidget *>(ui->edit_bunch), static_cast<QWidget *>(ui->btn_bunch),
                       static_cast<QWidget *>(ui->label_RsNs), static_cast<QWidget *>(ui->label_RsNsUnit),
                       static_cast<QWidget *>(ui->edit_RsNs), static_cast<QWidget *>(ui->btn_RsNs),
                       static_cast<QWidget *>(ui->groupBox_acp)})
        w->setVisible(shown);
}

void Window_XTCS::refLanguage()
{
    ui->retranslateUi(this);
    FieldFit::keepTextsWhole(this);
}

void Window_XTCS::readArg()
{
    if (!BusTakeover::waitSerialIdle(this, tr("读取PACK参数")))
        return;
    f_chainRead = 1;
    m_chainArmed.start();
    emit sig_getBmsPackData();
}

void Window_XTCS::showPackArg()
{
    showBlock(packBlock(), reinterpret_cast<const uint8_t *>(&packInfo));
    // Only the engine's answer to this page's own read goes on to the capacity block;
    // opening the page or an import shows the record and reads nothing.
    const bool refresh = qobject_cast<Task_Bms *>(sender()) != nullptr;
    if (f_chainRead && refresh) {
        f_chainRead = 0;
        if (m_chainArmed.elapsed() <= kChainWindowMs)
            emit sig_getBmsAdjData();
    }
}

void Window_XTCS::showAdjArg()
{
    showBlock(capacityBlock(), reinterpret_cast<const uint8_t *>(&adjInfo));
}

void Window_XTCS::showBlock(const Block &block, const uint8_t *record)
{
    for (int i = 0; i < block.fields; ++i)
        showField(block.field(i), record + (block.field(i).address - block.registers.start));
}

void Window_XTCS::showField(const ConfigField &f, const uint8_t *record)
{
    uint16_t words[2] = {0, 0};
    if (f.kind != ConfigKind::Text)
        std::memcpy(words, record, f.bytes);
    const quint32 value = f.bytes == 4 ? (quint32(words[0]) << 16) | words[1] : words[0];
    switch (f.kind) {
    case ConfigKind::Number:
        findChild<QLineEdit *>(f.widget)->setText(f.scale.toText(f.scale.valueOfWord(value)));
        break;
    case ConfigKind::Text:
        findChild<QLineEdit *>(f.widget)->setText(RegisterText::fromBytes(record, f.bytes));
        break;
    case ConfigKind::Choice: {
        auto *combo = findChild<QComboBox *>(f.widget);
        m_comboRaw[combo] = uint16_t(value);
        combo->setCurrentIndex(int(value) < combo->count() ? int(value) : -1);
        break;
    }
    case ConfigKind::Bits:
        for (int b = 0; b < CapacityTable::kBits; ++b) {
            const ConfigBit &bit = CapacityTable::bit(b);
            if (bit.address == f.address)
                findChild<QCheckBox *>(bit.checkBox)->setChecked((value & bit.mask) == bit.on);
        }
        break;
    }
}

bool Window_XTCS::fieldBytes(const ConfigField &f, const QString &title, uint8_t *out)
{
    quint32 value = 0;
    switch (f.kind) {
    case ConfigKind::Number: {
        const QString typed = findChild<QLineEdit *>(f.widget)->text();
        qint64 raw = 0;
        if (!f.scale.toRaw(typed, &raw)) {
            const QString row = QCoreApplication::translate(kContext, f.label);
            QMessageBox::critical(this, title, f.scale.refusal(row, typed));
            return false;
        }
        value = quint32(raw);
        break;
    }
    case ConfigKind::Text: {
        // The texts are in the pack block; one left as shown goes back byte for byte.
        const uint8_t *read = reinterpret_cast<const uint8_t *>(&packInfo) + (f.address - RegisterMap::pack.start);
        const QByteArray text = RegisterText::bytesToWrite(findChild<QLineEdit *>(f.widget)->text(), read, f.bytes);
        std::memcpy(out, text.constData(), f.bytes);
        return true;
    }
    case ConfigKind::Choice: {
        const auto *combo = findChild<QComboBox *>(f.widget);
        value = combo->currentIndex() >= 0 ? quint32(combo->currentIndex()) : m_comboRaw.value(combo, 0);
        break;
    }
    case ConfigKind::Bits:
        value = optionWord(f);
        break;
    }
    if (f.bytes == 4)
        put32be(out, value);
    else
        put16be(out, uint16_t(value));
    return true;
}

// The option word as read or imported, with only the fields whose box the
// user changed set anew: bits no box shows, and a field holding a value its
// box cannot show, go back as they were.
uint16_t Window_XTCS::optionWord(const ConfigField &f) const
{
    uint16_t word;
    std::memcpy(&word, reinterpret_cast<const uint8_t *>(&adjInfo) + (f.address - RegisterMap::capacity.start),
                sizeof word);
    for (int b = 0; b < CapacityTable::kBits; ++b) {
        const ConfigBit &bit = CapacityTable::bit(b);
        if (bit.address != f.address)
            continue;
        const bool ticked = findChild<QCheckBox *>(bit.checkBox)->isChecked();
        if (ticked != ((word & bit.mask) == bit.on))
            word = uint16_t((word & ~bit.mask) | (ticked ? bit.on : 0));
    }
    return word;
}

bool Window_XTCS::buildImage(const Block &block, const QString &title)
{
    uint8_t image[PackTable::kBytes];
    for (int i = 0; i < block.fields; ++i) {
        const ConfigField &f = block.field(i);
        if (!fieldBytes(f, title, image + (f.address - block.registers.start)))
            return false;
    }
    std::memcpy(block.image, image, block.bytes);
    return true;
}

bool Window_XTCS::refPackBuff()
{
    return buildImage(packBlock(), tr("提示"));
}

bool Window_XTCS::refAdjBuff()
{
    return buildImage(capacityBlock(), tr("提示"));
}

bool Window_XTCS::savePackArg()
{
    if (!refPackBuff())
        return false;
    decodePackArg(packInfo, regAddress_startAt0x1C00, PackTable::kBytes);
    return true;
}

bool Window_XTCS::saveAdjArg()
{
    if (!refAdjBuff())
        return false;
    decodeWordBlock(&adjInfo, CapacityTable::kBytes / 2, 0, regAddress_startAt0x2000, CapacityTable::kBytes);
    return true;
}

// Sends the item's slice as the widgets held it when the button was clicked,
// whatever a refresh during the bus take-over shows meanwhile.
void Window_XTCS::setItem(const Block &block, int index)
{
    const ConfigField &first = block.field(index);
    auto *button = findChild<QPushButton *>(first.button);
    button->setEnabled(false);
    const QString title = QCoreApplication::translate(kContext, block.title);
    const int offset = first.address - block.registers.start;
    uint8_t slice[PackTable::kBytes];
    bool typed = true;
    for (int i = index; typed && i < block.fields && block.field(i).address < first.address + first.sendBytes; ++i)
        typed = fieldBytes(block.field(i), title, slice + (block.field(i).address - first.address));
    if (typed && BusTakeover::waitSerialIdle(this, title)) {
        std::memcpy(block.image + offset, slice, first.sendBytes);
        emit sig_setArg(writeVersionByte(verInfo), first.address, first.sendBytes, block.flag);
    }
    button->setEnabled(m_level != 0);
}
