// The main window with the real-time page as a user sees it, in every language
// at 80 % of the two common desktops: nothing clipped, nothing out of reach.
// With BMS_SCREENSHOT_DIR set, each case also leaves a screenshot there.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/global_function.h"
#include "core/globalconfig.h"
#include "core/recordingstatus.h"
#include "platform/fileerror.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "monitor/customChart.h"
#include "monitor/window_basicinfo.h"
#include "monitor/window_history.h"
#include "parallel/window_polltest.h"
#include "parallel/window_pollmonitor.h"
#include "protocol/bms_records.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/liverecordbuilder.h"
#include "tests/support/simulatorports.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/elidedlabel.h"
#include "widgets/scanstyle.h"

namespace {

// The value fields of the real-time page.
const char *const kValueFields[] = {
    "labPackVol", "labPackCur", "labRmCap", "labFullCap", "labNomCap", "labCyc", "labVolMaxNum", "labVolMax",
    "labVolMinNum", "labVolMin", "labVolDiff", "labVolAve", "labTempAir", "labTempMos", "labTempMaxNum",
    "labTempMax", "labTempMinNum", "labTempMin", "labMaxChgVol", "labMaxChgCur", "labMaxDsgVol", "labMaxDsgCur",
};

// The cells of a table's rows that their column shows cut (the first row's
// unless told otherwise).
QStringList cutCells(const QTableView *table, int rows = 1)
{
    QStringList cut;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const QString text = table->model()->index(r, c).data().toString();
            const int needed = table->fontMetrics().horizontalAdvance(text);
            if (table->columnWidth(c) <= needed)
                cut << QString("row %1 column %2 \"%3\" in %4 of %5 px").arg(r).arg(c).arg(text).arg(table->columnWidth(c)).arg(needed);
        }
    }
    return cut;
}

// Rect of `widget` in the coordinates of `area`'s viewport.
QRect inViewport(QWidget *widget, QScrollArea *area)
{
    return QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
}

// Where `widget` is not wholly in sight: the first of its parents (a scroll
// area's viewport, say) that cuts it off; empty when none does.
QString cutOff(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        const QRect at(widget->mapTo(parent, QPoint(0, 0)), widget->size());
        if (!parent->rect().contains(at))
            return QString("%1 at %2,%3 %4x%5 in %6 of %7x%8")
                .arg(widget->objectName())
                .arg(at.x())
                .arg(at.y())
                .arg(at.width())
                .arg(at.height())
                .arg(parent->objectName())
                .arg(parent->width())
                .arg(parent->height());
        if (parent->isWindow())
            break;
    }
    return QString();
}

// The width a label's text needs, measured by a fresh label: a label's own
// size hint never drops below the size it is held at.
int neededWidth(const QLabel *label)
{
    QLabel probe(label->text());
    probe.setFont(label->font());
    probe.setTextFormat(label->textFormat());
    probe.setContentsMargins(label->contentsMargins());
    return probe.sizeHint().width();
}

// Carries out the layouts a change asked for, as the event loop does before
// the next paint: each layout done may ask for its parent's in another pass.
void settleLayouts()
{
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void sizes_data();
    void fitsTheDesktop_data() { sizes_data(); }
    void fitsTheDesktop();
    void valuesShowWhole_data() { sizes_data(); }
    void valuesShowWhole();
    void tablesShowTheirTexts_data() { sizes_data(); }
    void tablesShowTheirTexts();
    void keptValuesNoticeReadable_data() { sizes_data(); }
    void keptValuesNoticeReadable();
    void recordingNoticeReadable_data();
    void recordingNoticeReadable();
    void statusFieldsWhileConnected_data() { sizes_data(); }
    void statusFieldsWhileConnected();
    void pagesShowTheirTextsSimplified_data();
    void pagesShowTheirTextsSimplified() { pageShowsItsTexts(); }
    void pagesShowTheirTextsTraditional_data();
    void pagesShowTheirTextsTraditional() { pageShowsItsTexts(); }
    void pagesShowTheirTextsEnglish_data();
    void pagesShowTheirTextsEnglish() { pageShowsItsTexts(); }
    void pageActionsInView_data() { sizes_data(); }
    void pageActionsInView();
    void parallelPanelsFit_data() { sizes_data(); }
    void parallelPanelsFit();
    void pagesScrollOnlyUpAndDownSimplified_data() { scrollingRows(0); }
    void pagesScrollOnlyUpAndDownSimplified() { pageScrollsOnlyUpAndDown(); }
    void pagesScrollOnlyUpAndDownTraditional_data() { scrollingRows(1); }
    void pagesScrollOnlyUpAndDownTraditional() { pageScrollsOnlyUpAndDown(); }
    void pagesScrollOnlyUpAndDownEnglish_data() { scrollingRows(2); }
    void pagesScrollOnlyUpAndDownEnglish() { pageScrollsOnlyUpAndDown(); }
    void parameterPagesScrollOnce_data();
    void parameterPagesScrollOnce();
    void curveWindowsOpenOnTheScreen_data();
    void curveWindowsOpenOnTheScreen();

private:
    void openWindow();
    void pageShowsItsTexts();
    static void scrollingRows(int language);
    void pageScrollsOnlyUpAndDown();
    void screenshot(const QString &what);
    template <class T>
    T *child(const char *name) const
    {
        T *w = m_window->findChild<T *>(name);
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    Window_Main *m_window = nullptr;
    BmsSimulator *m_sim = nullptr;
};

void TestWindowFit::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
}

void TestWindowFit::cleanup()
{
    delete m_window;
    m_window = nullptr;
    delete m_sim;
    m_sim = nullptr;
    myScan = nullptr;
    bmsInfo = BmsBasicInfo{};
    // Written again and started anew: the red lines go.
    for (int which = 0; which < RecordingStatus::RecordingCount; ++which) {
        RecordingStatus::instance().report(RecordingStatus::Recording(which), "config/config.json", true);
        RecordingStatus::instance().started(RecordingStatus::Recording(which));
    }
}

// The window at 80 % of each desktop tried: 1920x1080, 1366x768, 1280x720
// and 1024x768; under QT_SCALE_FACTOR 1.5, of the 1280x720 a 1920x1080
// screen has room for.
QList<QPair<QString, QSize>> desktops()
{
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    if (scale > 1.0)
        return {{QString("1920x1080 at %1").arg(scale), QSize(int(1920 / scale * 0.8), int(1080 / scale * 0.8))}};
    return {{"1920x1080", QSize(1536, 864)}, {"1366x768", QSize(1093, 614)},
            {"1280x720", QSize(1024, 576)}, {"1024x768", QSize(819, 614)}};
}

const char *const kLanguages[] = {"simplified", "traditional", "English"};

void TestWindowFit::sizes_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QSize>("size");
    for (int language = 0; language < 3; ++language) {
        for (const auto &[desktop, size] : desktops())
            QTest::newRow(qPrintable(QString("%1, %2").arg(kLanguages[language], desktop))) << language << size;
    }
}

// A window in the language of the row at its size, showing a reply with the
// widest values each field can hold.
void TestWindowFit::openWindow()
{
    QFETCH(int, language);
    QFETCH(QSize, size);
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_language = uint8_t(language);
    // The scan button shows only while the start-up scan is on.
    g_config.f_openPoll = 1;
    m_window = new Window_Main;
    SimulatorPorts::keep(m_window);
    myScan = new ScanStyle(m_window);
    myScan->hide();
    m_window->resize(size);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The test screen is smaller than the desktops tried: shown, the window is
    // fitted to it, so it is given the desktop's size again.
    m_window->resize(size);
    QCoreApplication::processEvents();

    BmsBasicInfo widest;
    std::memset(&widest, 0x80, sizeof(widest));
    widest.cellNum = 16;
    widest.tempNum = 4;
    widest.volMin = 0xFFFF;
    widest.volMax = 0;
    // A serial number of the length units carry.
    const QByteArray sn("SN2405070000012345");
    std::memset(widest.snCode, 0, sizeof(widest.snCode));
    std::memcpy(widest.snCode, sn.constData(), size_t(sn.size()));
    // The protocols with the longest names: EXT-09 on RS485, VOLTRONIC on CAN.
    widest.extMark = 0xA55A;
    widest.rs485Deal = 15;
    widest.canDeal = 5;
    bmsInfo = widest;
    m_window->findChild<Window_BasicInfo *>()->setBmsBasicData();
    QCoreApplication::processEvents();
}

void TestWindowFit::screenshot(const QString &what)
{
    const QString dir = qEnvironmentVariable("BMS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    const QString name = QString("%1-%2.png").arg(what, QTest::currentDataTag()).replace(' ', "").replace(',', '-');
    m_window->grab().save(QDir(dir).filePath(name));
    // The whole page shown too, the part scrolled out of view included.
    // A page scrolls in the window, and its panels may scroll in the page.
    QWidget *page = child<QStackedWidget>("stackedWidget")->currentWidget();
    if (auto *area = page->findChild<QScrollArea *>())
        page = area->widget();
    if (auto *area = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly))
        page = area->widget();
    page->grab().save(QDir(dir).filePath("whole-" + name));
}

// The window itself never scrolls: after a login to the level that shows all
// nine navigation buttons, the connection bar with the scan button, the
// navigation, the side-panel button and the parameter bar are in view, and
// the status bar shows the serial number whole. At 80 % of 1920x1080 the
// real-time page does not scroll sideways either.
void TestWindowFit::fitsTheDesktop()
{
    openWindow();
    m_window->logIn(2);
    QCoreApplication::processEvents();
    screenshot("window");
    QFETCH(QSize, size);
    auto *outer = child<QScrollArea>("scrollArea_2");
    // Names looked up in the connection bar first: pages reuse the form's names.
    const auto inView = [this, outer](const char *name) {
        QWidget *w = child<QWidget>("widget_2")->findChild<QWidget *>(name);
        if (!w)
            w = child<QWidget>(name);
        const QRect at = inViewport(w, outer);
        QVERIFY2(w->isVisible(), name);
        QVERIFY2(outer->viewport()->rect().contains(at),
                 qPrintable(QString("%1 at %2,%3 %4x%5 in %6x%7")
                                .arg(name)
                                .arg(at.x())
                                .arg(at.y())
                                .arg(at.width())
                                .arg(at.height())
                                .arg(outer->viewport()->width())
                                .arg(outer->viewport()->height())));
    };
    const auto noOuterScrolling = [outer] {
        QVERIFY2(!outer->horizontalScrollBar()->isVisible(), "the window scrolls sideways");
        QVERIFY2(!outer->verticalScrollBar()->isVisible(), "the window scrolls up and down");
    };
    noOuterScrolling();
    if (size.width() >= 1536) {
        auto *page = m_window->findChild<Window_BasicInfo *>()->findChild<QScrollArea *>("scrollArea");
        QVERIFY2(!page->horizontalScrollBar()->isVisible(), "the real-time page scrolls sideways");
    }
    for (const char *name : {"btnHide", "comPort", "comBaud", "btnRef", "btnOpen", "btnStartPoll", "label_25",
                             "label_26", "btn_left", "btn_right", "addressScroll"})
        inView(name);
    for (const char *name : {"btnBasic", "btnPollSlave", "btnXNCS", "btnXTCS", "btnSysSetting", "btnHistory",
                             "btnSysDebug", "btnSysSet", "btnPollTest"})
        inView(name);
    // The address buttons scroll only below 80 % of 1366x768; the second row
    // is not under the strip's scroll bar.
    auto *strip = child<QScrollArea>("addressScroll");
    if (size.width() >= 1093)
        QVERIFY2(!strip->horizontalScrollBar()->isVisible(), "the address buttons scroll");
    QWidget *lowest = child<QWidget>("btnBms17");
    QVERIFY(lowest->mapTo(strip->viewport(), QPoint(0, lowest->height())).y() <= strip->viewport()->height());

    auto *sn = child<QLabel>("labSn");
    QVERIFY2(sn->contentsRect().width() >= sn->fontMetrics().horizontalAdvance(sn->text()), qPrintable(sn->text()));
    QVERIFY(sn->mapTo(m_window, QPoint(sn->width(), 0)).x() <= m_window->width());

    // The side panel shown beside the page.
    child<QAbstractButton>("btnHide")->click();
    QCoreApplication::processEvents();
    screenshot("panel");
    noOuterScrolling();
    QStringList cut;
    for (QWidget *w : child<QWidget>("scrollArea")->findChildren<QWidget *>()) {
        QString text;
        int needed = 0;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            text = label->text();
            needed = label->fontMetrics().horizontalAdvance(text) + label->width() - label->contentsRect().width();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            text = button->text();
            needed = button->sizeHint().width();
        }
        if (w->isVisible() && !text.isEmpty() && w->width() < needed)
            cut << QString("%1 \"%2\" %3 of %4 px").arg(w->objectName(), text).arg(w->width()).arg(needed);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    inView("btnHide");
    inView("btnRef");
    inView("btnOpen");

    // The parameter pages with their bar.
    for (const char *page : {"btnXNCS", "btnXTCS"}) {
        child<QAbstractButton>(page)->click();
        QCoreApplication::processEvents();
        noOuterScrolling();
        for (const char *name : {"btnReadArg", "BtnLeadArg", "BtnDeriveArg", "BtnWriteAll", "progress_writeAll",
                                 "btnPollTest"})
            inView(name);
    }
    screenshot("parameters");
}

// Every value field shows its widest value, every indicator and caption its
// text whole.
void TestWindowFit::valuesShowWhole()
{
    openWindow();
    for (const char *name : kValueFields) {
        QLabel *label = child<QLabel>(name);
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->contentsRect().width() >= needed,
                 qPrintable(QString("%1 shows \"%2\" in %3 of %4 px")
                                .arg(name, label->text())
                                .arg(label->contentsRect().width())
                                .arg(needed)));
    }
    auto *page = m_window->findChild<Window_BasicInfo *>();
    for (QRadioButton *indicator : page->findChildren<QRadioButton *>()) {
        QVERIFY2(indicator->width() >= indicator->sizeHint().width(), qPrintable(indicator->text()));
    }
    for (QLabel *caption : page->findChildren<QLabel *>()) {
        if (!caption->isVisible() || caption->text().isEmpty() || caption->wordWrap())
            continue;
        QVERIFY2(caption->width() >= caption->minimumSizeHint().width(), qPrintable(caption->text()));
    }
    // A combo box shows each of its items whole, the protocol names that
    // differ only in their last digit among them.
    for (QComboBox *combo : page->findChildren<QComboBox *>()) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const int field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        for (int i = 0; i < combo->count(); ++i) {
            const int needed = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
            QVERIFY2(field >= needed, qPrintable(QString("%1 shows \"%2\" in %3 of %4 px")
                                                     .arg(combo->objectName(), combo->itemText(i))
                                                     .arg(field)
                                                     .arg(needed)));
        }
    }
    for (QPushButton *button : m_window->findChildren<QPushButton *>()) {
        if (button->isVisible()) {
            const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 4;
            QVERIFY2(button->width() >= needed, qPrintable(button->text()));
        }
    }
    // Kept values greyed take no more room.
    const QSize before = page->size();
    page->setStale(true);
    QCoreApplication::processEvents();
    QCOMPARE(page->size(), before);
    screenshot("stale");
}

// Headers and the time column whole at their default widths; the temperature
// table shows the rows of 4 sensors without scrolling.
void TestWindowFit::tablesShowTheirTexts()
{
    openWindow();
    child<QCheckBox>("chkReal")->setChecked(true);
    m_window->findChild<Window_BasicInfo *>()->slot_addRealTab(0);
    auto *real = child<QTableView>("tabRealData");

    for (const char *name : {"tabVol", "tabTemp", "tabRealData"}) {
        auto *table = child<QTableView>(name);
        QHeaderView *header = table->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(QString("%1 column %2 \"%3\"")
                                    .arg(name)
                                    .arg(c)
                                    .arg(table->model()->headerData(c, Qt::Horizontal).toString())));
        }
    }
    // The reply names several protections, alarms and switches at once.
    QVERIFY2(cutCells(real).isEmpty(), qPrintable(cutCells(real).join("; ")));
    const QString time = real->model()->index(0, 1).data().toString();
    QVERIFY(real->columnWidth(1) > real->fontMetrics().horizontalAdvance(time));

    auto *temps = child<QTableWidget>("tabTemp");
    QVERIFY(temps->rowViewportPosition(1) + temps->rowHeight(1) <= temps->viewport()->height());
    QVERIFY(!temps->item(1, 4)->text().isEmpty());

    // The parallel monitor's rows, added while its table is in sight.
    child<QAbstractButton>("btnPollSlave")->click();
    auto *monitor = m_window->findChild<Window_PollMonitor *>();
    auto *rows = monitor->findChild<QTableView *>("tabRealData");
    rows->grab();
    g_config.f_pollData = 1;
    monitor->slot_addRealTab(0);
    g_config.f_pollData = 0;
    QCOMPARE(rows->model()->rowCount(), 1);
    QVERIFY2(cutCells(rows).isEmpty(), qPrintable(cutCells(rows).join("; ")));

    // The history: a record of every event, at the widest time, naming every
    // protection and alarm; the time and each event name whole.
    child<QAbstractButton>("btnHistory")->click();
    auto *history = m_window->findChild<Window_History *>();
    const int events = 97;  // 0 to 95 named, 96 undefined
    for (int code = 0; code < events; ++code) {
        HistoryRecord record{};
        record.status = 3;  // ends the read: nothing more is asked for
        record.year = 24;
        record.month = 12;
        record.day = 28;
        record.hour = 23;
        record.minute = 59;
        record.second = 58;
        record.eventCode = uint16_t(code);
        record.protectBits = 0x7FFFFFF;
        record.alarmBits = 0x3FFFF;
        record.mosBits = 0x23;
        record.cellNum = 16;
        record.tempNum = 8;
        hisInfo = record;
        history->setTabOneRow(code);
    }
    screenshot("history");
    auto *historyTable = history->findChild<QTableView *>("tabHistory");
    QVERIFY2(cutCells(historyTable, events).isEmpty(), qPrintable(cutCells(historyTable, events).join("; ")));

    // The parallel-data table: a slave's longest serial number and every
    // protection, state and alarm named.
    m_window->logIn(2);
    child<QAbstractButton>("btnPollTest")->click();
    auto *pollTest = m_window->findChild<Window_PollTest *>();
    pollTest->findChild<QCheckBox *>("chkPoll")->setChecked(true);
    SlaveInfo slave{};
    slave.volProBits = 0xFF;
    slave.tempProBits = 0x1F;
    slave.fetBits = 0x0F;
    slave.alarmBits = 0xFFF;
    std::memcpy(slave.barCode, "SN24050712345", sizeof(slave.barCode));
    slave.busAddr = 64;
    slaInfo = slave;
    pollTest->setPollTabData(63);
    screenshot("parallel");
    auto *pollTable = pollTest->findChild<QTableView *>("tabPollData");
    QVERIFY2(cutCells(pollTable).isEmpty(), qPrintable(cutCells(pollTable).join("; ")));
}

// The notice of kept values ("显示的数值来自 BMS00，<time>") shows whole, on a
// line of its own just above the status bar, in every language from 80 % of
// 1024x768 on (where the fields beside it in the status bar left it 231 of
// its 291 px), with the status fields whole; its tooltip has the whole text.
void TestWindowFit::keptValuesNoticeReadable()
{
    openWindow();
    // A reply from address 1 while the connection is off: what is shown is kept.
    emit m_window->engine()->sig_setBmsLinkStatus(1, true);
    emit m_window->engine()->sig_setBmsBasicInfo();
    QCoreApplication::processEvents();
    settleLayouts();
    auto *notice = child<ElidedLabel>("labShownData");
    QVERIFY(notice->isVisible());
    screenshot("notice");

    const QString shown = notice->shownText();
    QVERIFY(notice->fontMetrics().horizontalAdvance(shown) <= notice->contentsRect().width());
    QCOMPARE(shown, notice->text());
    QVERIFY2(cutOff(notice).isEmpty(), qPrintable(cutOff(notice)));
    const QRegularExpression whenAndWhere("BMS00\\W+(\\w+ )?\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    QVERIFY2(whenAndWhere.match(shown).hasMatch(), qPrintable(shown));
    // Between the page and the status bar, whose fields stay whole.
    auto *bar = m_window->statusBar();
    QVERIFY(notice->mapTo(m_window, QPoint(0, notice->height())).y() <= bar->y());
    QVERIFY(notice->mapTo(m_window, QPoint(0, 0)).y()
            >= child<QWidget>("scrollArea_2")->mapTo(m_window, QPoint(0, child<QWidget>("scrollArea_2")->height())).y());
    auto *sn = child<QLabel>("labSn");
    QVERIFY2(sn->contentsRect().width() >= sn->fontMetrics().horizontalAdvance(sn->text()), qPrintable(sn->text()));
    for (auto *field : bar->findChildren<QLabel *>()) {
        if (field->isVisible())
            QVERIFY2(cutOff(field).isEmpty(), qPrintable(cutOff(field)));
    }
    QCOMPARE(notice->toolTip(), notice->text());
    QVERIFY(notice->text().startsWith(QCoreApplication::translate("Window_Main", "显示的数值来自 %1，%2").left(4)));
}

void TestWindowFit::recordingNoticeReadable_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("told");  // "settings", "recording", "both", "unproven" or "longest"
    QTest::addColumn<bool>("shownData");
    for (int language = 0; language < 3; ++language) {
        for (const auto &[desktop, size] : desktops()) {
            const QString row = QString("%1, %2").arg(kLanguages[language], desktop);
            QTest::newRow(qPrintable(row + ", settings")) << language << size << "settings" << false;
            QTest::newRow(qPrintable(row + ", real-time data, another user's link refused"))
                << language << size << "recording" << false;
            QTest::newRow(qPrintable(row + ", settings, folder in use, lines lost, kept values"))
                << language << size << "both" << true;
            QTest::newRow(qPrintable(row + ", old recordings kept where others may change the folder"))
                << language << size << "unproven" << false;
            QTest::newRow(qPrintable(row + ", every kind with its longest reasons"))
                << language << size << "longest" << false;
        }
    }
}

// The lines of what cannot be written show at the foot of the window, one
// each, as wide as the window: all but the place they name, which comes
// last (a folder, or a link on its way, over 40 characters long), shows
// whole in every language from 80 % of 1024x768 on, the place gives way at
// its end where there is no room for it, and the whole sentence is the
// tooltip. The status bar beside them keeps its fields whole, also beside the
// notice of kept values.
void TestWindowFit::recordingNoticeReadable()
{
    QFETCH(QString, told);
    QFETCH(bool, shownData);
    openWindow();
    for (int frame = 0; frame < 12; ++frame) {
        emit m_window->engine()->serial()->sig_isSend();
        emit m_window->engine()->serial()->sig_isRead();
    }
    // Folders of a usual depth below a user's home, with names of some length.
    const QString tool = "/home/service-engineer/battery-service-tool";
    // A link refused is named with its owner, when another account's, as the place.
    const QString link = "/srv/shared-with-the-service-team/dataReal";
    const QString owner = "service-engineer";
    // A folder above the recording folder that others may change.
    const QString team = "/srv/shared-with-the-service-team";
    const QStringList places{tool + "/config", tool + "/dataReal", tool + "/dataPoll", link,
                             QCoreApplication::translate("RecordingStatus", "%1（%2 的符号链接）").arg(link, owner), team};
    RecordingStatus &status = RecordingStatus::instance();
    if (told == "settings" || told == "both")
        status.reportSettings(places.at(0) + "/config.json", false, FileError::of(ENOSPC));
    if (told == "recording")
        status.reportRefusedLink(RecordingStatus::Real, link, owner);
    if (told == "both") {
        status.report(RecordingStatus::Parallel, places.at(2) + "/a.csv", false, ENOSPC);
        status.lineLost(RecordingStatus::Parallel);
        status.report(RecordingStatus::Parallel, places.at(2) + "/a.csv", true);
        status.reportInUse(RecordingStatus::Real, places.at(1));
    }
    if (told == "unproven") {
        status.reportUnproven(RecordingStatus::Real, team, FileError::kOthersMayChange);
        status.reportUnproven(RecordingStatus::Parallel, team, FileError::kOthersMayChange);
    }
    if (told == "longest") {
        status.reportSettings(places.at(0) + "/config.json", false,
                              QCoreApplication::translate("UnusedConfig", "未使用的设置文件无法另存：另存的文件名已全部被占用"));
        status.reportUnlockable(RecordingStatus::Real, places.at(1), EIO);
        status.reportUndeleted(RecordingStatus::Real, places.at(1), EACCES);
        status.reportRefusedLink(RecordingStatus::Parallel, link, owner);
        for (int lost = 0; lost < 99999; ++lost)
            status.lineLost(RecordingStatus::Parallel);
        status.report(RecordingStatus::Parallel, places.at(2) + "/a.csv", true);
        status.reportUnguarded(RecordingStatus::Parallel, places.at(2));
    }
    // A reply from address 1 brings the serial number; while the connection
    // is off, what it shows counts as kept.
    g_config.f_comOpen = shownData ? 0 : 1;
    emit m_window->engine()->sig_setBmsLinkStatus(1, true);
    emit m_window->engine()->sig_setBmsBasicInfo();
    g_config.f_comOpen = 0;
    settleLayouts();
    QVERIFY(child<QWidget>("recordingNotice")->isVisible());
    QCOMPARE(child<QLabel>("labShownData")->isVisible(), shownData);
    screenshot("recording");

    const QStringList sentences = status.sentences();
    QCOMPARE(sentences.size(), told == "longest" ? 5 : told == "both" ? 3 : told == "unproven" ? 2 : 1);
    QList<ElidedLabel *> lines;
    for (ElidedLabel *line : m_window->findChildren<ElidedLabel *>("labRecording")) {
        if (line->isVisible())
            lines << line;
    }
    QCOMPARE(lines.size(), sentences.size());
    QFETCH(QSize, size);
    for (int i = 0; i < lines.size(); ++i) {
        ElidedLabel *line = lines.at(i);
        const QString whole = sentences.at(i);
        QCOMPARE(line->text(), whole);
        QCOMPARE(line->toolTip(), whole);
        const QString shown = line->shownText();
        QVERIFY2(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width(), qPrintable(shown));
        // What could not be written, why and what follows, up to the place.
        const auto place = std::find_if(places.cbegin(), places.cend(), [&whole](const QString &p) {
            return whole.endsWith(p);
        });
        QVERIFY2(place != places.cend(), qPrintable(whole));
        QVERIFY2(shown.startsWith(whole.chopped(place->size())), qPrintable(shown));
        QVERIFY2(shown == whole || (shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1))),
                 qPrintable(shown));
        // The whole sentence on the wide window, in every language.
        if (size.width() >= 1536)
            QCOMPARE(shown, whole);
        QVERIFY2(cutOff(line).isEmpty(), qPrintable(cutOff(line)));
    }

    auto *sn = child<QLabel>("labSn");
    QVERIFY2(sn->contentsRect().width() >= sn->fontMetrics().horizontalAdvance(sn->text()), qPrintable(sn->text()));
    auto *bar = m_window->statusBar();
    for (auto *field : bar->findChildren<QLabel *>()) {
        if (field->isVisible())
            QVERIFY2(cutOff(field).isEmpty(), qPrintable(cutOff(field)));
    }
    for (const char *name : {"labTxCount", "labRxCount", "labVersion", "labSn"}) {
        auto *title = child<QLabel>(name)->parentWidget()->findChildren<QLabel *>().first();
        QVERIFY2(title->width() >= title->sizeHint().width(), qPrintable(title->text()));
    }
}

// Connected to a unit, each status field shows its text whole beside the
// others (the port with its path and rate, the unit's version and serial
// number) in every language from 80 % of 1024x768 on.
void TestWindowFit::statusFieldsWhileConnected()
{
    openWindow();
    m_sim = new BmsSimulator;
    SimDevice::install(*m_sim, 1);
    QVERIFY(m_sim->start());
    // The unit's own reply, not the scan's.
    g_config.f_firstOpenPoll = 0;
    child<QComboBox>("comPort")->setEditText(m_sim->portName());
    child<QAbstractButton>("btnOpen")->click();
    auto *sn = child<QLabel>("labSn");
    QTRY_VERIFY_WITH_TIMEOUT(sn->text().startsWith("SN00"), 10000);
    settleLayouts();
    screenshot("status");
    auto *port = child<QLabel>("labPortStatus");
    QVERIFY2(port->text().contains(QString("%1 , 9600").arg(m_sim->portName())), qPrintable(port->text()));
    QStringList cut;
    for (const char *name : {"labTxCount", "labRxCount", "labPortStatus", "labVersion", "labSn"}) {
        auto *field = child<QLabel>(name);
        if (field->contentsRect().width() < neededWidth(field) || !cutOff(field).isEmpty())
            cut << QString("%1 \"%2\" %3 of %4 px %5")
                       .arg(name, field->text())
                       .arg(field->contentsRect().width())
                       .arg(neededWidth(field))
                       .arg(cutOff(field));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

// Rows of each language (or of one) and desktop on each of the pages its
// navigation buttons name.
void pageRows(std::initializer_list<const char *> pages, int onlyLanguage = -1)
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("button");
    for (int language = 0; language < 3; ++language) {
        if (onlyLanguage >= 0 && language != onlyLanguage)
            continue;
        for (const auto &[desktop, size] : desktops()) {
            for (const char *page : pages) {
                QTest::newRow(qPrintable(QString("%1, %2, %3").arg(kLanguages[language], desktop, page)))
                    << language << size << QString(page);
            }
        }
    }
}

// The pages whose captions are checked, one language a test function: all
// of them in one would outlast Qt Test's time for a function under the
// sanitizers.
const std::initializer_list<const char *> kCaptionedPages = {
    "btnXNCS", "btnXTCS", "btnSysSet", "btnPollSlave", "btnSysDebug", "btnSysSetting", "btnPollTest"};

void TestWindowFit::pagesShowTheirTextsSimplified_data()
{
    pageRows(kCaptionedPages, 0);
}

void TestWindowFit::pagesShowTheirTextsTraditional_data()
{
    pageRows(kCaptionedPages, 1);
}

void TestWindowFit::pagesShowTheirTextsEnglish_data()
{
    pageRows(kCaptionedPages, 2);
}

// Every caption of the other pages shows whole, one that wraps on all its lines.
void TestWindowFit::pageShowsItsTexts()
{
    openWindow();
    // The level that shows every page and control.
    m_window->logIn(2);
    QFETCH(QString, button);
    child<QAbstractButton>(qPrintable(button))->click();
    QCoreApplication::processEvents();
    screenshot("page");
    QWidget *page = child<QStackedWidget>("stackedWidget")->currentWidget();
    QStringList cut;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QSize has = label->wordWrap() ? label->size() : label->contentsRect().size();
        const QSize needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                               : label->fontMetrics().size(0, label->text());
        if (has.width() < needed.width() || has.height() < needed.height())
            cut << QString("%1 \"%2\" %3x%4 of %5x%6")
                       .arg(label->objectName(), label->text())
                       .arg(has.width())
                       .arg(has.height())
                       .arg(needed.width())
                       .arg(needed.height());
    }
    // A box narrower than its rows need lays them over each other.
    for (QWidget *box : page->findChildren<QWidget *>()) {
        if (box->isVisible() && box->layout() && box->width() < box->layout()->minimumSize().width())
            cut << QString("%1 %2 of %3 px").arg(box->objectName()).arg(box->width()).arg(box->layout()->minimumSize().width());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

// The buttons that act on a page as a whole are in view as the page opens,
// without scrolling it; on the parallel test page also the slave read's
// switches and what they tell, above the panels however narrow the window.
void TestWindowFit::pageActionsInView()
{
    openWindow();
    m_window->logIn(2);
    const struct {
        const char *nav;
        QStringList actions;
    } pages[] = {
        {"btnHistory", {"btnReadHistory", "btnStop", "btnExHistory", "btnClearHis"}},
        {"btnPollSlave", {"btnClearReal", "btnExData", "btnStart", "btnPollCfg"}},
        {"btnPollTest", {"btnReadMaster", "btnReadSlave", "radStartPoll", "radContRead", "labSoure", "labSlaveNum"}},
        {"btnSysSet", {"btnEnterAdj", "btnExitAdj"}},
        {"btnSysDebug", {"btnGZMode", "btnDvDpMode", "btnNormalMode"}},
    };
    QStringList outOfView;
    for (const auto &[nav, actions] : pages) {
        child<QAbstractButton>(nav)->click();
        QCoreApplication::processEvents();
        QWidget *page = child<QStackedWidget>("stackedWidget")->currentWidget();
        for (const QString &name : actions) {
            auto *action = page->findChild<QWidget *>(name);
            QVERIFY2(action, qPrintable(name));
            QVERIFY2(action->isVisible(), qPrintable(name));
            if (!cutOff(action).isEmpty())
                outOfView << cutOff(action);
        }
    }
    QVERIFY2(outOfView.isEmpty(), qPrintable(outOfView.join("; ")));
}

// The parallel test page's two panels stand side by side where they fit and
// one below the other where not; where one panel alone is wider than the page,
// its state groups go below its values. The page never scrolls sideways, and
// the master panel's right-hand column, its state groups, shows whole.
void TestWindowFit::parallelPanelsFit()
{
    openWindow();
    m_window->logIn(2);
    child<QAbstractButton>("btnPollTest")->click();
    settleLayouts();
    screenshot("paralleltest");
    auto *page = m_window->findChild<Window_PollTest *>();
    auto *area = page->findChild<QScrollArea *>("scrollArea");
    auto *master = page->findChild<QWidget *>("groupBox");
    auto *slave = page->findChild<QWidget *>("group");
    const QMargins margins = area->widget()->layout()->contentsMargins();
    const int room = area->viewport()->width() - margins.left() - margins.right();
    const bool panelTooWide = qMax(master->minimumSizeHint().width(), slave->minimumSizeHint().width()) > room;
    QCOMPARE(area->horizontalScrollBar()->isVisible(), panelTooWide);
    QVERIFY(!master->geometry().intersects(slave->geometry()));
    QVERIFY2(!area->horizontalScrollBar()->isVisible(), "the parallel test page scrolls sideways");
    for (const char *name : {"groupBox_8", "groupBox_10"}) {
        auto *group = page->findChild<QGroupBox *>(name);
        const QRect at = inViewport(group, area);
        QVERIFY2(at.left() >= 0 && at.right() < area->viewport()->width() && group->width() >= group->minimumWidth(),
                 qPrintable(QString("\"%1\" at %2 %3 px wide of %4 in %5 px")
                                .arg(group->title())
                                .arg(at.left())
                                .arg(group->width())
                                .arg(group->minimumWidth())
                                .arg(area->viewport()->width())));
    }
}

// One language a test function, as for the captions.
void TestWindowFit::scrollingRows(int language)
{
    // The real-time, module settings, calibration, system debug, protection
    // parameters and configuration pages.
    pageRows({"btnBasic", "btnSysSetting", "btnSysSet", "btnSysDebug", "btnXNCS", "btnXTCS"}, language);
    // The real-time page beside the side panel, at 80 % of 1920x1080 unscaled:
    // on the smaller ones the panel leaves less room than one of its columns needs.
    const QPair<QString, QSize> largest = desktops().first();
    if (largest.second.width() >= 1536) {
        QTest::newRow(qPrintable(QString("%1, %2, side panel").arg(kLanguages[language], largest.first)))
            << language << largest.second << QString("btnBasic+btnHide");
    }
}

// The module settings, calibration, system debug and parameter pages lay
// their groups one below the other where they have no room side by side:
// the page never scrolls sideways, and each of its buttons comes into view, its text whole,
// by scrolling the page up and down alone; so too after a switch to the next
// language while the page shows.
void TestWindowFit::pageScrollsOnlyUpAndDown()
{
    openWindow();
    m_window->logIn(2);
    QFETCH(int, language);
    QFETCH(QString, button);
    for (const QString &click : button.split('+'))
        child<QAbstractButton>(qPrintable(click))->click();
    settleLayouts();
    QWidget *page = child<QStackedWidget>("stackedWidget")->currentWidget();
    // The window's area that shows the page, and the page's own if it has one.
    const QList<QScrollArea *> areas = page->findChildren<QScrollArea *>();
    QVERIFY(!areas.isEmpty());
    const char *const languageActions[] = {"actionJTZW_1", "actionFTZW_1", "actionEnglish_1"};
    for (const int shown : {language, (language + 1) % 3}) {
        if (shown != language) {
            child<QAction>(languageActions[shown])->trigger();
            settleLayouts();
        }
        for (QScrollArea *area : areas) {
            QVERIFY2(!area->horizontalScrollBar()->isVisible(),
                     qPrintable(QString("%1 scrolls sideways in %2").arg(area->objectName(), kLanguages[shown])));
        }
        QStringList outOfReach;
        for (QAbstractButton *action : page->findChildren<QAbstractButton *>()) {
            if (!action->isVisible() || action->text().isEmpty())
                continue;
            // Innermost area first: it brings the button into its own view,
            // the outer one then brings that part of the page into the window's.
            for (auto area = areas.rbegin(); area != areas.rend(); ++area) {
                if ((*area)->widget()->isAncestorOf(action))
                    (*area)->ensureWidgetVisible(action, 0, 0);
            }
            if (!cutOff(action).isEmpty())
                outOfReach << cutOff(action);
            // A push button's text may run to several lines, each of them whole.
            const QSize text = action->fontMetrics().size(0, action->text());
            const QSize needed(text.width() + 4, qobject_cast<QPushButton *>(action) ? text.height() + 4 : 0);
            if (action->width() < needed.width() || action->height() < needed.height())
                outOfReach << QString("%1 \"%2\" %3x%4 of %5x%6 px")
                                  .arg(action->objectName(), action->text())
                                  .arg(action->width())
                                  .arg(action->height())
                                  .arg(needed.width())
                                  .arg(needed.height());
        }
        QVERIFY2(outOfReach.isEmpty(), qPrintable(kLanguages[shown] + QString(": ") + outOfReach.join("; ")));
    }
}

void TestWindowFit::parameterPagesScrollOnce_data()
{
    pageRows({"btnXNCS", "btnXTCS"});
}

// The protection and configuration pages scroll in their own area below the
// line that says whose values they show: the window's area around the page
// never scrolls too, so the page has one scroll bar, at its right edge, and
// the wheel there scrolls the page's area while the line stays in view.
void TestWindowFit::parameterPagesScrollOnce()
{
    openWindow();
    m_window->logIn(2);
    QFETCH(QString, button);
    child<QAbstractButton>(qPrintable(button))->click();
    settleLayouts();
    QWidget *page = child<QStackedWidget>("stackedWidget")->currentWidget()->findChild<QScrollArea *>()->widget();
    auto *outer = qobject_cast<QScrollArea *>(page->parentWidget()->parentWidget());
    auto *inner = page->findChild<QScrollArea *>("scrollArea");
    auto *origin = page->findChild<QLabel *>("label_origin");
    QVERIFY(outer && inner && origin);
    QVERIFY2(!outer->verticalScrollBar()->isVisible(), "the window's area scrolls the page up and down");
    QVERIFY2(!outer->horizontalScrollBar()->isVisible(), "the window's area scrolls the page sideways");
    QScrollBar *bar = inner->verticalScrollBar();
    QCOMPARE(bar->isVisible(), inner->widget()->height() > inner->viewport()->height());
    QVERIFY2(cutOff(origin).isEmpty(), qPrintable(cutOff(origin)));

    // The wheel at the right edge of the page, half-way down its area.
    const QPoint atEdge(outer->viewport()->width() - 1, inner->mapTo(outer->viewport(), inner->rect().center()).y());
    QWidget *under = outer->viewport()->childAt(atEdge);
    QVERIFY(under);
    const QPoint local = under->mapFrom(outer->viewport(), atEdge);
    const QPoint originAt = origin->mapTo(m_window, QPoint(0, 0));
    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
    if (bar->isVisible())
        QVERIFY2(bar->value() > 0, qPrintable(under->metaObject()->className()));
    QCOMPARE(origin->mapTo(m_window, QPoint(0, 0)), originAt);
    QVERIFY2(cutOff(origin).isEmpty(), qPrintable(cutOff(origin)));
}

void TestWindowFit::curveWindowsOpenOnTheScreen_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QSize>("size");
    const auto [desktop, size] = desktops().last();
    QTest::newRow(qPrintable(QString("English, %1").arg(desktop))) << 2 << size;
}

// Each curve window opens inside the screen's free area, its frame included,
// as large as that leaves room for: at its minimum size where the area is
// smaller, its title bar then in the area.
void TestWindowFit::curveWindowsOpenOnTheScreen()
{
    openWindow();
    const QRect area = m_window->screen()->availableGeometry();
    const QPair<const char *, Window_BasicInfo::CurveWindow> curves[] = {{"actionVolCur", Window_BasicInfo::VolCur},
                                                                         {"actionMaxMinVol", Window_BasicInfo::CellVol},
                                                                         {"actionMaxMinTemp", Window_BasicInfo::Temp}};
    for (const auto &[action, which] : curves) {
        child<QAction>(action)->trigger();
        QWidget *chart = m_window->findChild<Window_BasicInfo *>()->curveWindow(which);
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        const QRect frame = chart->frameGeometry();
        const QSize room = area.size() - (frame.size() - chart->size());
        const QString where = QString("%1 at %2,%3 %4x%5 in %6x%7")
                                  .arg(action)
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(area.width())
                                  .arg(area.height());
        if (chart->minimumWidth() <= room.width() && chart->minimumHeight() <= room.height()) {
            QVERIFY2(area.contains(frame), qPrintable(where));
        } else {
            QVERIFY2(area.contains(frame.topLeft()), qPrintable(where));
            QCOMPARE(chart->size(), chart->minimumSize().expandedTo(room.boundedTo(chart->size())));
        }
        chart->close();
    }
}

QTEST_MAIN(TestWindowFit)
#include "tst_window_fit.moc"
