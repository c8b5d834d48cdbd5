/*
 * Shows curves in a chart window and keeps their points twice: heldSeries is replaced by each
 * loadData and is what a save writes, while drawnPoints feeds the chart and is filled only by a
 * refresh while started. A stopped chart can therefore still be zoomed and scrolled while newer
 * data arrives unseen. A refresh matches the line series to the held ones, sets the axes and the
 * scroll bar, and ends in drawPoints, which thins drawnPoints to the visible range. Zooming,
 * scrolling and resizing reach drawPoints through the chart's signals. Entry k of seriesList and
 * of drawnPoints is the same curve.
 */
#include "monitor/customChart.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QLineSeries>
#include <QMessageBox>
#include <QValueAxis>
#include <QWheelEvent>
#include <cmath>
#include <limits>

#include "monitor/chartsettings.h"
#include "monitor/curvethinner.h"
#include "widgets/filedialogs.h"
#include "widgets/windowplacement.h"
#include "ui_customchart.h"

QT_CHARTS_USE_NAMESPACE

namespace {

// Used for this window and for its settings window. The font name is not ASCII, so both places
// decode the text with fromUtf8.
const char *const kStyle =
    "QWidget{font: 15px '黑体';}"
    "QPushButton{font: 15px '黑体';border: 1px solid rgb(180, 180, 180);border-radius:5px;padding: 10px 10px;}"
    "QPushButton:hover{background-color: rgb(229, 241, 251);border: 1px solid rgb(1, 123, 215);border-radius:5px;}"
    "QPushButton:pressed{background-color: rgb(205, 227, 245);border: 1px solid rgb(67, 132, 186);}";

// A hidden window's chart is not laid out; it thins for the width of the
// window until it is shown.
const int kHiddenColumns = 1000;

// The limits for a value axis and the printf-style format of its labels.
struct ValueRange {
    double min;
    double max;
    const char *format;
};

// The span decides the grid the range is rounded out to, half a span beyond
// the data on either side; small spans get one unit of room and a decimal.
ValueRange valueRange(double lo, double hi)
{
    // Tried from the largest down, and a span must exceed the step. Data from 3200 to 3350 spans
    // 150 and takes step 100: 3125 is rounded down to 3100 and 3425 up to 3500. Data from 3.2 to
    // 3.4 takes no step and gets 2 to 5.
    static const double steps[] = {1000, 100, 10};
    const double span = hi - lo;
    for (double step : steps) {
        if (span > step)
            return {std::floor((lo - span / 2) / step) * step,
                    std::ceil((hi + span / 2) / step) * step, "%.0f"};
    }
    return {std::floor(lo - 1), std::ceil(hi + 1), "%.1f"};
}

// Copies into dst's own storage instead of sharing src: the next change to
// a shared list would copy all of it into new memory, a day of points a second.
void copyPoints(QVector<QPointF> &dst, const QVector<QPointF> &src)
{
    dst.resize(src.size());
    std::copy(src.cbegin(), src.cend(), dst.begin());
}

// Running limits of the points on one value axis. any tells whether a point was seen, since the
// starting lo and hi are not a range to show.
struct Extremes {
    double lo;
    double hi;
    bool any;

    void widen(double y)
    {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        any = true;
    }
};

} // namespace

CustomChart::CustomChart(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CustomChart)
    , chart(new QChart)
    , axisX(new QValueAxis(this))
    , axisY(new QValueAxis(this))
    , axisY2(new QValueAxis(this))
{
    ui->setupUi(this);
    // A helper window: closing the main window must still end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(QString::fromUtf8(kStyle));

    const QFont titleFont(QStringLiteral("黑体"), 10);
    for (QValueAxis *axis : {axisX, axisY, axisY2})
        axis->setTitleFont(titleFont);
    chart->legend()->show();
    // axisY2 is left out here and joins the chart in setSeriesNameList, when a second axis is
    // asked for. Until then it belongs to this window as its parent.
    chart->addAxis(axisY, Qt::AlignLeft);
    chart->addAxis(axisX, Qt::AlignBottom);
    axisX->setRange(0, 10);
    axisY->setRange(0, 100);
    // The view comes with a chart of its own, which it lets go of unreleased.
    QChart *builtIn = ui->chartView->chart();
    ui->chartView->setChart(chart);
    delete builtIn;
    ui->chartView->setRenderHint(QPainter::Antialiasing);

    // Zoom, scrolling and a new plot size change what is visible: thin again.
    connect(axisX, &QValueAxis::rangeChanged, this, [this] {
        if (!refreshing)
            drawPoints();
    });
    connect(chart, &QChart::plotAreaChanged, this, &CustomChart::drawPoints);
    connect(ui->scrollBar, &QScrollBar::valueChanged, this, &CustomChart::onScrollBarMoved);
    // The settings window names the value axes as they are titled now, also
    // when a language switch titles them while it is open.
    for (QValueAxis *axis : {axisY, axisY2}) {
        connect(axis, &QAbstractAxis::titleTextChanged, this, [this] {
            if (settings)
                settings->refLanguage(axisY->titleText(), axisY2->titleText());
        });
    }
}

CustomChart::~CustomChart()
{
    // Null when the settings button was never clicked, which delete accepts.
    delete settings;
    delete ui;
}

void CustomChart::setSeriesNameList(const QStringList &names, int left, int right)
{
    seriesNameList = names;
    // Five names with -1 and -1 give 5 and 0, so all of them use the first axis. With 2 and 3,
    // series 0 and 1 use the first axis and series 2 to 4 the second.
    const int newLeft = left == -1 ? names.size() : left;
    const int newRight = right == -1 ? 0 : right;
    if (right != -1) {
        axisY2->setRange(0, 100);
        if (!chart->axes().contains(axisY2))
            chart->addAxis(axisY2, Qt::AlignLeft);
    }
    // Drawn series are attached to their axes once; a new split redraws them.
    if (newLeft != leftNum || newRight != rightNum)
        removeDrawnSeries();
    leftNum = newLeft;
    rightNum = newRight;
}

void CustomChart::loadData(const QVector<QVector<QPointF> > &data, int first, int last)
{
    // Pointers avoid copying points while the lists are gathered. Empty lists must stay out of
    // heldSeries, because autoSetAxisXY reads the first point of the first series without a check.
    QVector<const QVector<QPointF> *> lists;
    for (int i = std::max(first, 0); i <= last && i < data.size(); ++i) {
        if (!data[i].isEmpty())
            lists.append(&data[i]);
    }
    heldSeries.resize(lists.size());
    for (int k = 0; k < lists.size(); ++k) {
        heldSeries[k].name = k < seriesNameList.size() ? seriesNameList[k] : QString();
        copyPoints(heldSeries[k].points, *lists[k]);
    }
    refresh();
}

qint64 CustomChart::heldPointBytes() const
{
    // Counts the room allocated, which can be more than the points in use.
    qint64 bytes = 0;
    for (const ChartDataFile::Series &series : heldSeries)
        bytes += qint64(series.points.capacity()) * qint64(sizeof(QPointF));
    return bytes;
}

void CustomChart::refresh()
{
    if (!isStart)
        return;
    // The order matters: the scroll bar takes its limits from the range autoSetAxisXY leaves on
    // axisX, and drawPoints thins to the final range. The flag goes up first, so that range
    // changes on the way do not thin the curves each time.
    refreshing = true;
    paintChart();
    autoSetAxisXY();
    updateScrollBar();
    refreshing = false;
    drawPoints();
}

void CustomChart::paintChart()
{
    if (rightNum != 0) {
        axisY->setLinePenColor(QColor("#209fdf"));
        axisY->setTitleBrush(QColor("#209fdf"));
        axisY2->setLinePenColor(QColor("#99ca53"));
        axisY2->setTitleBrush(QColor("#99ca53"));
    }
    // The series are reused; only a change in their number adds or removes any.
    while (seriesList.size() > heldSeries.size()) {
        // Series leave from the end, so the others keep their index and with it their value axis.
        // removeSeries hands ownership back, hence the delete.
        QLineSeries *series = seriesList.takeLast();
        chart->removeSeries(series);
        delete series;
    }
    while (seriesList.size() < heldSeries.size()) {
        auto *series = new QLineSeries;
        chart->addSeries(series);
        // The series must be in the chart before an axis can be attached, and the list's size
        // before the append is the index the series will get.
        attachAxes(series, seriesList.size());
        seriesList.append(series);
    }
    drawnPoints.resize(heldSeries.size());
    for (int k = 0; k < heldSeries.size(); ++k) {
        seriesList[k]->setName(heldSeries[k].name);
        copyPoints(drawnPoints[k], heldSeries[k].points);
    }
}

// An index beyond both counts gets the time axis only; autoSetAxisXY leaves the same series out of
// its limits.
void CustomChart::attachAxes(QLineSeries *series, int index)
{
    series->attachAxis(axisX);
    if (index < leftNum)
        series->attachAxis(axisY);
    else if (index < leftNum + rightNum)
        series->attachAxis(axisY2);
}

// Empties seriesList and drawnPoints together, because drawPoints indexes one by the size of the
// other. heldSeries is untouched, so the next refresh while started can build the series again.
void CustomChart::removeDrawnSeries()
{
    for (QLineSeries *series : qAsConst(seriesList)) {
        chart->removeSeries(series);
        delete series;
    }
    seriesList.clear();
    drawnPoints.clear();
}

void CustomChart::autoSetAxisXY()
{
    if (heldSeries.isEmpty())
        return;
    double maxX = heldSeries.first().points.first().x();
    // The second axis always reaches down to 1000 and up to -1000 at least.
    Extremes left{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(), false};
    // Values from 1500 to 1600 therefore count as 1000 to 1600, and valueRange makes 700 to 1900
    // of them.
    Extremes right{1000, -1000, false};
    for (int k = 0; k < heldSeries.size() && k < leftNum + rightNum; ++k) {
        Extremes &axis = k < leftNum ? left : right;
        for (const QPointF &p : heldSeries[k].points) {
            maxX = std::max(maxX, p.x());
            axis.widen(p.y());
        }
    }
    // An axis without series keeps what it has.
    if (left.any)
        applyValueRange(axisY, autoY, ChartSettings::AxisY, left.lo, left.hi);
    if (right.any)
        applyValueRange(axisY2, autoY2, ChartSettings::AxisY2, right.lo, right.hi);

    // Until time has passed there is no time range to show (0..0 draws garbage).
    if (autoX) {
        if (maxX > 0)
            applyRange(axisX, 0, maxX);
    }
    else if (isSetRange)
        applyRange(axisX, settings->minimum(ChartSettings::AxisX),
                   settings->maximum(ChartSettings::AxisX));
    axisX->setLabelFormat(QStringLiteral("%.0f"));
}

// settingsAxis is an int because the header only forward-declares ChartSettings, whose nested enum
// cannot be named there. The label format follows the data even when the range is fixed. A fixed
// axis whose settings are not confirmed keeps its present range.
void CustomChart::applyValueRange(QValueAxis *axis, bool autoRange, int settingsAxis, double lo,
                                  double hi)
{
    const ValueRange range = valueRange(lo, hi);
    axis->setLabelFormat(QString::fromLatin1(range.format));
    if (autoRange) {
        applyRange(axis, range.min, range.max);
    } else if (isSetRange) {
        const auto which = ChartSettings::Axis(settingsAxis);
        applyRange(axis, settings->minimum(which), settings->maximum(which));
    }
}

// Eleven ticks divide the range into ten equal steps, so 0 to 50 is labelled every 5.
void CustomChart::applyRange(QValueAxis *axis, double min, double max)
{
    axis->setRange(min, max);
    axis->setTickInterval(1);
    axis->setTickCount(11);
}

// A changed value calls onScrollBarMoved, so this step can set the end of axisX as well. During a
// refresh that happens before the final drawPoints, which then uses the resulting range.
void CustomChart::updateScrollBar()
{
    ui->scrollBar->setRange(int(axisX->min()), int(axisX->max()));
    ui->scrollBar->setValue(int(axisX->max()));
}

void CustomChart::onScrollBarMoved(int value)
{
    // The bar moves only the right end of the time axis; positions below 10 leave it alone.
    if (value >= 10)
        axisX->setRange(axisX->min(), value);
}

// Starts from the full lists, not from what was drawn last, so zooming in brings back points that
// a wider view had dropped.
void CustomChart::drawPoints()
{
    const int columns = plotColumns();
    for (int k = 0; k < seriesList.size(); ++k)
        seriesList[k]->replace(CurveThinner::thin(drawnPoints[k], axisX->min(), axisX->max(), columns));
}

int CustomChart::plotColumns() const
{
    const qreal width = chart->plotArea().width();
    if (!isVisible() || width < 1)
        return kHiddenColumns;
    // Counts physical pixels: a plot 800 wide at a ratio of 1.5 gives 1200 columns.
    return int(std::ceil(width * devicePixelRatioF()));
}

void CustomChart::refLanguage()
{
    ui->retranslateUi(this);
    ui->btnStart->setText(isStart ? tr("停止") : tr("开始"));
    if (settings)
        settings->refLanguage(axisY->titleText(), axisY2->titleText());
}

// Cancelling ends without a message. A failed write is both logged and shown, with the reason that
// write puts into detail.
bool CustomChart::OutputFlie()
{
    const QString name = tr("动态曲线数据-%1")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString path = FileDialogs::getSaveFileName(nullptr, QStringLiteral("Save File"), name,
                                                      QStringLiteral("*.txt"));
    if (path.isEmpty())
        return false;
    QString detail;
    switch (ChartDataFile::write(path, heldSeries, &detail)) {
    case ChartDataFile::Result::Written:
        return true;
    case ChartDataFile::Result::FolderFailed:
        qWarning().noquote() << "无法创建文件夹：" + detail;
        showSaveFailure(tr("无法创建文件夹：") + detail);
        return false;
    case ChartDataFile::Result::WriteFailed:
        qWarning().noquote() << "导出文件失败" << path << detail;
        showSaveFailure(tr("导出文件失败") + "\n" + path + "\n" + detail);
        return false;
    }
    return false;
}

void CustomChart::showSaveFailure(const QString &text)
{
    QMessageBox::warning(this, tr("提示"), text);
}

void CustomChart::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QWidget::wheelEvent(event);
        return;
    }
    // Both ends are scaled about zero, so 0 to 100 becomes 0 to 110 on a turn up, and a turn down
    // from there gives 0 to 90. A result narrower than 10 is dropped. With autoX on, the next
    // refresh that has points past time zero sets the range anew.
    const double factor = event->angleDelta().y() > 0 ? 1.1 : 9.0 / 11.0;
    const double min = axisX->min() * factor;
    const double max = axisX->max() * factor;
    if (max - min >= 10)
        axisX->setRange(min, max);
}

void CustomChart::closeEvent(QCloseEvent *event)
{
    // Closing clears the flag; setIsShow is what sets it.
    isShow = false;
    QWidget::closeEvent(event);
}

void CustomChart::on_btnStart_clicked()
{
    // Redraws nothing by itself: the new state counts from the next refresh.
    isStart = !isStart;
    ui->btnStart->setText(isStart ? tr("停止") : tr("开始"));
}

void CustomChart::on_btnClear_clicked()
{
    // slot_restart is a signal despite its name. It goes out last, when the chart and the held
    // points are already empty, so a receiver that loads data at once does not have it cleared
    // again.
    removeDrawnSeries();
    heldSeries.clear();
    axisX->setRange(0, 10);
    emit slot_restart();
}

void CustomChart::on_btnSave_clicked()
{
    OutputFlie();
}

void CustomChart::on_btnSet_clicked()
{
    // Fixed ranges are read from the settings window at every refresh. With the flag down, fixed
    // axes hold still while values are being edited, until a confirmation raises it again. The
    // window is built on the first click and then reused, keeping what was entered.
    isSetRange = false;
    if (!settings) {
        settings = new ChartSettings(QString::fromUtf8(kStyle), rightNum > 0);
        connect(settings, &ChartSettings::sig_confirmed, this,
                [this](bool fixedX, bool fixedY, bool fixedY2) {
                    autoX = !fixedX;
                    autoY = !fixedY;
                    autoY2 = !fixedY2;
                    isSetRange = true;
                });
    }
    refLanguage();
    WindowPlacement::placeOver(settings, this);
    settings->show();
}
