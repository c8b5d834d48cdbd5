/*
 * Shows the fields of two register blocks, pack and capacity, on one page and writes them item by
 * item. Each block is described by a Block record, so binding, showing and sending share the same
 * code. classInit walks both tables, and bind turns each entry into one or more bindings in
 * m_fields with a matching caption in m_captions. A change of a model refreshes only the bindings
 * of that model. A click goes to setItem, which gathers the fields the item covers, passes them to
 * GroupWrite and emits sig_setArg from the lambda given to it.
 */
#include "parameters/window_xtcs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "parameters/capacitytable.h"
#include "parameters/packtable.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/register_images.h"
#include "widgets/bustakeover.h"
#include "widgets/fieldfit.h"
#include "widgets/groupwrite.h"
#include "widgets/heldbutton.h"
#include "widgets/logingate.h"
#include "widgets/originnotice.h"
#include "widgets/reflow.h"
#include "ui_window_xtcs.h"

namespace {

// Table labels and block titles are plain strings translated at the time of use, so they follow
// the current language. This context must equal the one they were marked with, or the lookup falls
// back to the source text.
const char *const kContext = "Window_XTCS";

} // namespace

// What the shared code needs to know of one register block. The table and the model are reached
// through function pointers, so a further block needs a further record and not another copy of the
// loops.
struct Window_XTCS::Block {
    const ConfigField &(*field)(int);
    int fields;
    ParameterModel &(*model)();
    uint8_t *image;
    RegBlock flag;
    const char *title;  // of the Set handlers' messages, context "Window_XTCS"
};

// The record is a function-local static, so the pointers and references to it that the lambdas in
// classInit keep stay valid for as long as the page lives.
const Window_XTCS::Block &Window_XTCS::packBlock()
{
    static const Block block{&PackTable::field, PackTable::kFields, &ParameterModel::pack,
                             regAddress_startAt0x1C00, RegBlock_Pack,
                             QT_TRANSLATE_NOOP("Window_XTCS", "设置PACK参数")};
    return block;
}

const Window_XTCS::Block &Window_XTCS::capacityBlock()
{
    static const Block block{&CapacityTable::field, CapacityTable::kFields, &ParameterModel::capacity,
                             regAddress_startAt0x2000, RegBlock_Capacity,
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
    ui->groupBox_OCV->hide();
    ui->groupBox_set->hide();
    ui->btn_readArg->hide();
    QVector<OriginNotice::Span> spans;
    for (const Block *block : {&packBlock(), &capacityBlock()}) {
        for (int i = 0; i < block->fields; ++i) {
            const ConfigField &f = block->field(i);
            bind(*block, f);
            // One span per table entry, so a word of bits counts once here although bind may give
            // it several check boxes.
            spans.append({&block->model(), f.address, f.bytes});
            // Entries without a button get no click handler; they can still go out with an earlier
            // item whose sendBytes reaches over them.
            if (f.button)
                connect(findChild<QPushButton *>(f.button), &QPushButton::clicked, this,
                        [this, block, i] { setItem(*block, i); });
        }
        ParameterModel &model = block->model();
        connect(&model, &ParameterModel::changed, this, [this, block] { showBlock(*block); });
        showBlock(*block);
    }
    // Where the page has no room for its two columns of groups, they go one
    // below the other, in the order they are read; where it has none for a
    // group's two fields side by side either, the right one goes below.
    m_reflow = new Reflow(ui->scrollAreaWidgetContents);
    m_reflow->addFewerPerRow(ui->scrollAreaWidgetContents, ui->gridLayout_12);
    for (QGroupBox *group : {ui->groupBox, ui->groupBox_3, ui->groupBox_8, ui->groupBox_7, ui->groupBox_5,
                             ui->groupBox_4, ui->groupBox_acp})
        m_reflow->addHalvesOneBelowOther(group, qobject_cast<QGridLayout *>(group->layout()));
    m_notice = new OriginNotice(this, spans);
    FieldFit::keepTextsWhole(this);
}

// Keeps m_captions parallel to m_fields: whatever appends a binding must append one caption too,
// since refusalAt finds the caption by the index of the binding.
void Window_XTCS::bind(const Block &block, const ConfigField &f)
{
    ParameterModel &model = block.model();
    switch (f.kind) {
    case ConfigKind::Number: {
        auto *edit = findChild<QLineEdit *>(f.widget);
        FieldFit::fitValue(edit, f.scale);
        m_fields.append(FieldBinding::number(edit, model, f.address, f.bytes, f.scale));
        break;
    }
    case ConfigKind::Text:
        m_fields.append(FieldBinding::text(findChild<QLineEdit *>(f.widget), model, f.address, f.bytes));
        break;
    case ConfigKind::Choice:
        m_fields.append(FieldBinding::choice(findChild<QComboBox *>(f.widget), model, f.address));
        break;
    // A word of bits becomes one binding per check box at its address, all with the label of the
    // word. With three matching bits, both vectors grow by three.
    case ConfigKind::Bits:
        for (int b = 0; b < CapacityTable::kBits; ++b) {
            const ConfigBit &bit = CapacityTable::bit(b);
            if (bit.address != f.address)
                continue;
            m_fields.append(FieldBinding::check(findChild<QCheckBox *>(bit.checkBox), model, bit.address, bit.mask,
                                                bit.on));
            m_captions.append(f.label);
            m_fields.last().follow(this);
        }
        // Captions and follow are already done for each bit; going on to the shared tail would add
        // one caption too many and shift those of all later fields.
        return;
    }
    m_captions.append(f.label);
    m_fields.last().follow(this);
}

void Window_XTCS::logIn(uint8_t level)
{
    // Kept because setItem consults it when it gives a button back after a write.
    m_level = level;
    for (const Block *block : {&packBlock(), &capacityBlock()}) {
        for (int i = 0; i < block->fields; ++i) {
            if (const char *button = block->field(i).button)
                LoginGate::enable(findChild<QPushButton *>(button), level != 0);
        }
    }
    // The advanced settings are for level 2 only, whatever level came before.
    if (level == 2)
        ui->groupBox_acp->setStyleSheet("background-color: #55aaff;");
    showAdvanced(level == 2);
    // The advanced group may be the widest of its column.
    m_reflow->remeasure();
}

void Window_XTCS::showAdvanced(bool shown)
{
    // The casts give the list a single element type; with mixed widget classes the loop could not
    // deduce one.
    for (QWidget *w : {static_cast<QWidget *>(ui->label_bunch), static_cast<QWidget *>(ui->label_bunchUnit),
                       static_cast<QWidget *>(ui->edit_bunch), static_cast<QWidget *>(ui->btn_bunch),
                       static_cast<QWidget *>(ui->label_RsNs), static_cast<QWidget *>(ui->label_RsNsUnit),
                       static_cast<QWidget *>(ui->edit_RsNs), static_cast<QWidget *>(ui->btn_RsNs),
                       static_cast<QWidget *>(ui->groupBox_acp)})
        w->setVisible(shown);
}

void Window_XTCS::refLanguage()
{
    // Retranslating comes first, since the notes and the measurements that follow are made from
    // the new texts.
    ui->retranslateUi(this);
    m_notice->refresh();
    // A field's note of what the unit holds, in the new words.
    showPackArg();
    showAdjArg();
    FieldFit::keepTextsWhole(this);
    m_reflow->remeasure();
}

void Window_XTCS::readArg()
{
    if (BusTakeover::waitSerialIdle(this, tr("读取PACK参数")))
        emit sig_getBmsPackData();
}

void Window_XTCS::showPackArg()
{
    showBlock(packBlock());
}

void Window_XTCS::showAdjArg()
{
    showBlock(capacityBlock());
}

void Window_XTCS::showBlock(const Block &block)
{
    // m_fields holds the bindings of both blocks, so they are told apart by the identity of their
    // model.
    for (const FieldBinding &field : qAsConst(m_fields)) {
        if (&field.model() == &block.model())
            field.show();
    }
}

// Finds the field that covers an address, not only the one that starts there: a field of 4 bytes
// at address 100 answers for 100 to 103. Where several check boxes share a word, the first one is
// returned. The pointer leads into m_fields and holds only until that vector grows.
const FieldBinding *Window_XTCS::bindingAt(int reg) const
{
    for (const FieldBinding &field : m_fields) {
        if (reg >= field.reg() && reg < field.reg() + field.bytes())
            return &field;
    }
    return nullptr;
}

QString Window_XTCS::refusalAt(int reg) const
{
    const FieldBinding *field = bindingAt(reg);
    // The distance from the start of m_fields is the index of the caption. An address that no
    // field covers gives an empty string, as a valid value does.
    return field ? field->refusal(QCoreApplication::translate(kContext, m_captions[int(field - m_fields.data())]))
                 : QString();
}

// The item goes out as the page showed it when the button was clicked,
// whatever a refresh during the question or the bus take-over brings.
void Window_XTCS::setItem(const Block &block, int index)
{
    const ConfigField &first = block.field(index);
    auto *button = findChild<QPushButton *>(first.button);
    HeldButton::disable(button);
    const QString title = QCoreApplication::translate(kContext, block.title);
    ParameterModel &model = block.model();
    QVector<GroupWrite::Field> fields;
    // One button may send several neighbouring fields. With sendBytes 4 and fields at offsets 0, 2
    // and 4 from the item, the first two are taken and the third ends the loop. This relies on the
    // table being in ascending order of address.
    for (int i = index; i < block.fields && block.field(i).address < first.address + first.sendBytes; ++i) {
        const ConfigField &f = block.field(i);
        // A word of bits is spread over several check boxes, so no single binding can stand for it
        // and none is passed.
        fields.append({f.address, f.bytes, QCoreApplication::translate(kContext, f.label),
                       f.kind == ConfigKind::Bits ? nullptr : bindingAt(f.address)});
    }
    GroupWrite::send(this, title, model, first.address, first.sendBytes, fields, block.image, [&] {
        emit sig_setArg(writeVersionByte(verInfo), first.address, first.sendBytes, block.flag);
    });
    // The level is looked at after the write, so a logout during it leaves the button disabled.
    HeldButton::enable(button, m_level != 0);
}
