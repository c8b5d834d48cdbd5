/*
 * Builds one settings row per word of ProtectionTable and sends a single word when its button is
 * clicked. classInit looks the row widgets up by name, binds each edit to the protection model and
 * fills m_fields and btnList in table order, so one index serves for the table, the binding and
 * the button. Changes of the model come back through showProArg. setWord hands a row to
 * GroupWrite, which is given the lambda that emits sig_setArg.
 */
#include "parameters/window_xncs.h"

#include <QLineEdit>
#include <QPushButton>

#include "parameters/protectiontable.h"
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
#include "ui_window_xncs.h"

Window_XNCS::Window_XNCS(QWidget *parent)
    : QWidget(parent), ui(new Ui_Window_XNCS)
{
    // The widgets must exist before classInit, which finds them by object name.
    ui->setupUi(this);
    classInit();
}

Window_XNCS::~Window_XNCS()
{
    delete ui;
}

void Window_XNCS::classInit()
{
    ParameterModel &model = ParameterModel::protection();
    ui->box_tempDiff_alarmValue->hide();
    ui->box_airUT_alarmDelay->hide();
    // Hidden rows are bound and get their button like the others. Skipping them would shift
    // m_fields and btnList against the table, and setWord and refusalAt would then take the wrong
    // row.
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const QString field = ProtectionTable::word(i).field;
        if (ProtectionTable::word(i).visibility == ProtectionVisibility::HiddenRow)
            hideRow(field);
        auto *edit = findChild<QLineEdit *>("edit_" + field);
        m_fields.append(FieldBinding::number(edit, model, ProtectionTable::address(i), 2, ProtectionTable::scale(i)));
        m_fields.last().follow(this);
        FieldFit::fitValue(edit, ProtectionTable::scale(i));
        btnList.append(findChild<QPushButton *>("btn_" + field));
        connect(btnList.last(), &QPushButton::clicked, this, [this, i] { setWord(i); });
    }
    // Where the page has no room for its columns of groups, fewer go to a
    // row, in the order they are read.
    m_reflow = new Reflow(ui->scrollAreaWidgetContents);
    m_reflow->addFewerPerRow(ui->scrollAreaWidgetContents, ui->gridLayout_37);
    QVector<OriginNotice::Span> values;
    for (const FieldBinding &field : qAsConst(m_fields))
        values.append({&model, field.reg(), field.bytes()});
    m_notice = new OriginNotice(this, values);
    connect(&model, &ParameterModel::changed, this, &Window_XNCS::showProArg);
    showProArg();
    FieldFit::keepTextsWhole(this);
}

void Window_XNCS::hideRow(const QString &field)
{
    // A hidden row needs all four of these widgets in the form, its unit label included.
    for (const QString &name : {"label_" + field, "edit_" + field, "label_" + field + "_unit", "btn_" + field})
        findChild<QWidget *>(name)->hide();
}

void Window_XNCS::logIn(uint8_t level)
{
    m_level = level;
    for (QPushButton *button : btnList)
        LoginGate::enable(button, level != 0);
}

void Window_XNCS::refLanguage()
{
    // The texts change first, because the notes, the fitting and the measuring below depend on
    // them.
    ui->retranslateUi(this);
    m_notice->refresh();
    // A field's note of what the unit holds, in the new words.
    showProArg();
    FieldFit::keepTextsWhole(this);
    m_reflow->remeasure();
}

void Window_XNCS::readProArg()
{
    if (BusTakeover::waitSerialIdle(this, tr("读取告警保护参数")))
        emit sig_getBmsProArgData();
}

void Window_XNCS::showProArg()
{
    for (const FieldBinding &field : qAsConst(m_fields))
        field.show();
}

QString Window_XNCS::refusalAt(int reg) const
{
    // Words lie two addresses apart, so an address 6 past the start of the block gives row 3. Past
    // the last row the answer is an empty string, the same as for a valid value.
    const int index = (reg - ParameterModel::protection().registers().start) / 2;
    return index >= 0 && index < m_fields.size() ? m_fields[index].refusal(ProtectionTable::label(index)) : QString();
}

// The row's word goes out as the page showed it when the button was clicked,
// whatever a refresh during the question or the bus take-over brings.
void Window_XNCS::setWord(int index)
{
    QPushButton *button = btnList[index];
    HeldButton::disable(button);
    const QString title = tr("写入告警保护参数");
    const int reg = ProtectionTable::address(index);
    GroupWrite::send(this, title, ParameterModel::protection(), reg, 2,
                     {{reg, 2, ProtectionTable::label(index), &m_fields[index]}}, regAddress_startAt0x1800,
                     [&] { emit sig_setArg(writeVersionByte(verInfo), reg, 2, RegBlock_Protect); });
    // m_level is read only after send has returned, so a level changed by logIn in the meantime
    // decides whether the button comes back.
    HeldButton::enable(button, m_level != 0);
}
