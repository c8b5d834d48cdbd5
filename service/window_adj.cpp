#include "service/window_adj.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <cstddef>
#include <cstring>

#include "core/bytes.h"
#include "core/deviceprofile.h"
#include "core/fieldscale.h"
#include "core/globalconfig.h"
#include "protocol/bms_records.h"
#include "protocol/register_images.h"
#include "protocol/register_map.h"
#include "widgets/bustakeover.h"
#include "widgets/fieldfit.h"
#include "widgets/logingate.h"
#include "widgets/profileconsent.h"
#include "widgets/reflow.h"
#include "ui_window_adj.h"

namespace {

constexpr int kCells = 24;
constexpr int kSentCells = 16;
constexpr int kSensors = 8;
// Image byte of register 0x2914 inside the debug image.
constexpr int kAdjModeOffset = RegisterMap::adjModeWord - RegisterMap::debug.start;
// An image word holding this has no reference typed for its channel.
constexpr uint16_t kNotTyped = 0xFFFF;

constexpr FieldScale kCellScale = FieldScale::integer();
// Temperatures, shown and typed: 0.1 degC with the +50 degC offset in a
// signed word, so a reference below -50 degC (-60 is 0xFF9C) goes out too.
constexpr FieldScale kTempScale{10, 1, 50.0, 16, true};
constexpr FieldScale kCurrentScale{10, 1, 0.0, 16, true};

// The live record's current is 32-bit with the -3000 A offset.
constexpr FieldScale kShownCurrentScale{100, 2, 3000.0, 32};

} // namespace

Window_Adj::Window_Adj(QWidget *parent)
    : QWidget(parent), ui(new Ui::Window_Adj)
{
    ui->setupUi(this);
    for (QLineEdit *edit : findChildren<QLineEdit *>(QRegularExpression("^edit_(cell|ntc)\\d+$")))
        edit->setEnabled(false);
    ui->edit_air->setEnabled(false);
    ui->edit_mos->setEnabled(false);
    ui->edit_cur->setEnabled(false);
    connect(ui->btn_readTime, &QPushButton::clicked, this, &Window_Adj::readTime);
    connect(ui->btn_setTime, &QPushButton::clicked, this, &Window_Adj::setTime);
    exitRetry.setInterval(kExitRetryStepMs);
    connect(&exitRetry, &QTimer::timeout, this, &Window_Adj::retryExit);
    fitFieldWidths();
    showTitleAmpersand();
    FieldFit::keepTextsWhole(this);
    FieldFit::keepButtonTextsWhole(this);
    arrangeForNarrowRoom();
    enAdj(false);
}

// Where the page has no room for its rows, the widest group goes narrower
// first: the voltage and temperature grid takes three of its column blocks
// side by side, then two; the current row becomes one row per calibration,
// the clock row a row of the date, one of the time and one of its buttons.
void Window_Adj::arrangeForNarrowRoom()
{
    m_reflow = new Reflow(ui->scrollAreaWidgetContents_2);
    m_reflow->addPart(ui->groupBox_1, {blocksSideBySide(3), blocksSideBySide(2)});

    QGridLayout *current = ui->gridLayout_2;
    m_reflow->addPart(ui->groupBox_2, {{
        {ui->edit_adjChgCur, current, 1, 1},
        {ui->label_60, current, 1, 2},
        {ui->btnAdjChgCur, current, 1, 3},
        {ui->edit_adjDsgCur, current, 2, 1},
        {ui->label_61, current, 2, 2},
        {ui->btnAdjDsgCur, current, 2, 3},
        {ui->horizontalSpacer_5, nullptr},
        {ui->horizontalSpacer_6, nullptr},
        {ui->horizontalSpacer_7, current, 0, 4},
    }});

    QGridLayout *clock = ui->gridLayout_8;
    m_reflow->addPart(ui->groupBox_3, {{
        {ui->edit_hour, clock, 1, 0},
        {ui->label_179, clock, 1, 1},
        {ui->edit_minute, clock, 1, 2},
        {ui->label_180, clock, 1, 3},
        {ui->edit_sec, clock, 1, 4},
        {ui->label_182, clock, 1, 5},
        {ui->horizontalSpacer_8, nullptr},
        {ui->btn_readTime, clock, 2, 2, 1, 2},
        {ui->btn_setTime, clock, 2, 4, 1, 2},
        {ui->horizontalSpacer_9, clock, 0, 6},
    }});
}

// The voltage and temperature grid holds four blocks of columns (cells 1-8,
// 9-16, 17-24 and the temperatures), each a caption, a display and an input
// column with a gap after it. Here `perRow` blocks stand side by side, the
// next ones below them, and the buttons below all of them.
Reflow::Arrangement Window_Adj::blocksSideBySide(int perRow) const
{
    constexpr int kBlockColumns = 4;
    constexpr int kBlockRows = 8;
    QGridLayout *grid = ui->gridLayout;
    Reflow::Arrangement places;
    int below = 0;
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem *item = grid->itemAt(i);
        if (item == ui->horizontalLayout_2)
            continue;
        int row, column, rows, columns;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        const int block = column / kBlockColumns;
        if (column % kBlockColumns == kBlockColumns - 1) {
            // The gap after the last block of a row is of no use.
            places.append(block < perRow - 1 ? Reflow::Place(item, grid, row, column) : Reflow::Place(item, nullptr));
            continue;
        }
        row += block / perRow * kBlockRows;
        column = block % perRow * kBlockColumns + column % kBlockColumns;
        places.append({item, grid, row, column});
        below = qMax(below, row + rows);
    }
    places.append({ui->horizontalLayout_2, grid, below, 0, 1, perRow * kBlockColumns - 1});
    return places;
}

// The group title holds a literal "&", which a group box would take for a shortcut mark.
void Window_Adj::showTitleAmpersand()
{
    ui->groupBox_1->setTitle(ui->groupBox_1->title().replace('&', QLatin1String("&&")));
}

Window_Adj::~Window_Adj()
{
    delete ui;
}

void Window_Adj::fitFieldWidths()
{
    const struct {
        const char *names;  // objectName pattern
        FieldScale scale;
    } fields[] = {
        {"^edit_(adj)?[cC]ell\\d+$|^edit_allCellVol$|^edit_(year|month|day|hour|minute|sec)$", kCellScale},
        {"^edit_(ntc\\d+|air|mos)$|^edit_adj(Ntc\\d+|Air|Mos)$", kTempScale},
        {"^edit_cur$", kShownCurrentScale},
        {"^edit_adj(Chg|Dsg)Cur$", kCurrentScale},
    };
    for (const auto &field : fields) {
        for (QLineEdit *edit : findChildren<QLineEdit *>(QRegularExpression(field.names)))
            FieldFit::fitValue(edit, field.scale);
    }
}

void Window_Adj::logIn(uint8_t level)
{
    for (QPushButton *button : {ui->btnAdjVol, ui->btnAdjTemp, ui->btnAdjCurStatic, ui->btnAdjChgCur,
                                ui->btnAdjDsgCur, ui->btn_setTime})
        LoginGate::enable(button, level != 0);
}

void Window_Adj::refLanguage()
{
    ui->retranslateUi(this);
    showTitleAmpersand();
    FieldFit::keepTextsWhole(this);
    FieldFit::keepButtonTextsWhole(this);
    m_reflow->remeasure();
}

void Window_Adj::enAdj(bool enable)
{
    ui->groupBox_1->setEnabled(enable);
    ui->groupBox_2->setEnabled(enable);
    ui->groupBox_3->setEnabled(enable);
}

// ---- live display -------------------------------------------------------------

namespace {

void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

QString temperatureText(uint16_t raw)
{
    return QString::number(offsetTenthsToCelsius(raw), 'f', 1);
}

} // namespace

void Window_Adj::setCurrentData()
{
    for (int k = 1; k <= kCells; ++k) {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("edit_cell%1").arg(k));
        showText(edit, bmsInfo.cellNum >= k ? QString::number(bmsInfo.cellVoltage[k - 1]) : QString());
    }
    for (int k = 1; k <= kSensors; ++k) {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("edit_ntc%1").arg(k));
        showText(edit, bmsInfo.tempNum >= k ? temperatureText(bmsInfo.temperature[k - 1]) : QString());
    }
    showText(ui->edit_air, temperatureText(bmsInfo.tempAir));
    showText(ui->edit_mos, temperatureText(bmsInfo.tempMos));
    showText(ui->edit_cur, QString::number(basicCurrentAmps(bmsInfo.packCur), 'f', 2));
}

// ---- calibration references ---------------------------------------------------

QLineEdit *Window_Adj::edit(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QString Window_Adj::caption(const QString &labelName) const
{
    return findChild<QLabel *>(labelName)->text();
}

// An empty field is a channel without a reference (the not-typed mark); any
// other text must be a value its word can carry, the mark itself excluded.
QString Window_Adj::refusal(const QString &name, const QString &typed, const FieldScale &scale, qint64 *raw) const
{
    if (typed.trimmed().isEmpty())
        return QString();
    if (!scale.toRaw(typed, raw))
        return scale.refusal(name, typed);
    if (uint16_t(*raw) == kNotTyped)
        return tr("“%1”的值“%2”无法发送：它在寄存器中是0xFFFF，即“未填写”的标记").arg(name, typed);
    return QString();
}

bool Window_Adj::collectWords(const QString &title, const QList<QLineEdit *> &edits, const QStringList &names,
                              int firstOffset, const FieldScale &scale, bool zeroIsNone, ImageWords *words)
{
    for (int i = 0; i < edits.size(); ++i) {
        qint64 raw = kNotTyped;
        const QString refused = refusal(names[i], edits[i]->text(), scale, &raw);
        if (!refused.isEmpty()) {
            QMessageBox::warning(this, title, refused);
            edits[i]->setFocus();
            return false;
        }
        words->append({firstOffset + 2 * i, zeroIsNone && quint16(raw) == 0 ? kNotTyped : quint16(raw)});
    }
    return true;
}

bool Window_Adj::refAdjVolBuff(uint8_t oneForAll, const QString &title, ImageWords *words)
{
    const int first = int(offsetof(BmsCalibBlock, adjCell));
    if (oneForAll == 1) {
        ImageWords one;
        if (!collectWords(title, {ui->edit_allCellVol}, {ui->btnAdjVolAll->text().simplified()}, first,
                          kCellScale, true, &one))
            return false;
        for (int k = 0; k < kSentCells; ++k)
            words->append({first + 2 * k, one.first().second});
        return true;
    }
    QList<QLineEdit *> edits;
    QStringList names;
    for (int k = 1; k <= kSentCells; ++k) {
        edits << edit(QStringLiteral("edit_adjCell%1").arg(k));
        names << caption(k == 1 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(k));
    }
    return collectWords(title, edits, names, first, kCellScale, true, words);
}

bool Window_Adj::refAdjTempBuff(const QString &title, ImageWords *words)
{
    QList<QLineEdit *> edits;
    QStringList names;
    for (int k = 1; k <= kSensors; ++k) {
        edits << edit(QStringLiteral("edit_adjNtc%1").arg(k));
        names << caption(QStringLiteral("label_%1").arg(k + 24));
    }
    edits << ui->edit_adjAir << ui->edit_adjMos;
    names << ui->label_58->text() << ui->label_56->text();
    return collectWords(title, edits, names, int(offsetof(BmsCalibBlock, adjNtc)), kTempScale, false, words);
}

// The zero-current word is always 0; a charge or discharge reference keeps
// the sign as typed.
bool Window_Adj::refAdjCurBuff(uint8_t item, const QString &title, ImageWords *words)
{
    words->append({int(offsetof(BmsCalibBlock, adjCurStatic)), 0});
    if (item == AdjItem_ChgCur)
        return collectWords(title, {ui->edit_adjChgCur}, {ui->btnAdjChgCur->text().simplified()},
                            int(offsetof(BmsCalibBlock, adjChgCur)), kCurrentScale, true, words);
    if (item == AdjItem_DsgCur)
        return collectWords(title, {ui->edit_adjDsgCur}, {ui->btnAdjDsgCur->text().simplified()},
                            int(offsetof(BmsCalibBlock, adjDsgCur)), kCurrentScale, true, words);
    return true;
}

void Window_Adj::calibrate(QPushButton *button, const QString &title, const Collect &collect, int startAddr,
                           int len, uint8_t item)
{
    // A title shares its text with a button, whose English breaks it into lines.
    const QString boxTitle = title.simplified();
    ImageWords words;
    if (!collect(boxTitle, &words) || !ProfileConsent::granted(this, boxTitle, {&DeviceProfile::writeTag}))
        return;
    BusTakeover::waitSerialIdle(this, button, boxTitle, [&] {
        for (const auto &w : words)
            put16be(regAddress_startAt0x2100 + w.first, w.second);
        emit sig_adj(writeVersionByte(verInfo), startAddr, len, item);
    });
}

void Window_Adj::on_btnAdjVol_clicked()
{
    calibrate(ui->btnAdjVol, tr("校准电压"),
              [this](const QString &t, ImageWords *w) { return refAdjVolBuff(0, t, w); }, 0x2106, 32,
              AdjItem_CellVol);
}

void Window_Adj::on_btnAdjVolAll_clicked()
{
    calibrate(ui->btnAdjVolAll, tr("一键校准电压"),
              [this](const QString &t, ImageWords *w) { return refAdjVolBuff(1, t, w); }, 0x2106, 32,
              AdjItem_CellVol);
}

void Window_Adj::on_btnAdjTemp_clicked()
{
    calibrate(ui->btnAdjTemp, tr("校准温度"),
              [this](const QString &t, ImageWords *w) { return refAdjTempBuff(t, w); }, 0x2126, 20, AdjItem_Temp);
}

void Window_Adj::on_btnAdjCurStatic_clicked()
{
    calibrate(ui->btnAdjCurStatic, tr("校准静态电流"),
              [this](const QString &t, ImageWords *w) { return refAdjCurBuff(AdjItem_CurStatic, t, w); }, 0x2100,
              2, AdjItem_CurStatic);
}

void Window_Adj::on_btnAdjChgCur_clicked()
{
    calibrate(ui->btnAdjChgCur, tr("校准充电电流"),
              [this](const QString &t, ImageWords *w) { return refAdjCurBuff(AdjItem_ChgCur, t, w); }, 0x2102, 2,
              AdjItem_ChgCur);
}

void Window_Adj::on_btnAdjDsgCur_clicked()
{
    calibrate(ui->btnAdjDsgCur, tr("校准放电电流"),
              [this](const QString &t, ImageWords *w) { return refAdjCurBuff(AdjItem_DsgCur, t, w); }, 0x2104, 2,
              AdjItem_DsgCur);
}

// ---- calibration mode -----------------------------------------------------------

DeviceProfile::Values Window_Adj::exitNeeds()
{
    return {&DeviceProfile::writeTag, &DeviceProfile::cmdAdjModeExit};
}

void Window_Adj::writeAdjMode(const QByteArray &word)
{
    std::memcpy(regAddress_startAt0x2900 + kAdjModeOffset, word.constData(), 2);
    emit sig_setArg(writeVersionByte(verInfo), RegisterMap::adjModeWord, 2, RegBlock_AdjMode);
}

// Leaving the page sends the exit word by itself: the user is asked for it too.
void Window_Adj::on_btnEnterAdj_clicked()
{
    const QString title = tr("进入校准模式");
    if (!ProfileConsent::granted(
            this, title, {&DeviceProfile::writeTag, &DeviceProfile::cmdAdjModeEnter, &DeviceProfile::cmdAdjModeExit}))
        return;
    BusTakeover::waitSerialIdle(this, ui->btnEnterAdj, title, [this] {
        // An exit still waiting for the bus would undo this.
        exitRetry.stop();
        enAdj(true);
        writeAdjMode(DeviceProfile::current().cmdAdjModeEnter);
    });
}

void Window_Adj::on_btnExitAdj_clicked()
{
    const QString title = tr("退出校准模式");
    if (!ProfileConsent::granted(this, title, exitNeeds()))
        return;
    BusTakeover::waitSerialIdle(this, ui->btnExitAdj, title, [this] {
        exitRetry.stop();
        enAdj(false);
        writeAdjMode(DeviceProfile::current().cmdAdjModeExit);
    });
}

// Leaving the page must not leave the BMS in calibration mode: when the bus
// stays busy the exit waits for it. A running firmware upgrade is never asked
// to give up for it.
void Window_Adj::exitAdjUi()
{
    enAdj(false);
    exitRetry.stop();
    // Nobody clicked for this exit: without the user's yes to the defaults
    // it needs, nothing goes out (an entry through this page had that yes).
    if (!DeviceProfile::unsettled(exitNeeds()).isEmpty())
        return;
    const bool idle = g_config.f_upgradeWinOpen ? g_config.linkState.load() == LINK_IDLE : BusTakeover::takeBus();
    if (idle) {
        writeAdjMode(DeviceProfile::current().cmdAdjModeExit);
        return;
    }
    exitRetryLeft = kExitRetryMs / kExitRetryStepMs;
    exitRetry.start();
}

void Window_Adj::retryExit()
{
    if (g_config.linkState.load() == LINK_IDLE) {
        exitRetry.stop();
        writeAdjMode(DeviceProfile::current().cmdAdjModeExit);
        return;
    }
    if (--exitRetryLeft > 0)
        return;
    exitRetry.stop();
    QMessageBox::warning(window(), tr("退出校准模式"),
                         tr("串口一直被占用，退出校准模式的命令未能发送，BMS可能仍处于校准模式"));
}

// ---- clock ----------------------------------------------------------------------

void Window_Adj::refTimeBuff()
{
    const QDateTime now = QDateTime::currentDateTime();
    const uint16_t words[] = {uint16_t(now.date().year()), uint16_t(now.date().month()), uint16_t(now.date().day()),
                              uint16_t(now.time().hour()), uint16_t(now.time().minute()),
                              uint16_t(now.time().second())};
    for (int i = 0; i < 6; ++i)
        put16be(regAddress_startAt0x2800 + 2 * i, words[i]);
}

void Window_Adj::readTime()
{
    BusTakeover::waitSerialIdle(this, ui->btn_readTime, tr("读取时间"), [this] { emit sig_getBmsTimeData(); });
}

void Window_Adj::setTime()
{
    const QString title = tr("设置时间");
    if (!ProfileConsent::granted(this, title, {&DeviceProfile::writeTag}))
        return;
    BusTakeover::waitSerialIdle(this, ui->btn_setTime, title, [this] {
        refTimeBuff();
        emit sig_setArg(writeVersionByte(verInfo), RegisterMap::clock.start, 12, RegBlock_Time);
    });
}

void Window_Adj::setBmsTimeData()
{
    const uint16_t values[] = {timeInfo.year, timeInfo.month, timeInfo.day, timeInfo.hour, timeInfo.minute,
                               timeInfo.sec};
    QLineEdit *fields[] = {ui->edit_year, ui->edit_month, ui->edit_day, ui->edit_hour, ui->edit_minute, ui->edit_sec};
    for (int i = 0; i < 6; ++i)
        showText(fields[i], QString::number(values[i]));
}
