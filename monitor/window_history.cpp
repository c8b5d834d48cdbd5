#include "monitor/window_history.h"
#include "ui_window_history.h"

#include <QMessageBox>

#include "monitor/historyrow.h"
#include "protocol/bms_records.h"
#include "widgets/accesscode.h"
#include "widgets/bustakeover.h"
#include "widgets/csvtableexport.h"
#include "widgets/heldbutton.h"
#include "widgets/logingate.h"
#include "widgets/profileconsent.h"
#include "widgets/tablecolumns.h"

namespace {

const char kAccessCode[] = "5917";
const int kTimeColumn = 2;

enum Status { NoRecord = 0, Record = 1, Restart = 2 };

} // namespace

Window_History::Window_History(QWidget *parent)
    : QWidget(parent), ui(new Ui::Window_History)
{
    ui->setupUi(this);
    QTableWidget *table = ui->tabHistory;
    table->setColumnCount(HistoryRow::kColumns);
    table->setHorizontalHeaderLabels(HistoryRow::titles());
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->setVisible(false);
    table->setFocusPolicy(Qt::NoFocus);
    fitColumns();
}

Window_History::~Window_History()
{
    delete ui;
}

void Window_History::logIn(uint8_t level)
{
    LoginGate::enable(ui->btnClearHis, level != 0);
}

void Window_History::refLanguage()
{
    ui->retranslateUi(this);
    ui->tabHistory->setHorizontalHeaderLabels(HistoryRow::titles());
    fitColumns();
}

// At most 500 rows: every one is measured again for the new titles.
void Window_History::fitColumns()
{
    TableColumns::fitTitles(ui->tabHistory, kTimeColumn);
    for (int row = 0; row < ui->tabHistory->rowCount(); ++row)
        TableColumns::widenTo(ui->tabHistory, row);
}

void Window_History::setHistory()
{
    if (ofThisRead())
        setTabOneRow(curRow);
}

// The result of a request the read given up by a new Read click had in
// flight belongs to no read; the new read starts once the last is in.
bool Window_History::ofThisRead()
{
    pending = qMax(0, pending - 1);
    if (ignored == 0)
        return true;
    if (--ignored == 0 && startDue) {
        startDue = false;
        requestRecord(0);
    }
    return false;
}

void Window_History::setTabOneCell(int row, int col, QString text)
{
    if (QTableWidgetItem *item = ui->tabHistory->item(row, col))
        item->setText(text);
}

QString Window_History::getTabOneCellData(int row, int col)
{
    const QTableWidgetItem *item = ui->tabHistory->item(row, col);
    return item ? item->text() : QString();
}

QString Window_History::getTabOneRowData(int row)
{
    return CsvTableExport::rowText(CsvTableExport::tableRow(ui->tabHistory, row));
}

// The next record is asked for before the row is laid out: the unit answers
// meanwhile.
void Window_History::setTabOneRow(int row)
{
    QTableWidget *table = ui->tabHistory;
    retried = false;
    const HistoryRecord record = hisInfo;
    if (record.status == Restart && !isStop) {
        requestRecord(2);
        table->setRowCount(0);
        curRow = 0;
        return;
    }
    if (record.status == Record && curRow < kMaxRows - 1 && !isStop) {
        ++curRow;
        requestRecord(1);
    }

    table->setRowCount(row + 1);
    for (int col = 0; col < HistoryRow::kColumns; ++col) {
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, col, item);
    }
    setTabOneCell(row, 0, QString::number(row + 1));
    if (record.status == NoRecord) {
        QMessageBox::information(this, tr("提示"), tr("无记录"));
        return;
    }
    const QStringList cells = HistoryRow::cells(record);
    for (int col = 1; col < HistoryRow::kColumns; ++col)
        setTabOneCell(row, col, cells.value(col - 1));
    // Event names and the coded states vary in length: each record widens
    // the columns it needs.
    TableColumns::widenTo(table, row);
}

void Window_History::requestRecord(int mode)
{
    lastMode = mode;
    ++pending;
    emit sig_getHistory(mode);
}

// A request the worker dropped while it was busy, or one the BMS did not
// answer, is sent once more (taking the bus first); when that brings nothing
// either, the user is told the history shown is incomplete. A request for the
// next record that went out may have moved the unit on: sent again it could
// pass over a record, so the read ends there and the user is told at once; so
// it does when another page took the bus over.
void Window_History::historyMissed(bool cut)
{
    if (!ofThisRead() || isStop)
        return;
    if (!retried && !cut) {
        retried = true;
        const bool free = BusTakeover::takeBus();
        if (isStop)
            return;
        if (free) {
            requestRecord(lastMode);
            return;
        }
    }
    QMessageBox::warning(this, tr("读取记录"), tr("历史记录读取中断，表中的记录不完整，请重新读取"));
}

// The take-over gives up the request the read under way has in flight: its
// result, which may come during the wait or after it, is that read's. One
// still queued for the worker may find the bus idle after the wait: the new
// read is asked for only once that result is in, as asked sooner it would
// run while that one runs, and their results would come the other way round.
void Window_History::on_btnReadHistory_clicked()
{
    HeldButton::disable(ui->btnReadHistory);
    const int ignoredBefore = ignored;
    ignored = pending;
    if (!BusTakeover::waitSerialIdle(this, tr("读取记录"))) {
        ignored = ignoredBefore;
    } else {
        isStop = false;
        retried = false;
        ui->tabHistory->setRowCount(0);
        curRow = 0;
        startDue = ignored > 0;
        if (!startDue)
            requestRecord(0);
    }
    HeldButton::enable(ui->btnReadHistory);
}

void Window_History::stopRead()
{
    isStop = true;
    startDue = false;
}

void Window_History::on_btnStop_clicked()
{
    stopRead();
}

int Window_History::recordRowCount() const
{
    // A record always names its address; the row of a "no record" reply does not.
    const QTableWidget *table = ui->tabHistory;
    const int rows = table->rowCount();
    const QTableWidgetItem *address = rows > 0 ? table->item(rows - 1, 1) : nullptr;
    return address && address->text().isEmpty() ? rows - 1 : rows;
}

void Window_History::on_btnExHistory_clicked()
{
    CsvTableExport::exportTable(this, tr("历史记录-%1"), HistoryRow::titles(),
                                CsvTableExport::tableRows(ui->tabHistory, recordRowCount()));
}

void Window_History::on_btnClearHis_clicked()
{
    stopRead();
    if (!confirmAccessCode(this, {tr("重要操作"), tr("请输入密令 5917"), tr("错误"), tr("密令错误")},
                           QLatin1String(kAccessCode)))
        return;
    // The button's English text runs over two lines; a title takes one.
    const QString title = tr("清除历史记录").replace('\n', ' ');
    if (!ProfileConsent::granted(this, title, {&DeviceProfile::writeTag, &DeviceProfile::cmdClearHistory}))
        return;
    HeldButton::disable(ui->btnClearHis);
    if (BusTakeover::waitSerialIdle(this, title))
        emit sig_clearHistory();
    HeldButton::enable(ui->btnClearHis);
}
