#include "monitor/window_basicinfo.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QValueAxis>
#include <cstring>
#include <iterator>

#include "core/text_tables.h"
#include "monitor/customChart.h"
#include "monitor/protocolbox.h"
#include "monitor/realdatafile.h"
#include "monitor/realdatatable.h"
#include "protocol/bms_records.h"
#include "widgets/csvtableexport.h"
#include "widgets/fieldfit.h"
#include "widgets/flowlayout.h"
#include "widgets/plainheader.h"
#include "widgets/reflow.h"
#include "widgets/tablecell.h"
#include "ui_window_basicinfo.h"

// What a cell table is to show, cell by cell; written over the table in one
// pass that touches only the cells whose text or background changes.
struct CellGrid {
    int columns;
    QVector<QString> texts;
    QVector<bool> green;

    explicit CellGrid(const QTableWidget *table)
        : columns(table->columnCount())
        , texts(table->rowCount() * columns)
        , green(texts.size())
    {
    }
    void set(int row, int column, const QString &text) { texts[row * columns + column] = text; }
    void mark(int row, int column) { green[row * columns + column] = true; }
};

namespace {

using Form = Ui_Window_BasicInfo;

const char kAlarmStyle[] = "font: 12px \"黑体\";color: rgb(255, 131, 58);background-color: rgb(255, 249, 236);"
                           "border: 1px solid rgb(255, 191, 58);border-radius: 10px;";
const char kProtectStyle[] = "font: 12px \"黑体\";color: rgb(200, 0, 0);background-color: rgb(255, 150, 150);"
                             "border: 1px solid rgb(200, 0, 0);border-radius: 10px;";

// The full-charge protection is shown among the alarms, as the last alarm badge.
const char kFullChargeProtection[] = "满充保护";

const int kVolRows = 30;
const int kTempRows = 8;
const int kRowHeight = 30;
// What the record holds: later cells and sensors have no stored value.
const int kStoredCells = int(sizeof(BmsBasicInfo::cellVoltage) / sizeof(uint16_t));
const int kStoredSensors = int(sizeof(BmsBasicInfo::temperature) / sizeof(uint16_t));
const int kBalanceBits = 32;
// Room between a value and the frame of its field.
const int kFieldPadding = 6;
const int kValueAreaMargin = 6;
const int kPageSideMargin = 3;

// Column widths of the two cell tables, in percent of the table's width.
const int kColumnPercents[] = {13, 20, 16, 1, 13, 20, 15};

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString whole(qint64 value)
{
    return QString::number(value);
}

// Two entries a row: the first half of them on the left, one more there when
// the count is odd, the rest on the right; what does not fit the rows is left out.
template <class Show>
void fillHalves(QTableWidget *table, int count, Show show)
{
    const int half = (count + 1) / 2;
    for (int r = 0; r < half && r < table->rowCount(); ++r) {
        show(r, 0, r);
        if (r + half < count)
            show(r, 4, r + half);
    }
}

struct ValueLabel {
    QLabel *Form::*label;
    QString (*text)(const BmsBasicInfo &info);
};

const ValueLabel kValueLabels[] = {
    {&Form::labPackVol, [](const BmsBasicInfo &b) { return fixed(b.packVol * 0.01, 2); }},
    {&Form::labPackCur, [](const BmsBasicInfo &b) { return fixed(basicCurrentAmps(b.packCur), 2); }},
    {&Form::labRmCap, [](const BmsBasicInfo &b) { return fixed(b.rmCap * 0.01, 2); }},
    {&Form::labFullCap, [](const BmsBasicInfo &b) { return fixed(b.fullCap * 0.01, 2); }},
    {&Form::labNomCap, [](const BmsBasicInfo &b) { return fixed(b.nomCap * 0.01, 2); }},
    {&Form::labCyc, [](const BmsBasicInfo &b) { return whole(b.cycNum); }},
    {&Form::labVolMaxNum, [](const BmsBasicInfo &b) { return whole(b.volMaxNum); }},
    {&Form::labVolMax, [](const BmsBasicInfo &b) { return whole(b.volMax); }},
    {&Form::labVolMinNum, [](const BmsBasicInfo &b) { return whole(b.volMinNum); }},
    {&Form::labVolMin, [](const BmsBasicInfo &b) { return whole(b.volMin); }},
    {&Form::labVolDiff, [](const BmsBasicInfo &b) { return whole(int(b.volMax) - int(b.volMin)); }},
    {&Form::labVolAve, [](const BmsBasicInfo &b) { return whole(b.volAve); }},
    {&Form::labTempAir, [](const BmsBasicInfo &b) { return fixed(offsetTenthsToCelsius(b.tempAir), 1); }},
    {&Form::labTempMos, [](const BmsBasicInfo &b) { return fixed(offsetTenthsToCelsius(b.tempMos), 1); }},
    {&Form::labTempMaxNum, [](const BmsBasicInfo &b) { return whole(b.tempMaxNum); }},
    {&Form::labTempMax, [](const BmsBasicInfo &b) { return fixed(offsetTenthsToCelsius(b.tempMax), 1); }},
    {&Form::labTempMinNum, [](const BmsBasicInfo &b) { return whole(b.tempMinNum); }},
    {&Form::labTempMin, [](const BmsBasicInfo &b) { return fixed(offsetTenthsToCelsius(b.tempMin), 1); }},
    {&Form::labMaxChgVol, [](const BmsBasicInfo &b) { return fixed(b.maxChgVol * 0.1, 1); }},
    {&Form::labMaxChgCur, [](const BmsBasicInfo &b) { return fixed(b.maxChgCur * 0.1, 1); }},
    {&Form::labMaxDsgVol, [](const BmsBasicInfo &b) { return fixed(b.minDsgVol * 0.1, 1); }},
    {&Form::labMaxDsgCur, [](const BmsBasicInfo &b) { return fixed(b.maxDsgCur * 0.1, 1); }},
};

// Charge state: each indicator is on for its one value; other values light none.
struct StateValue {
    QRadioButton *Form::*button;
    uint16_t packState;
};

const StateValue kPackStates[] = {
    {&Form::rad_DJ, 0},
    {&Form::rad_CD, 1},
    {&Form::rad_FD, 2},
};

// Switches and signals: each indicator follows one bit.
struct StateBit {
    QRadioButton *Form::*button;
    uint16_t BmsBasicInfo::*word;
    int bit;
};

const StateBit kStateBits[] = {
    {&Form::rad_FDMOS, &BmsBasicInfo::mosBits, 0},   {&Form::rad_CDMOS, &BmsBasicInfo::mosBits, 1},
    {&Form::rad_YCMOS, &BmsBasicInfo::mosBits, 2},   {&Form::rad_JRMOS, &BmsBasicInfo::mosBits, 3},
    {&Form::rad_FSMOS, &BmsBasicInfo::mosBits, 4},   {&Form::rad_GJD1, &BmsBasicInfo::mosBits, 5},
    {&Form::rad_GJD2, &BmsBasicInfo::mosBits, 6},    {&Form::rad_XLMK, &BmsBasicInfo::mosBits, 7},
    {&Form::rad_CDXH, &BmsBasicInfo::signalBits, 0}, {&Form::rad_FZZX, &BmsBasicInfo::signalBits, 1},
    {&Form::rad_AJXH, &BmsBasicInfo::signalBits, 2},
};

void writeGrid(QTableWidget *table, const CellGrid &grid, bool backgrounds)
{
    const QBrush white(Qt::white);
    const QBrush green(Qt::green);
    for (int i = 0; i < grid.texts.size(); ++i) {
        QTableWidgetItem *item = table->item(i / grid.columns, i % grid.columns);
        if (item->text() != grid.texts[i])
            item->setText(grid.texts[i]);
        if (backgrounds) {
            const QBrush &brush = grid.green[i] ? green : white;
            if (item->background() != brush)
                item->setBackground(brush);
        }
    }
}

void setupCellTable(QTableWidget *table, int rows, const QStringList &heads)
{
    PlainHeader::install(table);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setRowCount(rows);
    table->setColumnCount(heads.size());
    table->setHorizontalHeaderLabels(heads);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setHidden(true);
    table->setFocusPolicy(Qt::NoFocus);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < rows; ++r) {
        table->setRowHeight(r, kRowHeight);
        for (int c = 0; c < heads.size(); ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(r, c, item);
        }
    }
}

// Shows exactly `wanted`, in that order; a layout that already shows them is
// left alone, so an unchanged reply moves no badge.
void showBadges(FlowLayout *layout, QList<QLabel *> &shown, const QList<QLabel *> &wanted)
{
    if (shown == wanted)
        return;
    for (QLabel *badge : qAsConst(shown)) {
        layout->removeWidget(badge);
        if (!wanted.contains(badge))
            badge->hide();
    }
    for (QLabel *badge : wanted) {
        layout->addWidget(badge);
        badge->show();
    }
    shown = wanted;
}

} // namespace

Window_BasicInfo::Window_BasicInfo(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Window_BasicInfo)
{
    ui->setupUi(this);

    alarmLayout = new FlowLayout(ui->widget_ala, -1, -1, -1);
    ui->textAlarm->hide();
    protectLayout = new FlowLayout(ui->widget_pro, -1, -1, -1);
    ui->textProtect->hide();
    setupBadges();

    fitValueFields();
    fitFixedLabels();
    fitProtocolBox();
    narrowValueAreas();
    setupCellTable(ui->tabVol, kVolRows, headTabVolJTZW());
    setupCellTable(ui->tabTemp, kTempRows, headTabTempJTZW());
    ui->tabVol->installEventFilter(this);
    ui->tabTemp->installEventFilter(this);

    realTable = new RealDataTable(this);
    realTable->attach(ui->tabRealData);

    protocolBox = new ProtocolBox({this, ui->com485DealConfig, ui->comDealConfig, ui->btnSet485DealConfig,
                                   ui->btnSetDealConfig, ui->btnGetDealCfg},
                                  this);
    connect(protocolBox, &ProtocolBox::sig_set485Deal, this, &Window_BasicInfo::sig_set485Deal);
    connect(protocolBox, &ProtocolBox::sig_setCanDeal, this, &Window_BasicInfo::sig_setCanDeal);
    connect(protocolBox, &ProtocolBox::sig_getBmsPackData, this, &Window_BasicInfo::sig_getBmsPackData);
    arrangeForNarrowRoom();
}

// Where the page has no room for its three columns side by side (a small
// screen, or the side panel open), the status column goes below the other
// two; where it has none for two, every column goes below the one before.
void Window_BasicInfo::arrangeForNarrowRoom()
{
    QGridLayout *grid = ui->gridLayout_11;
    m_reflow = new Reflow(ui->scrollAreaWidgetContents);
    m_reflow->addPart(ui->scrollAreaWidgetContents, {
        {
            {ui->widget_4, grid, 0, 1, 1, 2},
            {ui->widget_5, grid, 1, 0, 1, 3},
            {ui->groupBox_7, grid, 2, 0, 1, 3},
        },
        {
            {ui->widget_3, grid, 0, 0, 1, 3},
            {ui->widget_4, grid, 1, 0, 1, 3},
            {ui->widget_5, grid, 2, 0, 1, 3},
            {ui->groupBox_7, grid, 3, 0, 1, 3},
        },
    });
}

Window_BasicInfo::~Window_BasicInfo()
{
    delete chartVolCur;
    delete chartCellVol;
    delete chartTemp;
    delete ui;
}

void Window_BasicInfo::setupBadges()
{
    for (int i = 0; i < sl_alarmList.size(); ++i)
        alarmLabels.append(newBadge(ui->widget_ala, kAlarmStyle, alarmList(i)));
    for (int i = 0; i < sl_protectList.size(); ++i)
        protectLabels.append(newBadge(ui->widget_pro, kProtectStyle, protectList(i)));
}

QLabel *Window_BasicInfo::newBadge(QWidget *area, const char *style, const QString &text)
{
    auto *badge = new QLabel(area);
    badge->setStyleSheet(QString::fromUtf8(style));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumSize(95, 30);
    badge->setText(text);
    badge->setToolTip(text);
    badge->hide();
    return badge;
}

CustomChart *Window_BasicInfo::curveWindow(CurveWindow which)
{
    CustomChart *&chart = chartOf(which);
    if (!chart) {
        chart = new CustomChart;
        // Clearing any one window restarts the curves of all three.
        connect(chart, &CustomChart::slot_restart, this, &Window_BasicInfo::restartCurves);
        nameCurves(which);
    }
    return chart;
}

CustomChart *&Window_BasicInfo::chartOf(CurveWindow which)
{
    switch (which) {
    case VolCur:
        return chartVolCur;
    case CellVol:
        return chartCellVol;
    case Temp:
        break;
    }
    return chartTemp;
}

void Window_BasicInfo::nameCurves(CurveWindow which)
{
    CustomChart *chart = chartOf(which);
    switch (which) {
    case VolCur:
        chart->setWindowTitle(tr("电压电流"));
        chart->setSeriesNameList(tr("总电压,总电流").split(","), 1, 1);
        chart->getAxisY()->setTitleText(tr("电压(V)"));
        chart->getAxisY2()->setTitleText(tr("电流(A)"));
        break;
    case CellVol:
        chart->setWindowTitle(tr("最高最低单体"));
        chart->setSeriesNameList(tr("最高单体,最低单体").split(","), -1, -1);
        chart->getAxisY()->setTitleText(tr("电压(mV)"));
        break;
    case Temp:
        chart->setWindowTitle(tr("最高最低温度"));
        chart->setSeriesNameList(tr("最大温度,最小温度").split(","), -1, -1);
        chart->getAxisY()->setTitleText(tr("温度(℃)"));
        break;
    }
    chart->getAxisX()->setTitleText(tr("秒(S)"));
}

void Window_BasicInfo::restartCurves()
{
    curveData.clear();
    curveClock.start();
}

qint64 Window_BasicInfo::curveElapsedMs() const
{
    return curveClock.elapsed();
}

void Window_BasicInfo::setVolOneCell(int row, int column, QString text)
{
    g_setTabOneCell(ui->tabVol, row, column, text);
}

void Window_BasicInfo::setTempOneCell(int row, int column, QString text)
{
    g_setTabOneCell(ui->tabTemp, row, column, text);
}

void Window_BasicInfo::setBmsBasicData()
{
    appendCurvePoints();
    showValues();
    showCellTable();
    showTempTable();
    showStates();
    showBadges();
    protocolBox->showLive(bmsInfo);
}

namespace {

// The extremes of the record's words: between them they give every value
// field its widest text.
QList<BmsBasicInfo> extremeRecords()
{
    QList<BmsBasicInfo> records;
    for (const int byte : {0x00, 0xFF, 0x7F, 0x80}) {
        BmsBasicInfo record;
        std::memset(&record, byte, sizeof(record));
        records << record;
    }
    BmsBasicInfo widestDifference{};
    widestDifference.volMin = 0xFFFF;
    records << widestDifference;
    return records;
}

} // namespace

// No value field clips its value: each is at least as wide as the widest text
// it can show, in its own font, plus its frame.
void Window_BasicInfo::fitValueFields()
{
    const QList<BmsBasicInfo> records = extremeRecords();
    for (const ValueLabel &value : kValueLabels) {
        QLabel *label = ui->*value.label;
        label->ensurePolished();
        int widest = 0;
        for (const BmsBasicInfo &record : records)
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(value.text(record)));
        const int width = widest + 2 * label->frameWidth() + 2 * label->margin() + kFieldPadding;
        label->setMinimumWidth(qMax(label->minimumWidth(), width));
        label->setMaximumWidth(qMax(label->maximumWidth(), width));
    }
}

// Units and separators of a fixed width still show their text whole in
// every language.
void Window_BasicInfo::fitFixedLabels()
{
    for (QLabel *label : ui->scrollAreaWidgetContents->findChildren<QLabel *>()) {
        if (label->minimumWidth() != label->maximumWidth() || label->text().isEmpty())
            continue;
        label->ensurePolished();
        const int needed = label->minimumSizeHint().width();
        if (needed > label->minimumWidth())
            label->setFixedWidth(needed);
    }
}

// The protocol names differ only in their ends (EXT-06 to EXT-09): each box
// as wide as its longest name, whatever room the page has.
void Window_BasicInfo::fitProtocolBox()
{
    FieldFit::keepTextsWhole(ui->groupBox_pro_2);
}

// The battery information and SOP areas and the page itself keep narrow side
// margins, so the three columns fit 80 % of a common desktop in every language.
void Window_BasicInfo::narrowValueAreas()
{
    const QMargins page = ui->gridLayout_11->contentsMargins();
    ui->gridLayout_11->setContentsMargins(kPageSideMargin, page.top(), kPageSideMargin, page.bottom());
    for (QLayout *area : {static_cast<QLayout *>(ui->gridLayout_9), static_cast<QLayout *>(ui->gridLayout_18)}) {
        const QMargins m = area->contentsMargins();
        area->setContentsMargins(kValueAreaMargin, m.top(), kValueAreaMargin, m.bottom());
    }
}

void Window_BasicInfo::setStale(bool on)
{
    if (on == stale)
        return;
    stale = on;
    QList<QWidget *> fields = {ui->tabVol, ui->tabTemp, ui->planSoc, ui->planSoh, ui->widget_ala, ui->widget_pro};
    for (const ValueLabel &value : kValueLabels)
        fields << ui->*value.label;
    for (const StateValue &state : kPackStates)
        fields << ui->*state.button;
    for (const StateBit &state : kStateBits)
        fields << ui->*state.button;
    for (QWidget *field : qAsConst(fields))
        field->setEnabled(!stale);
    ui->planSoc->setLive(!stale);
}

void Window_BasicInfo::appendCurvePoints()
{
    if (curveRestart) {
        curveRestart = false;
        curveClock.start();
    }
    const double x = double(curveElapsedMs() / 1000);
    curveData.append(x, {bmsInfo.packVol * 0.01, basicCurrentAmps(bmsInfo.packCur), double(bmsInfo.volMax),
                         double(bmsInfo.volMin), offsetTenthsToCelsius(bmsInfo.tempMax),
                         offsetTenthsToCelsius(bmsInfo.tempMin)});

    const struct {
        CustomChart *chart;
        int first;
        int last;
    } windows[] = {{chartVolCur, 0, 1}, {chartCellVol, 2, 3}, {chartTemp, 4, 5}};
    for (const auto &window : windows) {
        if (window.chart && window.chart->getIsShow())
            window.chart->loadData(curveData.data(), window.first, window.last);
    }
}

void Window_BasicInfo::showValues()
{
    for (const ValueLabel &value : kValueLabels)
        (ui->*value.label)->setText(value.text(bmsInfo));
    ui->planSoc->setValue(int(bmsInfo.soc * 0.01));
    ui->planSoc->setLive(!stale);
    ui->planSoh->setValue(int(bmsInfo.soh));
}

void Window_BasicInfo::showCellTable()
{
    CellGrid grid(ui->tabVol);
    fillHalves(ui->tabVol, bmsInfo.cellNum,
               [this, &grid](int row, int column, int cell) { showCell(grid, row, column, cell); });
    writeGrid(ui->tabVol, grid, true);
}

// One cell (from 0) in the three columns from `column`: number, voltage, unit,
// green while it balances. A cell the record holds no voltage for shows its number only.
void Window_BasicInfo::showCell(CellGrid &grid, int row, int column, int cell)
{
    const bool stored = cell < kStoredCells;
    grid.set(row, column, whole(cell + 1));
    grid.set(row, column + 1, stored ? whole(bmsInfo.cellVoltage[cell]) : QString());
    grid.set(row, column + 2, stored ? tr("mV") : QString());
    if (cell < kBalanceBits && (bmsInfo.balanceBits >> cell) & 1u) {
        for (int c = column; c < column + 3; ++c)
            grid.mark(row, c);
    }
}

void Window_BasicInfo::showTempTable()
{
    CellGrid grid(ui->tabTemp);
    fillHalves(ui->tabTemp, bmsInfo.tempNum,
               [this, &grid](int row, int column, int sensor) { showSensor(grid, row, column, sensor); });
    writeGrid(ui->tabTemp, grid, false);
}

// One sensor (from 0): name, temperature, unit; without a stored value its name only.
void Window_BasicInfo::showSensor(CellGrid &grid, int row, int column, int sensor)
{
    const bool stored = sensor < kStoredSensors;
    grid.set(row, column, tr("温度%1").arg(sensor + 1));
    grid.set(row, column + 1, stored ? fixed(offsetTenthsToCelsius(bmsInfo.temperature[sensor]), 1) : QString());
    grid.set(row, column + 2, stored ? QString::fromUtf8("℃") : QString());
}

void Window_BasicInfo::showStates()
{
    for (const StateValue &state : kPackStates)
        (ui->*state.button)->setChecked(bmsInfo.packState == state.packState);
    for (const StateBit &state : kStateBits)
        (ui->*state.button)->setChecked((bmsInfo.*state.word >> state.bit) & 1u);
}

// The protection area shows its badges by rising bit; the alarm area the
// full-charge badge first, then the alarms by rising bit.
void Window_BasicInfo::showBadges()
{
    QList<QLabel *> alarms;
    QList<QLabel *> protections;
    const uint32_t protect = joinWords(bmsInfo.protectBits);
    for (int i = 0; i < protectLabels.size(); ++i) {
        if (!((protect >> i) & 1u))
            continue;
        if (sl_protectList[i] == QString::fromUtf8(kFullChargeProtection))
            alarms.prepend(alarmLabels.last());
        else
            protections.append(protectLabels[i]);
    }
    const uint32_t alarm = joinWords(bmsInfo.alarmBits);
    for (int i = 0; i < alarmLabels.size() - 1; ++i) {
        if ((alarm >> i) & 1u)
            alarms.append(alarmLabels[i]);
    }
    ::showBadges(alarmLayout, shownAlarms, alarms);
    ::showBadges(protectLayout, shownProtections, protections);
}

void Window_BasicInfo::resizeEvent(QResizeEvent *event)
{
    fitColumns(ui->tabVol);
    fitColumns(ui->tabTemp);
    QWidget::resizeEvent(event);
}

// The tables also change width while the page keeps its size (a language
// switch re-flows the columns of the page); without a scroll bar the last
// column would stay cut off until the next resize of the page.
bool Window_BasicInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == ui->tabVol || watched == ui->tabTemp))
        fitColumns(static_cast<QTableWidget *>(watched));
    return QWidget::eventFilter(watched, event);
}

void Window_BasicInfo::fitColumns(QTableWidget *table)
{
    const int width = table->width();
    for (int c = 0; c < int(std::size(kColumnPercents)); ++c)
        table->setColumnWidth(c, width * kColumnPercents[c] / 100);
}

void Window_BasicInfo::refLanguage()
{
    ui->retranslateUi(this);
    fitFixedLabels();
    fitProtocolBox();
    m_reflow->remeasure();
    ui->tabVol->setHorizontalHeaderLabels(headTabVolJTZW());
    ui->tabTemp->setHorizontalHeaderLabels(headTabTempJTZW());
    realTable->refLanguage();
    for (int i = 0; i < alarmLabels.size(); ++i) {
        alarmLabels[i]->setText(alarmList(i));
        alarmLabels[i]->setToolTip(alarmList(i));
    }
    for (int i = 0; i < protectLabels.size(); ++i) {
        protectLabels[i]->setText(protectList(i));
        protectLabels[i]->setToolTip(protectList(i));
    }
    for (const CurveWindow which : {VolCur, CellVol, Temp}) {
        if (chartOf(which)) {
            chartOf(which)->refLanguage();
            nameCurves(which);
        }
    }
}

// Recording runs for every live reply; the on-screen table only while its box is ticked.
void Window_BasicInfo::slot_addRealTab(int addr)
{
    RealDataFile::append(bmsInfo, addr);
    if (ui->chkReal->isChecked())
        realTable->addRow(bmsInfo, addr);
}

void Window_BasicInfo::slot_getDealResult()
{
    protocolBox->showStored(packInfo);
}

void Window_BasicInfo::on_btnClearReal_clicked()
{
    realTable->clear();
}

void Window_BasicInfo::on_btnExData_clicked()
{
    CsvTableExport::exportTable(this, tr("实时数据-%1"), headTabRealJTZW(), realTable->allRows());
}

void Window_BasicInfo::on_btnGetDealCfg_clicked()
{
    protocolBox->read();
}

void Window_BasicInfo::on_btnSet485DealConfig_clicked()
{
    protocolBox->setRs485();
}

void Window_BasicInfo::on_btnSetDealConfig_clicked()
{
    protocolBox->setCan();
}
