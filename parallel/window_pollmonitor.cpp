/*
 * Toggles g_config.f_pollData and, while it is not 0, adds a table row from bmsInfo each time
 * slot_addRealTab() is called. The start button's caption is derived from that flag, so
 * showMonitoring() has to follow every change of it. Clearing and exporting work on the table's
 * stored rows, and the address selection is only requested by a signal.
 */
#include "parallel/window_pollmonitor.h"

#include "core/globalconfig.h"
#include "core/text_tables.h"
#include "monitor/realdatatable.h"
#include "protocol/bms_records.h"
#include "widgets/csvtableexport.h"
#include "widgets/tablecolumns.h"
#include "ui_window_pollmonitor.h"

namespace {

constexpr int kTimeColumn = 1;

} // namespace

Window_PollMonitor::Window_PollMonitor(QWidget *parent)
    : QWidget(parent), ui(new Ui_Window_PollMonitor)
{
    ui->setupUi(this);
    // The same rows as the real-time page's table: kept raw, so a day of
    // monitoring stays small.
    table = new RealDataTable(this);
    table->attach(ui->tabRealData);
    TableColumns::fitTitles(ui->tabRealData, kTimeColumn);
}

Window_PollMonitor::~Window_PollMonitor()
{
    delete ui;
}

void Window_PollMonitor::refLanguage()
{
    ui->retranslateUi(this);
    // retranslateUi() can put back the form's own caption, so the one for the current state is set
    // after it.
    showMonitoring();
    table->refLanguage();
    TableColumns::fitTitles(ui->tabRealData, kTimeColumn);
}

void Window_PollMonitor::showMonitoring()
{
    ui->btnStart->setText(g_config.f_pollData.load() == 1 ? tr("停止监控") : tr("开始监控"));
}

// The flag is read now: a reply that arrives after monitoring stopped adds nothing.
void Window_PollMonitor::slot_addRealTab(int addr)
{
    if (g_config.f_pollData.load() == 0)
        return;
    // The values come from the shared bmsInfo, which must still hold the reply of addr when this
    // slot runs.
    table->addRow(bmsInfo, addr);
    ui->labAddr->setText(QString("%1").arg(addr, 2, 10, QChar('0')));
}

QString Window_PollMonitor::getRealTabOneRowData(int row) const
{
    return table->rowData(row);
}

void Window_PollMonitor::on_btnClearReal_clicked()
{
    table->clear();
}

void Window_PollMonitor::on_btnExData_clicked()
{
    CsvTableExport::exportTable(this, tr("实时数据-%1"), headTabRealJTZW(), table->allRows());
}

void Window_PollMonitor::on_btnPollCfg_clicked()
{
    emit sig_showPollCfg();
}

void Window_PollMonitor::on_btnStart_clicked()
{
    // A flag of 1 becomes 0, and any other value becomes 1.
    g_config.f_pollData = g_config.f_pollData.load() == 1 ? 0 : 1;
    showMonitoring();
}
