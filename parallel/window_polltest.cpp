#include "parallel/window_polltest.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>
#include <QTimer>

#include "core/global_function.h"
#include "core/text_tables.h"
#include "parallel/paralleldatafile.h"
#include "parallel/polldatatable.h"
#include "parallel/slavedatatext.h"
#include "protocol/bms_records.h"
#include "widgets/bustakeover.h"
#include "widgets/csvtableexport.h"
#include "widgets/heldbutton.h"
#include "widgets/flowlayout.h"
#include "widgets/reflow.h"
#include "widgets/tablecolumns.h"
#include "ui_window_polltest.h"

namespace {

const char kOnlineStyle[] = "font: 12px \"黑体\";color: rgb(0, 100, 0);background-color: rgb(150, 255, 150);"
                            "border: 1px solid rgb(0, 200, 0);border-radius: 10px;";
const char kStateStyle[] = "font: 12px \"黑体\";color: rgb(200, 0, 0);background-color: rgb(255, 150, 150);"
                           "border: 1px solid rgb(200, 0, 0);border-radius: 10px;";

constexpr int kSlaveBadges = 16;
constexpr int kRecords = 16;
constexpr int kReadIntervalMs = 1000;
constexpr uint8_t kMasterSource = 0x44;
constexpr uint8_t kSlaveSource = 0x45;

// The widest text each kind of field can be given, so none clips its value.
const char kWidestWord[] = "65535";
const char kWidestCurrent[] = "-21474836.48";
const char kWidestTemperature[] = "-273.10";
const char kWidestVoltage[] = "655.35";
const char kWidestCapacity[] = "400.00";
const char kWidestBarCode[] = "WWWWWWWWWWWWW";
// Room around a badge group's badge and title.
constexpr int kGroupSlack = 8;
constexpr int kTitleInset = 22;
constexpr int kBadgeMaxWidth = 150;
constexpr int kTimeColumn = 1;

QString decimal(unsigned value)
{
    return QString::number(value);
}

} // namespace

Window_PollTest::Window_PollTest(QWidget *parent)
    : QWidget(parent), ui(new Ui_Window_PollTest)
{
    ui->setupUi(this);
    masterCells = {ui->eidtMCell1,  ui->eidtMCell2,  ui->eidtMCell3,  ui->eidtMCell4,  ui->eidtMCell5,  ui->eidtMCell6,
                   ui->eidtMCell7,  ui->eidtMCell8,  ui->eidtMCell9,  ui->eidtMCell10, ui->eidtMCell11, ui->eidtMCell12,
                   ui->eidtMCell13, ui->eidtMCell14, ui->eidtMCell15, ui->eidtMCell16};
    slaveCells = {ui->eidtSCell1,  ui->eidtSCell2,  ui->eidtSCell3,  ui->eidtSCell4,  ui->eidtSCell5,  ui->eidtSCell6,
                  ui->eidtSCell7,  ui->eidtSCell8,  ui->eidtSCell9,  ui->eidtSCell10, ui->eidtSCell11, ui->eidtSCell12,
                  ui->eidtSCell13, ui->eidtSCell14, ui->eidtSCell15, ui->eidtSCell16};
    setupBadges();
    fitEdits();

    readTimer = new QTimer(this);
    readTimer->start(kReadIntervalMs);
    connect(readTimer, &QTimer::timeout, this, &Window_PollTest::onTimer);
    connect(ui->btnReadMaster, &QPushButton::clicked, this, &Window_PollTest::readMaster);
    connect(ui->btnReadSlave, &QPushButton::clicked, this, &Window_PollTest::readSlave);
    connect(ui->radStartPoll, &QRadioButton::clicked, this,
            [this] { g_config.f_pollRQSlave = ui->radStartPoll->isChecked() ? 1 : 0; });

    pollData = new PollDataTable(this);
    pollData->attach(ui->tabPollData);
    placePanels();
    fitTexts();
}

Window_PollTest::~Window_PollTest()
{
    delete ui;
}

void Window_PollTest::setupBadges()
{
    struct Box {
        BadgeGroup *group;
        QWidget *box;
        QTextBrowser *browser;
    };
    const Box boxes[] = {
        {&link, ui->widget_link, ui->editMComStatus},     {&pro, ui->widget_pro, ui->editMProStatus},
        {&volPro, ui->widget_volPro, ui->editSVolStatus}, {&tempPro, ui->widget_tempPro, ui->editSTempStatus},
        {&fet, ui->widget_fet, ui->editSFETStatus},        {&ala, ui->widget_ala, ui->editSAlarmStatus},
    };
    for (const Box &b : boxes) {
        b.group->flow = new FlowLayout(b.box, -1, -1, -1);
        b.browser->hide();
    }
    for (int i = 0; i < kSlaveBadges; ++i) {
        const QString name = QString("Slave_%1").arg(i + 1);
        link.badges << newBadge(ui->widget_link, kOnlineStyle, name);
        pro.badges << newBadge(ui->widget_pro, kStateStyle, name);
    }
    // Named in the language now loaded; refLanguage renames them.
    const struct {
        BadgeGroup *group;
        QWidget *box;
        int count;
        QString (*name)(int);
    } named[] = {
        {&volPro, ui->widget_volPro, int(sl_volProList.size()), volProList},
        {&tempPro, ui->widget_tempPro, int(sl_tempProList.size()), tempProList},
        {&fet, ui->widget_fet, int(sl_fetStatusList.size()), fetStatusList},
        {&ala, ui->widget_ala, int(sl_packAlarmList.size()), packAlarmList},
    };
    for (const auto &n : named) {
        n.group->name = n.name;
        for (int i = 0; i < n.count; ++i)
            n.group->badges << newBadge(n.box, kStateStyle, n.name(i));
    }
}

QLabel *Window_PollTest::newBadge(QWidget *box, const char *style, const QString &text)
{
    auto *badge = new QLabel(box);
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumSize(95, 30);
    // A long name takes two lines rather than widening its whole group.
    badge->setMaximumWidth(kBadgeMaxWidth);
    badge->setWordWrap(true);
    badge->setStyleSheet(QString::fromUtf8(style));
    badge->setText(text);
    badge->setToolTip(text);
    badge->hide();
    return badge;
}

// Shown badges stand in ascending bit order: on a change every badge is taken
// out and the set ones added again in order.
void Window_PollTest::showBits(BadgeGroup &group, uint16_t bits)
{
    if (bits == group.shown)
        return;
    for (int i = 0; i < group.badges.size(); ++i) {
        QLabel *badge = group.badges[i];
        const bool on = (bits >> i) & 1u;
        group.flow->removeWidget(badge);
        if (on)
            group.flow->addWidget(badge);
        badge->setVisible(on);
    }
    group.shown = bits;
}

// Minimum widths from the widest value each edit can be given.
void Window_PollTest::fitEdits()
{
    struct Fit {
        QList<QLineEdit *> edits;
        const char *widest;
    };
    const Fit fits[] = {
        {masterCells + slaveCells + QList<QLineEdit *>{ui->editMPackNum, ui->editMPollNum, ui->eidtMCellMax,
                                                        ui->eidtMCellMin, ui->editMSOC, ui->editMSOH,
                                                        ui->editMCycNum, ui->editSPackNum, ui->eidtSCellMax,
                                                        ui->eidtSCellMin, ui->editSSOC, ui->editSSOH,
                                                        ui->editSCycNum, ui->editSSofVer},
         kWidestWord},
        {{ui->editMPackCur, ui->editSPackCur}, kWidestCurrent},
        {{ui->editMTempMax, ui->editMTempMin, ui->editSTempMax, ui->editSTempMin}, kWidestTemperature},
        {{ui->editMPackVol, ui->editSPackVol}, kWidestVoltage},
        {{ui->editSCapAll, ui->editSCapRm}, kWidestCapacity},
        {{ui->editSBarCode}, kWidestBarCode},
    };
    for (const Fit &fit : fits) {
        for (QLineEdit *edit : fit.edits) {
            edit->ensurePolished();
            const QMargins margins = edit->textMargins() + edit->contentsMargins();
            // The frame and the line edit's own inner margin of 2 pixels a side.
            const int width = edit->fontMetrics().horizontalAdvance(QString::fromLatin1(fit.widest)) +
                              margins.left() + margins.right() + 2 * 2 + 2 * 2;
            edit->setMinimumWidth(qMax(edit->minimumWidth(), width));
        }
    }
}

// Captions of several words may take two lines, so the English page still
// fits beside its badge groups without scrolling sideways; a caption without
// a space keeps its line (Chinese would break between any two characters).
void Window_PollTest::wrapCaptions()
{
    for (QGridLayout *grid : {ui->gridLayout, ui->gridLayout_2}) {
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            auto *caption = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
            if (caption && (column == 0 || column == 4))
                caption->setWordWrap(caption->text().contains(' '));
        }
    }
}

// What depends on the language: the badge groups show their titles and a
// whole badge, the table's columns their titles and the time.
void Window_PollTest::fitTexts()
{
    wrapCaptions();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (BadgeGroup *group : {&link, &pro, &volPro, &tempPro, &fet, &ala}) {
        QWidget *box = group->flow->parentWidget();
        while (!qobject_cast<QGroupBox *>(box))
            box = box->parentWidget();
        int badge = 0;
        for (QLabel *b : group->badges) {
            b->ensurePolished();
            badge = qMax(badge, b->sizeHint().width());
        }
        const QMargins inner = group->flow->contentsMargins() + box->layout()->contentsMargins();
        box->ensurePolished();
        const int content = badge + inner.left() + inner.right() + scrollBar + kGroupSlack;
        const int title = box->fontMetrics().horizontalAdvance(static_cast<QGroupBox *>(box)->title()) + kTitleInset;
        box->setMinimumWidth(qMax(content, title));
    }
    TableColumns::fitTitles(ui->tabPollData, kTimeColumn);
    m_reflow->remeasure();
}

// The slave panel stands beside the master panel where both fit, below it
// otherwise; where a panel alone has no room, its state groups go below its
// values. The page then scrolls up and down, never sideways.
void Window_PollTest::placePanels()
{
    QGridLayout *panels = ui->gridLayout_22;
    m_reflow = new Reflow(ui->scrollAreaWidgetContents);
    m_reflow->addPart(ui->scrollAreaWidgetContents, {{{ui->groupBox, panels, 0, 0, 1, 2},
                                                      {ui->group, panels, 1, 0, 1, 2},
                                                      {ui->groupBox_5, panels, 2, 0, 1, 2}}});
    m_reflow->addPart(ui->groupBox, {{{ui->verticalLayout_3, ui->gridLayout_9, 1, 0}}});
    m_reflow->addPart(ui->group, {{{ui->verticalLayout, ui->gridLayout_10, 1, 0}}});
}

void Window_PollTest::onTimer()
{
    if (g_config.linkState.load() == LINK_IDLE && !BusTakeover::pollHeld() && ui->radContRead->isChecked())
        emit ui->btnReadSlave->clicked(false);
}

void Window_PollTest::readMaster()
{
    BusTakeover::waitSerialIdle(this, ui->btnReadMaster, tr("读取主机数据"), [this] { emit sig_getRQMasterData(); });
}

void Window_PollTest::readSlave()
{
    const auto request = [this] {
        if (ui->radStartPoll->isChecked())
            emit sig_pollRQSlaveData();
        else
            emit sig_getRQSlaveData();
    };
    // While slaves are polled a busy bus is skipped without a message.
    if (g_config.f_pollRQSlave.load() == 0) {
        BusTakeover::waitSerialIdle(this, ui->btnReadSlave, tr("读取从机数据"), request);
        return;
    }
    HeldButton::disable(ui->btnReadSlave);
    if (BusTakeover::takeBus())
        request();
    HeldButton::enable(ui->btnReadSlave);
}

void Window_PollTest::setMasterInfo()
{
    const MasterInfo &m = masInfo;
    ui->editMPackNum->setText(decimal(m.cellNum));
    ui->editMPollNum->setText(decimal(m.pollNum));
    for (int i = 0; i < masterCells.size(); ++i)
        masterCells[i]->setText(decimal(m.cellVoltage[i]));
    ui->eidtMCellMax->setText(decimal(m.cellMax));
    ui->eidtMCellMin->setText(decimal(m.cellMin));
    ui->editMPackVol->setText(SlaveDataText::voltage(m.packVol));
    ui->editMPackCur->setText(SlaveDataText::current(m.packCur));
    ui->editMTempMax->setText(SlaveDataText::temperature(m.tempMax));
    ui->editMTempMin->setText(SlaveDataText::temperature(m.tempMin));
    ui->editMSOC->setText(decimal(m.soc));
    ui->editMSOH->setText(decimal(m.soh));
    ui->editMCycNum->setText(decimal(m.cycNum));
    showBits(link, m.onlineBits);
    showBits(pro, m.protectBits);

    // The summary holds records for the addresses 1 to 16 only.
    const int address = g_config.curAddr.load();
    if (address >= 1 && address <= kRecords)
        showSlaveRecord(m.slave[address - 1]);
    else
        clearSlavePanel();
    showSlaveSource(kMasterSource, address);
}

// The fields a master's slave record and a slave's own reply share; only
// their capacities differ in scale.
template <class Record>
void Window_PollTest::showSlaveFields(const Record &r, QString (*capacity)(uint16_t))
{
    ui->editSPackNum->setText(decimal(r.cellNum));
    for (int i = 0; i < slaveCells.size(); ++i)
        slaveCells[i]->setText(decimal(r.cellVoltage[i]));
    ui->eidtSCellMax->setText(decimal(r.cellMax));
    ui->eidtSCellMin->setText(decimal(r.cellMin));
    ui->editSPackVol->setText(SlaveDataText::voltage(r.packVol));
    ui->editSPackCur->setText(SlaveDataText::current(r.packCur));
    ui->editSTempMax->setText(SlaveDataText::temperature(r.tempMax));
    ui->editSTempMin->setText(SlaveDataText::temperature(r.tempMin));
    ui->editSCapAll->setText(capacity(r.capAll));
    ui->editSCapRm->setText(capacity(r.capRm));
    ui->editSCycNum->setText(decimal(r.cycNum));
    ui->editSSOC->setText(decimal(r.soc));
    ui->editSSOH->setText(decimal(r.soh));
    showBits(volPro, r.volProBits);
    showBits(tempPro, r.tempProBits);
    showBits(fet, r.fetBits);
}

void Window_PollTest::showSlaveRecord(const SlaveRecord &r)
{
    showSlaveFields(r, SlaveDataText::recordCapacity);
    // A record has no alarm word, software version or bar code.
    showBits(ala, 0);
    ui->editSSofVer->clear();
    ui->editSBarCode->clear();
}

// No record exists for the selected address: nothing of another unit stays.
void Window_PollTest::clearSlavePanel()
{
    const QList<QLineEdit *> fields = ui->widget_2->findChildren<QLineEdit *>();
    for (QLineEdit *field : fields)
        field->clear();
    for (BadgeGroup *group : {&volPro, &tempPro, &fet, &ala})
        showBits(*group, 0);
}

void Window_PollTest::showSlaveSource(uint8_t source, int address)
{
    ui->labSoure->setText(QString("0x%1").arg(source, 2, 16, QChar('0')));
    ui->labSlaveNum->setText(QString("BMS%1").arg(address, 2, 10, QChar('0')));
    lastSource = source;
}

void Window_PollTest::setSlaveInfo()
{
    showSlave();
    savePollData();
}

// The panel is labelled with the unit that sent the reply.
void Window_PollTest::showSlave()
{
    const SlaveInfo &s = slaInfo;
    showSlaveFields(s, SlaveDataText::slaveCapacity);
    showBits(ala, s.alarmBits);
    ui->editSBarCode->setText(SlaveDataText::barCode(s));
    ui->editSSofVer->setText(decimal(s.softVer));
    showSlaveSource(kSlaveSource, s.busAddr);
}

void Window_PollTest::savePollData()
{
    ParallelDataFile::append(slaInfo, slaInfo.busAddr);
}

// Shows the last data again; a slave reply keeps the label of the unit that
// sent it and is not recorded a second time.
void Window_PollTest::setUI()
{
    if (lastSource == kSlaveSource)
        showSlave();
    else
        setMasterInfo();
}

void Window_PollTest::setContStatus(uint8_t cont_status)
{
    ui->radContRead->setChecked(cont_status == 1);
}

void Window_PollTest::setPollStatus(uint8_t poll_status)
{
    // The flag keeps the worker's slave poll running; the navigation relies on
    // this call to stop it when the page is left.
    ui->radStartPoll->setChecked(poll_status == 1);
    g_config.f_pollRQSlave = poll_status == 1 ? 1 : 0;
}

void Window_PollTest::refLanguage()
{
    ui->retranslateUi(this);
    pollData->refLanguage();
    for (BadgeGroup *group : {&volPro, &tempPro, &fet, &ala}) {
        for (int i = 0; i < group->badges.size(); ++i) {
            group->badges[i]->setText(group->name(i));
            group->badges[i]->setToolTip(group->name(i));
        }
    }
    fitTexts();
}

// The row carries the address of the unit that replied, also above 16, which
// the slave index of the signal cannot.
void Window_PollTest::setPollTabData(int)
{
    if (!ui->chkPoll->isChecked())
        return;
    pollData->addRow(slaInfo);
    // The state names and the serial number of a reply vary in length.
    TableColumns::widenTo(ui->tabPollData, 0);
}

QString Window_PollTest::getPollTabOneCellData(int row, int column) const
{
    return pollData->cellText(row, column);
}

QString Window_PollTest::getPollTabOneRowData(int row) const
{
    return pollData->rowData(row);
}

void Window_PollTest::on_btnClearPoll_clicked()
{
    pollData->clear();
}

void Window_PollTest::on_btnExPoll_clicked()
{
    CsvTableExport::exportTable(this, tr("并机数据-%1"), headTabPollJTZW(), pollData->allRows());
}
