/*
 * Builds and sends the debug page's register writes and keeps its toggles in step with what the
 * BMS is known to hold. A click passes through ProfileConsent, then BusTakeover. Only once the bus
 * is taken is the shared image at regAddress_startAt0x2900 rebuilt, the words noted in pending and
 * sig_setArg emitted. setArgResult later matches the result to its pending entry and either stores
 * the words in bmsWords or puts the toggles back. DV and DP values go through images of their own
 * and are not tracked in pending, while device commands emit signals without arguments.
 */
#include "service/window_sysdebug.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>

#include "core/bytes.h"
#include "core/deviceprofile.h"
#include "core/fieldscale.h"
#include "core/globalconfig.h"
#include "protocol/bms_records.h"
#include "protocol/register_images.h"
#include "protocol/register_map.h"
#include "protocol/serial_functions.h"
#include "widgets/accesscode.h"
#include "widgets/bustakeover.h"
#include "widgets/logingate.h"
#include "widgets/profileconsent.h"
#include "widgets/reflow.h"
#include "ui_window_sysdebug.h"

namespace {

// Index of each word in the register block, in bmsWords and in the image, so the values must stay
// consecutive from 0. ModeWord and SleepWord are driven by buttons through debugModeSel and
// sleepModeSel; the other four are shown as toggles.
enum Word { ModeWord = 0, MosWord = 1, DryWord = 2, BalanceWord = 3, SleepWord = 4, SwitchWord = 5 };

// confirmCode's prompt spells out the same code in its text, so a change here has to be made there
// and in the prompt's translations too.
const char kAccessCode[] = "5917";
// Position of radTrip in the DryWord toggle list built by the constructor; reordering that list
// means changing this number.
constexpr int kTripBit = 3;

// Addresses advance by 2 per word: with the block starting at 0x2900, SwitchWord (5) is at 0x290A.
constexpr uint16_t registerOf(int word)
{
    return uint16_t(RegisterMap::debug.start + 2 * word);
}

// A marked mode word: the firmware's mark in the high byte, the command in the low.
uint16_t markedWord(const QByteArray &mark, uint8_t command)
{
    // The cast to uint8_t prevents sign extension where char is signed: mark byte 0xA5 with
    // command 2 gives 0xA502, not 0xFFA5 in the upper bits. The mark must hold at least one byte.
    return uint16_t((uint8_t(mark.at(0)) << 8) | command);
}

} // namespace

// setupUi has to come first because named() looks the toggles up among the created children, and
// toggleWords has to be complete before connectActions, whose handlers keep references into it.
Window_SysDebug::Window_SysDebug(QWidget *parent)
    : QWidget(parent), ui(new Ui::Window_SysDebug)
{
    ui->setupUi(this);
    // The order of the names sets the bit numbers. A name that the form does not have would put a
    // null pointer in the list, and toggleWord and showWord dereference each entry.
    auto named = [this](const QStringList &names) {
        QList<QAbstractButton *> list;
        for (const QString &name : names)
            list << findChild<QAbstractButton *>(name);
        return list;
    };
    // Channel n is bit n-1, so chkChannel16 is bit 15. The seven numbered LEDs take bits 0 to 6
    // and the three named ones bits 7 to 9, which gives the ten-bit mask 0x03FF below.
    QStringList channels, leds;
    for (int n = 1; n <= 16; ++n)
        channels << QStringLiteral("chkChannel%1").arg(n);
    for (int n = 0; n <= 6; ++n)
        leds << QStringLiteral("radLed%1").arg(n);
    leds << "radLedRun" << "radLedAlm" << "radLedMos";
    toggleWords = {
        {MosWord, named({"radChgMos", "radDsgMos", "radReadyMos", "radHotMos", "radDisHotMos", "radLimit"}), 0x003F},
        // A read leaves the address output and the trip as they are.
        {DryWord, named({"radDry1", "radDry2", "radAddrOut", "radTrip"}), 0x0003},
        {BalanceWord, named(channels), 0xFFFF},
        {SwitchWord, named(leds), 0x03FF},
    };
    connectActions();
    keepGroupContentsWhole();
    arrangeForNarrowRoom();
}

// Where the page has no room for its two columns side by side, the DP and DV
// groups and the commands go below the debug group.
void Window_SysDebug::arrangeForNarrowRoom()
{
    // The five parts are stacked in column 0, rows 0 to 4, of the same grid; the spacer comes last
    // and so stays below the commands.
    m_reflow = new Reflow(ui->scrollAreaWidgetContents);
    QGridLayout *grid = ui->gridLayout_7;
    m_reflow->addPart(ui->scrollAreaWidgetContents, {{
        {ui->groupBox_10, grid, 0, 0},
        {ui->groupBox_19, grid, 1, 0},
        {ui->groupBox_20, grid, 2, 0},
        {ui->horizontalLayout_3, grid, 3, 0},
        {ui->verticalSpacer, grid, 4, 0},
    }});
}

// A group's own minimum height would let the page squeeze its toggles below
// what they need; the page scrolls instead.
void Window_SysDebug::keepGroupContentsWhole()
{
    for (QGroupBox *group : {ui->groupBox1, ui->groupBox2, ui->groupBox3, ui->groupBox4, ui->groupBox5, ui->groupBox6}) {
        // Polishing applies the style and its fonts first; a size hint taken before that could be
        // too small.
        group->ensurePolished();
        // qMax only ever raises the minimum, so a larger one set in the form is kept.
        group->setMinimumHeight(qMax(group->minimumHeight(), group->minimumSizeHint().height()));
    }
}

Window_SysDebug::~Window_SysDebug()
{
    // Frees only the struct of pointers; the widgets are children of this page and are deleted by
    // the QWidget destructor.
    delete ui;
}

void Window_SysDebug::connectActions()
{
    // The handlers hold &group, a reference into toggleWords, so the list must not be changed
    // after this loop. qAsConst keeps the loop from detaching the list.
    for (const ToggleWord &group : qAsConst(toggleWords)) {
        // clicked is emitted for the user's clicks but not for setChecked, so showWord can update
        // the toggles without starting a write.
        for (QAbstractButton *toggle : group.toggles)
            connect(toggle, &QAbstractButton::clicked, this, [this, &group, toggle] { toggleClicked(group, toggle); });
    }
    connect(ui->btn_readDebug, &QPushButton::clicked, this, [this] {
        BusTakeover::waitSerialIdle(this, ui->btn_readDebug, tr("读取调试信息"), [this] { emit sig_getBmsDebugData(); });
    });
    connect(ui->btn_setDebug, &QPushButton::clicked, this, &Window_SysDebug::setDebugReg);
    // The mode and sleep buttons: the selection changes only once the bus is taken.
    const struct {
        QPushButton *button;
        const char *title;
        int word;
        uint8_t Window_SysDebug::*selection;
        uint8_t value;
        DeviceProfile::Value mark;  // the mark the word carries, null for none
    } selections[] = {
        {ui->btnGZMode, QT_TR_NOOP("设置工装模式"), ModeWord, &Window_SysDebug::debugModeSel, DEBUG_MODE_TOOLING,
         &DeviceProfile::debugModeMark},
        {ui->btnDvDpMode, QT_TR_NOOP("设置DV/DP模式"), ModeWord, &Window_SysDebug::debugModeSel, DEBUG_MODE_DVDP,
         &DeviceProfile::debugModeMark},
        {ui->btnNormalMode, QT_TR_NOOP("设置正常模式"), ModeWord, &Window_SysDebug::debugModeSel, DEBUG_MODE_NORMAL,
         nullptr},
        {ui->btnDJSleep, QT_TR_NOOP("设置待机休眠"), SleepWord, &Window_SysDebug::sleepModeSel, SLEEP_MODE_STANDBY,
         &DeviceProfile::sleepModeMark},
        {ui->btnSDSleep, QT_TR_NOOP("设置深度休眠"), SleepWord, &Window_SysDebug::sleepModeSel, SLEEP_MODE_DEEP,
         &DeviceProfile::sleepModeMark},
    };
    for (const auto &sel : selections) {
        // sel is captured by copy because the table is local and gone by the time of a click. The
        // title is translated at the click, so it follows the current language. The selection is
        // assigned in the prepare step; a refused consent or a busy bus leaves it as it was.
        connect(sel.button, &QPushButton::clicked, this, [this, sel] {
            writeDebugWords(sel.button, tr(sel.title), sel.word, 1, {&DeviceProfile::writeTag, sel.mark},
                            [this, sel] { this->*sel.selection = sel.value; });
        });
    }
    connect(ui->btn_readDV, &QPushButton::clicked, this, [this] {
        readRegister(ui->btn_readDV, tr("读取DV信息"), ui->edit_dvAddress, RegisterMap::dvSpace, &Window_SysDebug::sig_getDV);
    });
    connect(ui->btn_readDP, &QPushButton::clicked, this, [this] {
        readRegister(ui->btn_readDP, tr("读取DP信息"), ui->edit_dpAddress, RegisterMap::dpSpace, &Window_SysDebug::sig_getDP);
    });
    connect(ui->btn_setDV, &QPushButton::clicked, this, [this] {
        // The label's current text is passed along to name the value in a refusal message.
        writeRegister(ui->btn_setDV, tr("设置DV信息"), ui->edit_dvAddress, ui->edit_dvData, ui->label_174->text(),
                      RegisterMap::dvSpace, regAddress_startAt0x3000, RegBlock_DV);
    });
    connect(ui->btn_setDP, &QPushButton::clicked, this, [this] {
        writeRegister(ui->btn_setDP, tr("设置DP信息"), ui->edit_dpAddress, ui->edit_dpData, ui->label_173->text(),
                      RegisterMap::dpSpace, regAddress_startAt0x3800, RegBlock_DP);
    });
    connect(ui->btn_HFCC, &QPushButton::clicked, this, [this] {
        command(ui->btn_HFCC, tr("恢复出厂设置"), &Window_SysDebug::sig_HFCC, &DeviceProfile::cmdFactoryReset);
    });
    connect(ui->btn_HFMR, &QPushButton::clicked, this, [this] {
        command(ui->btn_HFMR, tr("恢复默认参数"), &Window_SysDebug::sig_HFMR, &DeviceProfile::cmdRestoreDefault);
    });
    connect(ui->btn_CCXT, &QPushButton::clicked, this,
            [this] { command(ui->btn_CCXT, tr("重启系统"), &Window_SysDebug::sig_CCXT, &DeviceProfile::cmdRestart); });
}

// Level 0 locks the writing controls listed here; every other level opens the same set.
void Window_SysDebug::logIn(uint8_t level)
{
    const bool enable = level != 0;
    for (QWidget *w : std::initializer_list<QWidget *>{ui->btn_setDebug, ui->btn_setDV, ui->btn_setDP, ui->btn_HFMR,
                                                       ui->btn_HFCC, ui->groupBox1, ui->groupBox2, ui->groupBox3,
                                                       ui->groupBox4, ui->groupBox5, ui->groupBox6})
        LoginGate::enable(w, enable);
}

void Window_SysDebug::refLanguage()
{
    ui->retranslateUi(this);
    // Must follow retranslateUi, since the new texts can need other widths.
    m_reflow->remeasure();
}

void Window_SysDebug::setBmsModuleData()
{
    // The module block has nothing to show on this page.
}

// ---- the debug words --------------------------------------------------------------

uint16_t Window_SysDebug::toggleWord(const ToggleWord &group) const
{
    // Bit n is set when toggles[n] is checked: toggles 0 and 2 on give 0x0005.
    uint16_t word = 0;
    for (int bit = 0; bit < group.toggles.size(); ++bit) {
        if (group.toggles[bit]->isChecked())
            word |= uint16_t(1u << bit);
    }
    return word;
}

// Toggles whose bit is outside the mask keep their state: value 0x0002 with mask 0x0003 turns
// toggle 0 off and toggle 1 on and leaves 2 and 3 alone.
void Window_SysDebug::showWord(const ToggleWord &group, uint16_t value, uint16_t mask)
{
    for (int bit = 0; bit < group.toggles.size(); ++bit) {
        if (mask & (1u << bit))
            group.toggles[bit]->setChecked(value & (1u << bit));
    }
}

// Returns null for ModeWord and SleepWord, which have no toggles. The pointer refers into
// toggleWords.
const Window_SysDebug::ToggleWord *Window_SysDebug::groupOfWord(int word) const
{
    for (const ToggleWord &group : toggleWords) {
        if (group.word == word)
            return &group;
    }
    return nullptr;
}

// Rebuilds all six words from the selections and toggles, even when a write sends just one of
// them. Mode NONE and mode NORMAL both give a plain 0, as does sleep mode NONE; the other modes
// carry the profile's mark.
void Window_SysDebug::refDebugBuff()
{
    const DeviceProfile &profile = DeviceProfile::current();
    uint16_t words[kDebugWords] = {};
    if (debugModeSel == DEBUG_MODE_TOOLING || debugModeSel == DEBUG_MODE_DVDP)
        words[ModeWord] = markedWord(profile.debugModeMark, debugModeSel);
    else if (debugModeSel != DEBUG_MODE_NORMAL)
        debugModeSel = DEBUG_MODE_NONE;
    if (sleepModeSel == SLEEP_MODE_STANDBY || sleepModeSel == SLEEP_MODE_DEEP)
        words[SleepWord] = markedWord(profile.sleepModeMark, sleepModeSel);
    for (const ToggleWord &group : qAsConst(toggleWords))
        words[group.word] = toggleWord(group);
    for (int k = 0; k < kDebugWords; ++k)
        put16be(regAddress_startAt0x2900 + 2 * k, words[k]);
}

// Consent is asked before the bus is requested, so the bus is not held while the user decides. The
// callback refers to this call's arguments by reference and therefore has to run before
// waitSerialIdle returns.
bool Window_SysDebug::writeDebugWords(QAbstractButton *control, const QString &title, int firstWord, int count,
                                      const DeviceProfile::Values &needs, const std::function<void()> &prepare)
{
    if (!ProfileConsent::granted(this, title, needs))
        return false;
    return BusTakeover::waitSerialIdle(this, control, title, [&] {
        // prepare has to run before refDebugBuff, which reads the selection that it sets.
        if (prepare)
            prepare();
        refDebugBuff();
        // The words are copied because the image is rebuilt by the next write, while setArgResult
        // needs what this one carried.
        PendingWrite write{firstWord, {}};
        for (int k = firstWord; k < firstWord + count; ++k)
            write.words << get16be(regAddress_startAt0x2900 + 2 * k);
        // Noted before the signal, so that a result delivered straight away finds its entry. The
        // length sent is in bytes: one MOS word goes to 0x2902 with length 2, all six to 0x2900
        // with length 12.
        pending << write;
        emit sig_setArg(writeVersionByte(verInfo), registerOf(firstWord), 2 * count, RegBlock_Debug);
    });
}

// The debug words only: the device commands and the calibration-mode word
// that follow them in the register area are never written from here.
void Window_SysDebug::setDebugReg()
{
    // These conditions mirror the ones in refDebugBuff: a mark is asked for exactly when the image
    // will contain it, and null stands for no mark.
    const bool debugMarked = debugModeSel == DEBUG_MODE_TOOLING || debugModeSel == DEBUG_MODE_DVDP;
    const bool sleepMarked = sleepModeSel == SLEEP_MODE_STANDBY || sleepModeSel == SLEEP_MODE_DEEP;
    writeDebugWords(ui->btn_setDebug, tr("设置调试信息"), ModeWord, kDebugWords,
                    {&DeviceProfile::writeTag, debugMarked ? &DeviceProfile::debugModeMark : nullptr,
                     sleepMarked ? &DeviceProfile::sleepModeMark : nullptr});
}

void Window_SysDebug::toggleClicked(const ToggleWord &group, QAbstractButton *toggle)
{
    // The click has already flipped the toggle, so a write that was not sent has to be undone
    // here. When an earlier write of the same word is still pending, the undo is left to its
    // result in setArgResult.
    if (!writeDebugWords(toggle, tr("设置调试信息"), group.word, 1, {&DeviceProfile::writeTag})
        && !pendingCovers(group.word))
        restoreWord(group.word);
    if (toggle == ui->radTrip) {
        // The trip output is a pulse: the BMS keeps the bit until the next write of the word.
        delayMs(kTripPulseMs);
        // setChecked emits no clicked signal, so nothing is sent here; the next write of DryWord
        // simply carries the trip bit as 0.
        ui->radTrip->setChecked(false);
    }
}

// A write covers the half-open range from firstWord: first word 0 with six words covers 0 to 5.
bool Window_SysDebug::pendingCovers(int word) const
{
    for (const PendingWrite &write : pending) {
        if (word >= write.firstWord && word < write.firstWord + write.words.size())
            return true;
    }
    return false;
}

void Window_SysDebug::restoreWord(int word)
{
    const ToggleWord *group = groupOfWord(word);
    if (!group)
        return;
    // The trip is a pulse and never shown on again.
    const uint16_t mask = word == DryWord ? uint16_t(0xFFFF & ~(1u << kTripBit)) : 0xFFFF;
    // For DryWord the mask is 0xFFF7, which leaves radTrip untouched. Until a read or an accepted
    // write has filled bmsWords, it holds 0 and the toggles go off.
    showWord(*group, bmsWords[word], mask);
}

// Results of writes outside the debug block, such as DV and DP values, are ignored by the range
// check. Address 0x2902 gives word 1.
void Window_SysDebug::setArgResult(int startAddr, bool ok)
{
    if (!RegisterMap::debug.contains(startAddr, 2))
        return;
    const int firstWord = (startAddr - RegisterMap::debug.start) / 2;
    for (int i = 0; i < pending.size(); ++i) {
        // Writes with the same first word are matched oldest first, which relies on results coming
        // back in the order of sending.
        if (pending[i].firstWord != firstWord)
            continue;
        // Removed before pendingCovers is asked, so that only other writes still under way can
        // hold back the restore.
        const PendingWrite write = pending.takeAt(i);
        for (int k = 0; k < write.words.size(); ++k) {
            const int word = firstWord + k;
            if (ok)
                bmsWords[word] = write.words[k];
            else if (!pendingCovers(word))
                restoreWord(word);
        }
        return;
    }
}

void Window_SysDebug::setBmsDebugData()
{
    // Listed in the order of Word so that a group's word number is its index. Mode and sleep have
    // no toggle group, so a read does not change their selections.
    const uint16_t read[kDebugWords] = {debugInfo.debugMode, debugInfo.mosCtrl, debugInfo.dryCtrl,
                                        debugInfo.balanceCtrl, debugInfo.sleepMode, debugInfo.switchCtrl};
    for (const ToggleWord &group : qAsConst(toggleWords)) {
        // Bits outside the mask keep the last accepted write: with DryWord known as 0x0004, a read
        // of 0x0009 and mask 0x0003 give 0x0005.
        bmsWords[group.word] = uint16_t((bmsWords[group.word] & ~group.readBackMask) |
                                        (read[group.word] & group.readBackMask));
        showWord(group, read[group.word], group.readBackMask);
    }
}

// ---- DV and DP registers ------------------------------------------------------------

bool Window_SysDebug::registerAddress(const QString &title, QLineEdit *offsetEdit, const RegisterBlock &space,
                                      int *address)
{
    static const QRegularExpression decimal("^\\d{1,5}$");
    const QString typed = offsetEdit->text().trimmed();
    // At most five digits pass, so toInt cannot overflow; signs, hex and empty text become -1 and
    // are refused below.
    const int offset = decimal.match(typed).hasMatch() ? typed.toInt() : -1;
    // The register takes two bytes, so the largest valid offset is the space's length minus 2, the
    // same limit the message shows.
    if (offset < 0 || !space.contains(space.start + offset, 2)) {
        QMessageBox::warning(this, title,
                             tr("偏移地址“%1”无效：请输入 0 到 %2 之间的十进制数")
                                 .arg(offsetEdit->text())
                                 .arg(space.length() - 2));
        return false;
    }
    *address = space.start + offset;
    return true;
}

void Window_SysDebug::readRegister(QPushButton *button, const QString &title, QLineEdit *offsetEdit,
                                   const RegisterBlock &space, void (Window_SysDebug::*signal)(int))
{
    int address = 0;
    if (!registerAddress(title, offsetEdit, space, &address))
        return;
    // The address is settled before the bus is requested, so a mistyped offset does not disturb
    // running traffic.
    BusTakeover::waitSerialIdle(this, button, title, [&] { emit(this->*signal)(address); });
}

// The code, the offset, the value and the consent are checked in that order, and each failure
// returns before the image is touched or the bus requested.
void Window_SysDebug::writeRegister(QPushButton *button, const QString &title, QLineEdit *offsetEdit,
                                    QLineEdit *valueEdit, const QString &valueName, const RegisterBlock &space,
                                    uint8_t *image, uint8_t flag)
{
    if (!confirmCode())
        return;
    int address = 0;
    if (!registerAddress(title, offsetEdit, space, &address))
        return;
    qint64 value = 0;
    if (!FieldScale::integer().toRaw(valueEdit->text(), &value)) {
        // chopped(1) drops the label's last character, so the label, in each translation, must end
        // in one character that is not part of the name.
        QMessageBox::warning(this, title,
                             FieldScale::integer().refusal(valueName.chopped(1), valueEdit->text()));
        return;
    }
    if (!ProfileConsent::granted(this, title, {&DeviceProfile::writeTag}))
        return;
    BusTakeover::waitSerialIdle(this, button, title, [&] {
        // The image is shared, so it is filled only once the bus is taken and right before the
        // signal. The cast keeps the low 16 bits: 300 is stored as 0x012C.
        put16be(image, uint16_t(value));
        emit sig_setArg(writeVersionByte(verInfo), address, 2, flag);
    });
}

namespace {

void showRegister(QLineEdit *offsetEdit, QLineEdit *valueEdit, const DvDpData &data, const RegisterBlock &space)
{
    // The inverse of registerAddress: the edit shows the offset, not the address. The int casts
    // keep the subtraction signed.
    offsetEdit->setText(QString::number(int(data.addr) - int(space.start)));
    valueEdit->setText(QString::number(data.value));
}

} // namespace

void Window_SysDebug::setDVData()
{
    showRegister(ui->edit_dvAddress, ui->edit_dvData, dvInfo, RegisterMap::dvSpace);
}

void Window_SysDebug::setDPData()
{
    showRegister(ui->edit_dpAddress, ui->edit_dpData, dpInfo, RegisterMap::dpSpace);
}

// ---- device commands -------------------------------------------------------------------

bool Window_SysDebug::confirmCode()
{
    return confirmAccessCode(this, {tr("重要操作"), tr("请输入密令 5917"), tr("错误"), tr("密令错误")},
                             QLatin1String(kAccessCode));
}

void Window_SysDebug::command(QPushButton *button, const QString &title, void (Window_SysDebug::*signal)(),
                              DeviceProfile::Value word)
{
    // The code comes first, and a wrong one ends the command before consent is asked. word is used
    // here only for that consent; the signal itself carries no value.
    if (!confirmCode() || !ProfileConsent::granted(this, title, {&DeviceProfile::writeTag, word}))
        return;
    BusTakeover::waitSerialIdle(this, button, title, [&] { emit(this->*signal)(); });
}
