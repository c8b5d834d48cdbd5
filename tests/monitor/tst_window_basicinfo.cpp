/*
 * Checks with Qt Test what a Window_BasicInfo page shows, records and emits for a given BMS
 * record. A test fills the global bmsInfo, usually through refresh(), lets the page update itself,
 * then finds widgets by object name and compares their texts or states. The helpers at the top
 * flatten tables, badges and curve windows into strings, so a failed comparison names what
 * differs. The tests share process-wide state such as bmsInfo, packInfo, g_config, the save dialog
 * replacement and the translator, so a change left behind reaches the tests after it; cleanup()
 * resets the record and the translator.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCodec>
#include <QTranslator>
#include <QValueAxis>
#include <QtTest>
#include <functional>

#include "core/catalogue.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "core/text_tables.h"
#include "monitor/customChart.h"
#include "monitor/realdatafile.h"
#include "monitor/window_basicinfo.h"
#include "protocol/bms_records.h"
#include "tests/support/liverecordbuilder.h"
#include "tests/support/messageboxanswerer.h"
#include "widgets/filedialogs.h"
#include "widgets/progresspercent.h"
#include "widgets/progressring.h"

namespace {

using Patch = std::function<void(BmsBasicInfo &)>;

enum Language { Simplified = 0, Traditional = 1, English = 2 };

// A page whose curve time base the test sets.
class ClockedPage : public Window_BasicInfo
{
public:
    // Milliseconds since the start of the curves, as the page reads them on its next refresh. It
    // stays 0 until a test moves it, which makes the x value of each point predictable.
    qint64 nowMs = 0;

protected:
    qint64 curveElapsedMs() const override { return nowMs; }
};

// Takes the raw current in steps of 0.01 A, offset so that 300000 means 0 A. 301250 is therefore
// (301250 - 300000) / 100 = 12.50 A.
void setCurrent(BmsBasicInfo &b, uint32_t raw)
{
    LiveRecordBuilder::setWords(b.packCur, raw);
}

void setBits(uint16_t words[2], uint32_t bits)
{
    LiveRecordBuilder::setWords(words, bits);
}

// A 13-cell pack at rest with 3 sensors: what most cases start from.
BmsBasicInfo fixtureRecord()
{
    using B = BmsBasicInfo;
    // Temperatures are tenths of a degree offset by 500, so 751 is 25.1 and 449 is -5.1. Cell n
    // gets 3300 + n mV and sensor n gets 751 + 10 * (n - 1). These values go on past the 13 cells
    // and 3 sensors counted here, so a patch that raises cellNum to 24 finds them filled in.
    return LiveRecordBuilder()
        .set(&B::packVol, 5312)
        .current(301250)
        .set(&B::soc, 8650)
        .set(&B::soh, 97)
        .set(&B::volMax, 3350)
        .set(&B::volMin, 3290)
        .set(&B::tempMax, 751)
        .set(&B::tempMin, 449)
        .cells(13, 3301)
        .sensors(3, 751, 10);
}

// Rebuilds bmsInfo from the fixture before the patch is applied, so patches of successive calls do
// not add up. The page keeps its widgets between calls, which is how tests see whether old content
// is replaced.
void refresh(Window_BasicInfo &page, const Patch &patch = nullptr)
{
    bmsInfo = fixtureRecord();
    // An empty std::function converts to false, and calling it would throw. The data row with
    // Patch() relies on this test.
    if (patch)
        patch(bmsInfo);
    page.setBmsBasicData();
}

// Finds a widget by type and object name at any depth. A miss ends the whole test program through
// qFatal, so callers use the result without a null check. Renaming a widget in the form has to be
// followed in the names used here.
template <class T>
T *child(const QObject &page, const char *name)
{
    T *found = page.findChild<T *>(name);
    if (!found)
        qFatal("no %s on the page", name);
    return found;
}

// The seven texts of a table row, joined by "|".
QString rowText(QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString("<none>"));
    return texts.join('|');
}

QStringList tableRows(QTableWidget *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << rowText(table, r);
    return rows;
}

QStringList headers(QTableView *table)
{
    QStringList texts;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        texts << table->model()->headerData(c, Qt::Horizontal).toString();
    return texts;
}

// The texts of every row of a table model, cells joined by "|".
QStringList modelRows(QTableView *table)
{
    const QAbstractItemModel *model = table->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

QString modelCell(QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// Expected rows of a two-half table: three texts per entry joined by "|", the
// empty gap column between the halves, empty rows up to the table's size.
const QString kNoEntry = "||";

// Makes seven texts out of two halves of three. Cell 1 with an empty right half gives "1|3301|mV"
// + "||" + "||", that is 1|3301|mV||||.
QString halves(const QString &left, const QString &right)
{
    return left + "||" + right;
}

QStringList padded(QStringList rows, int size)
{
    while (rows.size() < size)
        rows << halves(kNoEntry, kNoEntry);
    return rows;
}

// "row:left" / "row:right" for every half row painted green; a half row must be
// green or white all across, anything else is reported as it is.
QStringList greenHalves(QTableWidget *table)
{
    const QColor white(Qt::white), green(Qt::green);
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        // Column 3 must stay white whatever is balanced. The colour of a default brush is black in
        // Qt, so a gap cell that was not painted is reported too.
        if (table->item(r, 3)->background().color() != white)
            out << QString("%1:gap not white").arg(r);
        // Results come out row by row, left before right, and the expected lists must keep that
        // order.
        const struct {
            int first;
            const char *name;
        } halves[] = {{0, "left"}, {4, "right"}};
        for (const auto &half : halves) {
            // Three greens are a mark, three whites are none, and any split, such as 2 and 1, is
            // reported as mixed. The style is checked too, since a brush can carry a colour
            // without painting it.
            int greens = 0, whites = 0;
            for (int c = half.first; c < half.first + 3; ++c) {
                const QBrush brush = table->item(r, c)->background();
                greens += brush.style() == Qt::SolidPattern && brush.color() == green;
                whites += brush.style() == Qt::SolidPattern && brush.color() == white;
            }
            if (greens == 3)
                out << QString("%1:%2").arg(r).arg(half.name);
            else if (whites != 3)
                out << QString("%1:%2 mixed").arg(r).arg(half.name);
        }
    }
    return out;
}

// The order in which checkedIndicators() reports: three pack states, then eight switch bits and
// three signal bits, each in bit order. indicators_data() skips the first three by position, so a
// new name must keep these groups in place.
const char *const kIndicators[] = {"rad_DJ",    "rad_CD",    "rad_FD",   "rad_FDMOS", "rad_CDMOS",
                                   "rad_YCMOS", "rad_JRMOS", "rad_FSMOS", "rad_GJD1", "rad_GJD2",
                                   "rad_XLMK",  "rad_CDXH",  "rad_FZZX", "rad_AJXH"};

QStringList checkedIndicators(const Window_BasicInfo &page)
{
    QStringList on;
    for (const char *name : kIndicators) {
        if (child<QRadioButton>(page, name)->isChecked())
            on << name;
    }
    return on;
}

// Texts of the badges in a flow layout, in layout order; each must be shown.
QStringList badgeTexts(const Window_BasicInfo &page, const char *area)
{
    QStringList texts;
    QLayout *layout = child<QWidget>(page, area)->layout();
    // isVisibleTo() asks whether the badge would show if its parent did, so this also works on a
    // page that is not on screen.
    for (int i = 0; i < layout->count(); ++i) {
        auto *badge = qobject_cast<QLabel *>(layout->itemAt(i)->widget());
        texts << (badge && badge->isVisibleTo(badge->parentWidget()) ? badge->text() : QString("<hidden>"));
    }
    return texts;
}

// Badges of an area that are visible, whether in the layout or not.
int visibleBadges(const Window_BasicInfo &page, const char *area)
{
    // Looks at the children of the area and not at its layout, so a badge taken out of the layout
    // but not hidden still counts. Compared with the length of the expected list, this catches
    // badges left floating over the area.
    int count = 0;
    for (QLabel *badge : child<QWidget>(page, area)->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        count += badge->isVisibleTo(badge->parentWidget());
    return count;
}

// Keeps the order given, so the caller also states the expected order of display.
QStringList protectNames(std::initializer_list<int> bits)
{
    QStringList names;
    for (int bit : bits)
        names << protectList(bit);
    return names;
}

QStringList alarmNames(std::initializer_list<int> bits)
{
    QStringList names;
    for (int bit : bits)
        names << alarmList(bit);
    return names;
}

// The page's three curve windows, built by asking for them.
QList<CustomChart *> curveWindows(Window_BasicInfo &page)
{
    // This order is the one that the shown column of shownWindowsGetTheirCurves_data() indexes:
    // voltage and current, cell voltages, temperatures.
    return {page.curveWindow(Window_BasicInfo::VolCur), page.curveWindow(Window_BasicInfo::CellVol),
            page.curveWindow(Window_BasicInfo::Temp)};
}

int curveWindowsBuilt()
{
    // Looks at the top-level widgets of the whole application, so the count fits one page as long
    // as no other page with curve windows is alive.
    int built = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        built += qobject_cast<CustomChart *>(window) != nullptr;
    return built;
}

// What a curve window holds, as its save writes it.
QString savedCurves(CustomChart *chart)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/curves.txt";
    // Takes the place of the save dialog, which would wait for a user.
    FileDialogs::setSaveFileName([path](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    });
    const bool saved = chart->OutputFlie();
    // Comes before the first return below, so a failed save does not leave this path in use for a
    // later test.
    FileDialogs::setSaveFileName(nullptr);
    QFile file(path);
    if (!saved || !file.open(QIODevice::ReadOnly))
        return "<not saved>";
    return QTextCodec::codecForLocale()->toUnicode(file.readAll());
}

} // namespace

// Lets a Patch travel through a QTest data column, which needs a registered meta type. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace and before the first
// addColumn<Patch>().
Q_DECLARE_METATYPE(Patch)

class TestWindowBasicInfo : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test knows these three by name: the first runs once before the tests, the second once
    // after them, and cleanup() after each test function or data row.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    // A slot ending in _data is no test itself. Qt Test calls it to fill the table, then runs the
    // slot of the same name once per row.
    void construction();
    void values_data();
    void values();
    void gauges_data();
    void gauges();
    void cellTable_data();
    void cellTable();
    void balanceMarks_data();
    void balanceMarks();
    void balanceMarksClearedOnNextRefresh();
    void temperatureTable_data();
    void temperatureTable();
    void cellWritesOutsideTheTables();
    void indicators_data();
    void indicators();
    void badges_data();
    void badges();
    void badgesKeepBitOrderWhateverTheyWereRaisedIn();
    void fullChargeShownAmongAlarmsInEveryLanguage_data();
    void fullChargeShownAmongAlarmsInEveryLanguage();
    void protocolSelections();
    void protocolButtonsReachThePageSignals_data();
    void protocolButtonsReachThePageSignals();
    void storedProtocolsShown();
    void realDataRowsFollowTheCheckBox();
    void realDataExport();
    void exportNameTranslatedWithSuffix_data();
    void exportNameTranslatedWithSuffix();
    void staleValuesGreyed();
    void unchangedReplyTouchesNothing();
    void liveReplyRecordedWithItsAddress();
    void curvePoints_data();
    void curvePoints();
    void curveTimeInWholeSeconds();
    void shownWindowsGetTheirCurves_data();
    void shownWindowsGetTheirCurves();
    void clearingOneWindowRestartsAllCurves();
    void languageSwitch();
    void columnWidthsFollowTheTables();

private:
    void useLanguage(int language);
    QTranslator translator;
    QTextCodec *localeCodec = nullptr;
};

void TestWindowBasicInfo::initTestCase()
{
    // Curve files are written in the system code page; fix it so they read back whole.
    localeCodec = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void TestWindowBasicInfo::cleanupTestCase()
{
    // Qt owns its codecs, so the pointer kept by initTestCase() is handed back and not deleted.
    QTextCodec::setCodecForLocale(localeCodec);
}

// Runs after a failed test too. Without a translator the page shows its Chinese source texts,
// which many expectations are written in.
void TestWindowBasicInfo::cleanup()
{
    QCoreApplication::removeTranslator(&translator);
    bmsInfo = BmsBasicInfo{};
}

// One translator object serves all languages, so it is taken out before it is loaded again. A page
// that already exists needs refLanguage() after this call; exportNameTranslatedWithSuffix() builds
// its page afterwards and does without.
void TestWindowBasicInfo::useLanguage(int language)
{
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(translator.load(cataloguePath(language)));
    QCoreApplication::installTranslator(&translator);
}

// Fixes the state before the first refresh. Other tests build on it: greenHalves(), for instance,
// reads the background of each table item without a null check, so all items must exist from the
// start.
void TestWindowBasicInfo::construction()
{
    Window_BasicInfo page;

    const struct {
        const char *name;
        int rows;
        QStringList heads;
    } tables[] = {{"tabVol", 30, {"序号", "电压", "单位", "", "序号", "电压", "单位"}},
                  {"tabTemp", 8, {"名称", "温度", "单位", "", "名称", "温度", "单位"}}};
    for (const auto &t : tables) {
        auto *table = child<QTableWidget>(page, t.name);
        QCOMPARE(table->rowCount(), t.rows);
        QCOMPARE(headers(table), t.heads);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(table->focusPolicy(), Qt::NoFocus);
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(table->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        QVERIFY(table->verticalHeader()->isHidden());
        for (int r = 0; r < t.rows; ++r) {
            QCOMPARE(table->rowHeight(r), 30);
            for (int c = 0; c < 7; ++c) {
                QTableWidgetItem *item = table->item(r, c);
                QVERIFY2(item, qPrintable(QString("%1 %2,%3").arg(t.name).arg(r).arg(c)));
                QVERIFY(item->text().isEmpty());
                QCOMPARE(item->textAlignment(), int(Qt::AlignCenter));
            }
        }
    }

    auto *real = child<QTableView>(page, "tabRealData");
    QCOMPARE(real->model()->rowCount(), 0);
    QCOMPARE(headers(real), headTabRealJTZW());
    QCOMPARE(real->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(real->verticalHeader()->isHidden());

    // Valid protocol indexes run from 0 to 15; -1 is Qt's value for no selection.
    for (const char *name : {"comDealConfig", "com485DealConfig"}) {
        QCOMPARE(child<QComboBox>(page, name)->count(), 16);
        QCOMPARE(child<QComboBox>(page, name)->currentIndex(), -1);
    }
    QCOMPARE(child<QPushButton>(page, "btnGetDealCfg")->focusPolicy(), Qt::NoFocus);

    // The flow layouts take the place of the text browsers.
    QVERIFY(child<QTextBrowser>(page, "textAlarm")->isHidden());
    QVERIFY(child<QTextBrowser>(page, "textProtect")->isHidden());
    const struct {
        const char *area;
        const QStringList &list;
        const char *colour;
    } areas[] = {{"widget_ala", sl_alarmList, "color: rgb(255, 131, 58);"},
                 {"widget_pro", sl_protectList, "color: rgb(200, 0, 0);"}};
    for (const auto &a : areas) {
        // One hidden badge per name exists from the start, so badge i belongs to name i. The
        // layout is still empty because badges enter it when they are raised.
        const QList<QLabel *> badges = child<QWidget>(page, a.area)->findChildren<QLabel *>(
            QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(badges.size(), a.list.size());
        QCOMPARE(child<QWidget>(page, a.area)->layout()->count(), 0);
        for (int i = 0; i < badges.size(); ++i) {
            QCOMPARE(badges[i]->text(), a.list[i]);
            QCOMPARE(badges[i]->toolTip(), a.list[i]);
            QVERIFY(badges[i]->isHidden());
            QCOMPARE(badges[i]->minimumSize(), QSize(95, 30));
            QCOMPARE(badges[i]->alignment(), Qt::Alignment(Qt::AlignCenter));
            QVERIFY(badges[i]->styleSheet().contains(a.colour));
            QVERIFY(badges[i]->styleSheet().contains("border-radius: 10px;"));
        }
    }

    // The curve windows are built when first opened; then top-level, named
    // as the page sees them.
    QCOMPARE(curveWindowsBuilt(), 0);
    for (CustomChart *chart : curveWindows(page)) {
        QVERIFY(chart->isWindow());
        QVERIFY(!chart->getIsShow());
        QCOMPARE(chart->getAxisX()->titleText(), QString("秒(S)"));
    }
    QCOMPARE(curveWindowsBuilt(), 3);
    QCOMPARE(page.curveWindow(Window_BasicInfo::VolCur)->getAxisY()->titleText(), QString("电压(V)"));
    QCOMPARE(page.curveWindow(Window_BasicInfo::VolCur)->getAxisY2()->titleText(), QString("电流(A)"));
    QCOMPARE(page.curveWindow(Window_BasicInfo::CellVol)->getAxisY()->titleText(), QString("电压(mV)"));
    QCOMPARE(page.curveWindow(Window_BasicInfo::Temp)->getAxisY()->titleText(), QString("温度(℃)"));
    QCOMPARE(curveWindowsBuilt(), 3);
    // Two curves for each of the three windows. They belong to the page and collect points without
    // a window, as curvePoints() shows.
    QCOMPARE(page.curves().data().size(), 6);
}

void TestWindowBasicInfo::values_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<Patch>("patch");
    QTest::addColumn<QString>("text");

    const auto row = [](const char *name, const char *label, Patch patch, const char *text) {
        QTest::newRow(name) << QString(label) << patch << QString(text);
    };
    row("pack voltage", "labPackVol", [](BmsBasicInfo &b) { b.packVol = 5312; }, "53.12");
    row("pack voltage, one step", "labPackVol", [](BmsBasicInfo &b) { b.packVol = 5; }, "0.05");
    row("pack voltage, top", "labPackVol", [](BmsBasicInfo &b) { b.packVol = 65535; }, "655.35");
    row("current at the zero point", "labPackCur", [](BmsBasicInfo &b) { setCurrent(b, 300000); }, "0.00");
    row("charging current", "labPackCur", [](BmsBasicInfo &b) { setCurrent(b, 301250); }, "12.50");
    row("discharging current", "labPackCur", [](BmsBasicInfo &b) { setCurrent(b, 298765); }, "-12.35");
    row("current, bottom", "labPackCur", [](BmsBasicInfo &b) { setCurrent(b, 0); }, "-3000.00");
    // 0xFFFFFFFF is 4294967295; less 300000 and divided by 100 that is 42946672.95. The
    // subtraction needs a type wide enough for both this and the -300000 of the row before.
    row("current, high word counts", "labPackCur", [](BmsBasicInfo &b) { setCurrent(b, 0xFFFFFFFF); },
        "42946672.95");
    row("remaining capacity", "labRmCap", [](BmsBasicInfo &b) { b.rmCap = 8650; }, "86.50");
    row("full capacity", "labFullCap", [](BmsBasicInfo &b) { b.fullCap = 10001; }, "100.01");
    row("rated capacity", "labNomCap", [](BmsBasicInfo &b) { b.nomCap = 65535; }, "655.35");
    row("cycles", "labCyc", [](BmsBasicInfo &b) { b.cycNum = 65535; }, "65535");
    row("highest cell number", "labVolMaxNum", [](BmsBasicInfo &b) { b.volMaxNum = 7; }, "7");
    row("highest cell", "labVolMax", [](BmsBasicInfo &b) { b.volMax = 3350; }, "3350");
    row("lowest cell number", "labVolMinNum", [](BmsBasicInfo &b) { b.volMinNum = 12; }, "12");
    row("lowest cell", "labVolMin", [](BmsBasicInfo &b) { b.volMin = 3290; }, "3290");
    // The difference comes from volMax and volMin and keeps its sign: 3290 - 3350 is -60 and must
    // not wrap to 65476, while 65535 - 0 must not turn into -1.
    row("difference", "labVolDiff", [](BmsBasicInfo &b) { b.volMax = 3350; b.volMin = 3290; }, "60");
    row("difference, lowest above highest", "labVolDiff",
        [](BmsBasicInfo &b) { b.volMax = 3290; b.volMin = 3350; }, "-60");
    row("difference, full range", "labVolDiff", [](BmsBasicInfo &b) { b.volMax = 65535; b.volMin = 0; },
        "65535");
    row("average cell", "labVolAve", [](BmsBasicInfo &b) { b.volAve = 3321; }, "3321");
    // The word is read as signed, then 500 is taken off and the rest divided by 10. 751 gives
    // 25.1, 0xFFFF is -1 and gives -50.1, and 0x8000 is -32768 and gives -3326.8.
    row("ambient", "labTempAir", [](BmsBasicInfo &b) { b.tempAir = 751; }, "25.1");
    row("ambient at 0 degrees", "labTempAir", [](BmsBasicInfo &b) { b.tempAir = 500; }, "0.0");
    row("ambient, raw 0", "labTempAir", [](BmsBasicInfo &b) { b.tempAir = 0; }, "-50.0");
    row("ambient, word read as signed", "labTempAir", [](BmsBasicInfo &b) { b.tempAir = 0xFFFF; }, "-50.1");
    row("ambient, most negative word", "labTempAir", [](BmsBasicInfo &b) { b.tempAir = 0x8000; }, "-3326.8");
    row("ambient, most positive word", "labTempAir", [](BmsBasicInfo &b) { b.tempAir = 0x7FFF; }, "3226.7");
    row("MOS", "labTempMos", [](BmsBasicInfo &b) { b.tempMos = 449; }, "-5.1");
    row("hottest sensor number", "labTempMaxNum", [](BmsBasicInfo &b) { b.tempMaxNum = 3; }, "3");
    row("hottest", "labTempMax", [](BmsBasicInfo &b) { b.tempMax = 1234; }, "73.4");
    row("coldest sensor number", "labTempMinNum", [](BmsBasicInfo &b) { b.tempMinNum = 65535; }, "65535");
    row("coldest", "labTempMin", [](BmsBasicInfo &b) { b.tempMin = 0xFFF6; }, "-51.0");
    // Limits are in tenths without an offset. Voltages are unsigned, so 65535 is 6553.5, while
    // currents are signed, so -32768 is -3276.8.
    row("charge voltage limit", "labMaxChgVol", [](BmsBasicInfo &b) { b.maxChgVol = 576; }, "57.6");
    row("charge voltage limit is unsigned", "labMaxChgVol", [](BmsBasicInfo &b) { b.maxChgVol = 65535; },
        "6553.5");
    row("charge current limit", "labMaxChgCur", [](BmsBasicInfo &b) { b.maxChgCur = 1000; }, "100.0");
    row("charge current limit is signed", "labMaxChgCur", [](BmsBasicInfo &b) { b.maxChgCur = -32768; },
        "-3276.8");
    // The label is named labMaxDsgVol, but the field behind it is minDsgVol.
    row("discharge voltage limit", "labMaxDsgVol", [](BmsBasicInfo &b) { b.minDsgVol = 480; }, "48.0");
    row("discharge current limit", "labMaxDsgCur", [](BmsBasicInfo &b) { b.maxDsgCur = -5; }, "-0.5");
}

void TestWindowBasicInfo::values()
{
    QFETCH(QString, label);
    QFETCH(Patch, patch);
    QFETCH(QString, text);

    Window_BasicInfo page;
    refresh(page, patch);
    QCOMPARE(child<QLabel>(page, qPrintable(label))->text(), text);
}

void TestWindowBasicInfo::gauges_data()
{
    // soc comes in hundredths of a percent, and its gauge gets whole percents, cut and not
    // rounded: 9999 / 100 is 99 and 50 / 100 is 0. soh is already in percent and reaches its gauge
    // unchanged.
    QTest::addColumn<int>("soc");
    QTest::addColumn<int>("soh");
    QTest::addColumn<int>("socGauge");
    QTest::addColumn<double>("sohGauge");

    QTest::newRow("99.99 % is 99") << 9999 << 97 << 99 << 97.0;
    QTest::newRow("full") << 10000 << 100 << 100 << 100.0;
    QTest::newRow("empty") << 0 << 0 << 0 << 0.0;
    QTest::newRow("half a percent is 0") << 50 << 1 << 0 << 1.0;
    QTest::newRow("86.5 %") << 8650 << 80 << 86 << 80.0;
}

void TestWindowBasicInfo::gauges()
{
    QFETCH(int, soc);
    QFETCH(int, soh);
    QFETCH(int, socGauge);
    QFETCH(double, sohGauge);

    Window_BasicInfo page;
    // Start from another value, so an unchanged gauge cannot pass.
    refresh(page, [](BmsBasicInfo &b) { b.soc = 4200; b.soh = 42; });
    refresh(page, [soc, soh](BmsBasicInfo &b) { b.soc = uint16_t(soc); b.soh = uint16_t(soh); });
    QCOMPARE(child<ProgressPercent>(page, "planSoc")->getValue(), socGauge);
    QCOMPARE(child<ProgressRing>(page, "planSoh")->getValue(), sohGauge);
}

void TestWindowBasicInfo::cellTable_data()
{
    // With n cells the left half takes (n + 1) / 2, cut to a whole number, and the right half the
    // rest. 30 cells give 1 to 15 on the left and 16 to 30 on the right.
    QTest::addColumn<int>("cells");
    QTest::addColumn<QStringList>("rows");

    // Cell n holds 3300 + n mV in the fixture; beyond the 24 stored ones only its number shows.
    const auto stored = [](int n) { return QString("%1|%2|mV").arg(n).arg(3300 + n); };
    const auto bare = [](int n) { return QString("%1||").arg(n); };
    const QString none = kNoEntry;
    const auto table = [](const QStringList &rows) { return padded(rows, 30); };
    const auto row = halves;

    QTest::newRow("none") << 0 << table({});
    QTest::newRow("one") << 1 << table({row(stored(1), none)});
    QTest::newRow("two") << 2 << table({row(stored(1), stored(2))});

    // Rows 0 to 5 pair cell r + 1 with cell r + 8. Row 6 has cell 7 alone, because 13 is odd and
    // the left half gets the extra cell.
    QStringList thirteen;
    for (int r = 0; r < 6; ++r)
        thirteen << row(stored(r + 1), stored(r + 8));
    thirteen << row(stored(7), none);
    QTest::newRow("13: right half one shorter") << 13 << table(thirteen);

    QStringList full;
    for (int r = 0; r < 12; ++r)
        full << row(stored(r + 1), stored(r + 13));
    QTest::newRow("24: every stored cell") << 24 << table(full);

    // Row 8 has cell 24 on the right, the last one with a stored voltage, so the numbers without a
    // value begin in row 9.
    QStringList thirty;
    for (int r = 0; r < 15; ++r)
        thirty << row(stored(r + 1), r + 16 <= 24 ? stored(r + 16) : bare(r + 16));
    QTest::newRow("30: cells 25 to 30 without a value") << 30 << table(thirty);

    QStringList sixty;
    for (int r = 0; r < 30; ++r)
        sixty << row(r + 1 <= 24 ? stored(r + 1) : bare(r + 1), bare(r + 31));
    QTest::newRow("60: the table is full") << 60 << table(sixty);

    // The halves start 128 cells apart; only what fits in 30 rows shows.
    QStringList many;
    for (int r = 0; r < 30; ++r)
        many << row(r + 1 <= 24 ? stored(r + 1) : bare(r + 1), bare(r + 129));
    QTest::newRow("255: more than the table holds") << 255 << many;
    // 65535 cells split into 32768 and 32767, so the right half starts at cell 32769. A half
    // computed as (65535 + 1) / 2 must not wrap to 0 in 16 bits.
    QTest::newRow("65535") << 65535 << [&] {
        QStringList rows;
        for (int r = 0; r < 30; ++r)
            rows << row(r + 1 <= 24 ? stored(r + 1) : bare(r + 1), bare(r + 32769));
        return rows;
    }();
}

void TestWindowBasicInfo::cellTable()
{
    QFETCH(int, cells);
    QFETCH(QStringList, rows);

    Window_BasicInfo page;
    auto *table = child<QTableWidget>(page, "tabVol");
    // A full table first, so every row must be emptied again.
    refresh(page, [](BmsBasicInfo &b) { b.cellNum = 60; });
    refresh(page, [cells](BmsBasicInfo &b) { b.cellNum = uint16_t(cells); });
    QCOMPARE(tableRows(table), rows);
    QCOMPARE(table->rowCount(), 30);
    QCOMPARE(greenHalves(table), QStringList());
}

void TestWindowBasicInfo::balanceMarks_data()
{
    // Bit n - 1 marks cell n, and the mark lands where the cell table places that cell. With 13
    // cells the right half starts at cell 8, so bit 8 is cell 9, in row 1, and bit 12 is cell 13,
    // in row 5.
    QTest::addColumn<int>("cells");
    QTest::addColumn<uint>("balance");
    QTest::addColumn<QStringList>("green");

    QTest::newRow("none") << 13 << 0u << QStringList();
    QTest::newRow("cell 5 on the left") << 13 << (1u << 4) << QStringList{"4:left"};
    QTest::newRow("cell 9 on the right") << 13 << (1u << 8) << QStringList{"1:right"};
    QTest::newRow("first and last cell") << 13 << (1u | 1u << 12) << QStringList{"0:left", "5:right"};
    // Bit 13 would be cell 14 of a 13-cell pack. It is ignored, although the table has free rows.
    QTest::newRow("bit beyond the cell count") << 13 << (1u << 13) << QStringList();
    QTest::newRow("no cells") << 0 << 0xFFFFFFFFu << QStringList();

    // Cells without a stored voltage still show their balancing; there are
    // only 32 bits, so cells 33 and up never do.
    QStringList sixty;
    for (int r = 0; r < 30; ++r)
        sixty << QString("%1:left").arg(r);
    // Cells 31 and 32 open the right half. Their marks follow the left mark of the same row:
    // 0:right goes in at index 1, and with the list now one longer, 1:right goes in at index 3.
    sixty.insert(1, "0:right");
    sixty.insert(3, "1:right");
    QTest::newRow("60 cells, every bit") << 60 << 0xFFFFFFFFu << sixty;
    QTest::newRow("60 cells, bit 31 is cell 32") << 60 << (1u << 31) << QStringList{"1:right"};
    // With 255 cells the right half starts at cell 129, past the 32 bits, and cells 31 and 32
    // would need left rows 30 and 31, which the table does not have. Thirty left marks remain, and
    // the same holds for 65535 cells.
    QStringList many;
    for (int r = 0; r < 30; ++r)
        many << QString("%1:left").arg(r);
    QTest::newRow("255 cells, every bit") << 255 << 0xFFFFFFFFu << many;
    QTest::newRow("65535 cells, every bit") << 65535 << 0xFFFFFFFFu << many;
}

void TestWindowBasicInfo::balanceMarks()
{
    QFETCH(int, cells);
    QFETCH(uint, balance);
    QFETCH(QStringList, green);

    Window_BasicInfo page;
    refresh(page, [cells, balance](BmsBasicInfo &b) {
        b.cellNum = uint16_t(cells);
        b.balanceBits = balance;
    });
    QCOMPARE(greenHalves(child<QTableWidget>(page, "tabVol")), green);
}

// Marks last for one refresh. With 24 cells the right half starts at cell 13, so bit 23, cell 24,
// is row 11 on the right. In the last step the bits are still set, but without cells nothing may
// be green.
void TestWindowBasicInfo::balanceMarksClearedOnNextRefresh()
{
    Window_BasicInfo page;
    auto *table = child<QTableWidget>(page, "tabVol");
    refresh(page, [](BmsBasicInfo &b) { b.cellNum = 24; b.balanceBits = 0xFFFFFF; });
    QCOMPARE(greenHalves(table).size(), 24);
    refresh(page, [](BmsBasicInfo &b) { b.cellNum = 24; b.balanceBits = 1u << 23; });
    QCOMPARE(greenHalves(table), QStringList{"11:right"});
    refresh(page, [](BmsBasicInfo &b) { b.cellNum = 0; b.balanceBits = 0xFFFFFF; });
    QCOMPARE(greenHalves(table), QStringList());
}

void TestWindowBasicInfo::temperatureTable_data()
{
    // The split is that of the cell table, with 8 rows and 8 stored sensors: 10 sensors give 1 to
    // 5 on the left and 6 to 10 on the right.
    QTest::addColumn<int>("sensors");
    QTest::addColumn<QStringList>("rows");

    // Sensor n reads 25.1 + (n - 1) degrees in the fixture.
    const auto stored = [](int n) { return QString("温度%1|%2|℃").arg(n).arg(25.1 + (n - 1), 0, 'f', 1); };
    // The first column is a translated name with the number in it; languageSwitch() expects T1 in
    // its place.
    const auto bare = [](int n) { return QString("温度%1||").arg(n); };
    const QString none = kNoEntry;
    const auto table = [](const QStringList &rows) { return padded(rows, 8); };
    const auto row = halves;

    QTest::newRow("none") << 0 << table({});
    QTest::newRow("3: right half one shorter")
        << 3 << table({row(stored(1), stored(3)), row(stored(2), none)});
    QTest::newRow("8: every stored sensor") << 8
        << table({row(stored(1), stored(5)), row(stored(2), stored(6)), row(stored(3), stored(7)),
                  row(stored(4), stored(8))});
    QTest::newRow("10: sensors 9 and 10 without a value") << 10
        << table({row(stored(1), stored(6)), row(stored(2), stored(7)), row(stored(3), stored(8)),
                  row(stored(4), bare(9)), row(stored(5), bare(10))});
    QStringList sixteen;
    for (int r = 0; r < 8; ++r)
        sixteen << row(stored(r + 1), bare(r + 9));
    QTest::newRow("16: the table is full") << 16 << sixteen;
    QStringList many;
    for (int r = 0; r < 8; ++r)
        many << row(stored(r + 1), bare(r + 129));
    QTest::newRow("255: more than the table holds") << 255 << many;
}

void TestWindowBasicInfo::temperatureTable()
{
    QFETCH(int, sensors);
    QFETCH(QStringList, rows);

    Window_BasicInfo page;
    // Fills all 8 rows first, so a text left over would show in the cases with fewer sensors.
    refresh(page, [](BmsBasicInfo &b) { b.tempNum = 16; });
    refresh(page, [sensors](BmsBasicInfo &b) { b.tempNum = uint16_t(sensors); });
    QCOMPARE(tableRows(child<QTableWidget>(page, "tabTemp")), rows);
}

void TestWindowBasicInfo::cellWritesOutsideTheTables()
{
    Window_BasicInfo page;
    auto *vol = child<QTableWidget>(page, "tabVol");
    auto *temp = child<QTableWidget>(page, "tabTemp");
    page.setVolOneCell(2, 1, "3333");
    page.setTempOneCell(1, 5, "20.0");
    QCOMPARE(vol->item(2, 1)->text(), QString("3333"));
    QCOMPARE(temp->item(1, 5)->text(), QString("20.0"));

    // Tries the first row past the end, the first column past the end and a negative row. Such a
    // write must be dropped, without adding a row or column to make room.
    page.setVolOneCell(30, 0, "x");
    page.setVolOneCell(0, 7, "x");
    page.setVolOneCell(-1, 0, "x");
    page.setTempOneCell(8, 0, "x");
    QCOMPARE(vol->rowCount(), 30);
    QCOMPARE(vol->columnCount(), 7);
    QCOMPARE(temp->rowCount(), 8);
    QVERIFY(!vol->item(30, 0));
    QVERIFY(!temp->item(8, 0));
}

void TestWindowBasicInfo::indicators_data()
{
    QTest::addColumn<int>("packState");
    QTest::addColumn<int>("mosBits");
    QTest::addColumn<int>("signalBits");
    QTest::addColumn<QStringList>("on");

    // packState 0, 1 and 2 each light one lamp, and the other values tried light none. The bit
    // rows below use state 3, so that just the lamp under test is on.
    QTest::newRow("standby") << 0 << 0 << 0 << QStringList{"rad_DJ"};
    QTest::newRow("charging") << 1 << 0 << 0 << QStringList{"rad_CD"};
    QTest::newRow("discharging") << 2 << 0 << 0 << QStringList{"rad_FD"};
    QTest::newRow("state 3 lights none") << 3 << 0 << 0 << QStringList();
    QTest::newRow("state 0xFFFF lights none") << 0xFFFF << 0 << 0 << QStringList();
    const char *const mos[] = {"rad_FDMOS", "rad_CDMOS", "rad_YCMOS", "rad_JRMOS",
                               "rad_FSMOS", "rad_GJD1",  "rad_GJD2",  "rad_XLMK"};
    for (int bit = 0; bit < 8; ++bit)
        QTest::addRow("switch bit %d", bit) << 3 << (1 << bit) << 0 << QStringList{mos[bit]};
    const char *const signal[] = {"rad_CDXH", "rad_FZZX", "rad_AJXH"};
    for (int bit = 0; bit < 3; ++bit)
        QTest::addRow("signal bit %d", bit) << 3 << 0 << (1 << bit) << QStringList{signal[bit]};
    // The low 8 bits of mosBits and the low 3 of signalBits have a lamp. These two values set the
    // remaining bits, which must light nothing.
    QTest::newRow("undefined high bits") << 3 << 0xFF00 << 0xFFF8 << QStringList();
    // Leaves out the three pack states and puts the one for state 1 in front, since a record
    // carries one state. The rest is already in reporting order.
    QStringList all(std::begin(kIndicators) + 3, std::end(kIndicators));
    all.prepend("rad_CD");
    QTest::newRow("everything at once") << 1 << 0xFF << 0x7 << all;
}

void TestWindowBasicInfo::indicators()
{
    QFETCH(int, packState);
    QFETCH(int, mosBits);
    QFETCH(int, signalBits);
    QFETCH(QStringList, on);

    Window_BasicInfo page;
    // Everything on first: each refresh switches every indicator on or off.
    refresh(page, [](BmsBasicInfo &b) { b.packState = 0; b.mosBits = 0xFFFF; b.signalBits = 0xFFFF; });
    // The first refresh carries state 0 and leaves these two off, so they are set by hand to give
    // the second refresh something to turn off. Done before the first refresh, this would be
    // undone by it.
    child<QRadioButton>(page, "rad_CD")->setChecked(true);
    child<QRadioButton>(page, "rad_FD")->setChecked(true);
    refresh(page, [=](BmsBasicInfo &b) {
        b.packState = uint16_t(packState);
        b.mosBits = uint16_t(mosBits);
        b.signalBits = uint16_t(signalBits);
    });
    QCOMPARE(checkedIndicators(page), on);
}

void TestWindowBasicInfo::badges_data()
{
    // Each word feeds its own area, except for protection bit 25: it is shown as alarm entry 18,
    // in front of the alarms raised by the alarm word.
    QTest::addColumn<uint>("protect");
    QTest::addColumn<uint>("alarm");
    QTest::addColumn<QStringList>("alarms");
    QTest::addColumn<QStringList>("protections");

    QTest::newRow("none") << 0u << 0u << QStringList() << QStringList();
    QTest::newRow("protections 1 and 3") << 0xAu << 0u << QStringList() << protectNames({1, 3});
    // Bits 0 and 31 lie in different words, so swapping the two words would give entries 15 and 16
    // instead.
    QTest::newRow("high word first") << (1u << 31 | 1u) << 0u << QStringList() << protectNames({0, 31});
    QTest::newRow("full charge among the alarms") << (1u << 25) << 0u << alarmNames({18}) << QStringList();
    QTest::newRow("full charge first, then the alarms")
        << (1u << 25 | 1u << 24 | 1u << 26) << (1u << 17 | 1u)
        << alarmNames({18, 0, 17}) << protectNames({24, 26});
    // The alarm word raises entries 0 to 17. Its bit 18 shows nothing although the list has an
    // entry 18, since that entry is raised by protection bit 25.
    QTest::newRow("alarm 18 is no alarm") << 0u << (1u << 18) << QStringList() << QStringList();
    QTest::newRow("undefined alarm bits") << 0u << 0xFFFC0000u << QStringList() << QStringList();
    // With all bits set, 19 badges are expected among the alarms, the full charge plus 18, and 31
    // among the protections, 32 less bit 25.
    QStringList allProtections;
    for (int i = 0; i < 32; ++i) {
        if (i != 25)
            allProtections << protectList(i);
    }
    QStringList allAlarms = {alarmList(18)};
    for (int i = 0; i < 18; ++i)
        allAlarms << alarmList(i);
    QTest::newRow("every bit") << 0xFFFFFFFFu << 0xFFFFFFFFu << allAlarms << allProtections;
}

void TestWindowBasicInfo::badges()
{
    QFETCH(uint, protect);
    QFETCH(uint, alarm);
    QFETCH(QStringList, alarms);
    QFETCH(QStringList, protections);

    Window_BasicInfo page;
    // Every badge up first: the refresh must take down what is no longer set.
    refresh(page, [](BmsBasicInfo &b) {
        setBits(b.protectBits, 0xFFFFFFFF);
        setBits(b.alarmBits, 0xFFFFFFFF);
    });
    refresh(page, [=](BmsBasicInfo &b) {
        setBits(b.protectBits, protect);
        setBits(b.alarmBits, alarm);
    });
    QCOMPARE(badgeTexts(page, "widget_ala"), alarms);
    QCOMPARE(badgeTexts(page, "widget_pro"), protections);
    QCOMPARE(visibleBadges(page, "widget_ala"), alarms.size());
    QCOMPARE(visibleBadges(page, "widget_pro"), protections.size());
}

// Raises a higher bit first and a lower one later. Adding new badges at the end would give 3, 1,
// but the expected order is 1, 3.
void TestWindowBasicInfo::badgesKeepBitOrderWhateverTheyWereRaisedIn()
{
    Window_BasicInfo page;
    refresh(page, [](BmsBasicInfo &b) { setBits(b.protectBits, 1u << 3); setBits(b.alarmBits, 1u << 9); });
    refresh(page, [](BmsBasicInfo &b) {
        setBits(b.protectBits, 1u << 3 | 1u << 1);
        setBits(b.alarmBits, 1u << 9 | 1u << 2);
    });
    QCOMPARE(badgeTexts(page, "widget_pro"), protectNames({1, 3}));
    QCOMPARE(badgeTexts(page, "widget_ala"), alarmNames({2, 9}));

    // A full charge that comes later still leads the alarms.
    refresh(page, [](BmsBasicInfo &b) {
        setBits(b.protectBits, 1u << 25 | 1u << 3 | 1u << 1);
        setBits(b.alarmBits, 1u << 9 | 1u << 2);
    });
    QCOMPARE(badgeTexts(page, "widget_ala"), alarmNames({18, 2, 9}));
    QCOMPARE(badgeTexts(page, "widget_pro"), protectNames({1, 3}));
}

void TestWindowBasicInfo::fullChargeShownAmongAlarmsInEveryLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("badge");

    QTest::newRow("simplified") << int(Simplified) << QString("电池满电");
    QTest::newRow("traditional") << int(Traditional) << QString("電池滿電");
    QTest::newRow("English") << int(English) << QString("Battery full");
}

void TestWindowBasicInfo::fullChargeShownAmongAlarmsInEveryLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, badge);

    Window_BasicInfo page;
    // The order matters: the catalogue is installed, the existing page renews its texts, and then
    // the refresh raises the badge.
    useLanguage(language);
    page.refLanguage();
    refresh(page, [](BmsBasicInfo &b) { setBits(b.protectBits, 1u << 25); });
    QCOMPARE(badgeTexts(page, "widget_ala"), QStringList{badge});
    QCOMPARE(badgeTexts(page, "widget_pro"), QStringList());
    QCOMPARE(visibleBadges(page, "widget_pro"), 0);
}

void TestWindowBasicInfo::protocolSelections()
{
    Window_BasicInfo page;
    auto *can = child<QComboBox>(page, "comDealConfig");
    auto *rs485 = child<QComboBox>(page, "com485DealConfig");

    // 0xA55A in extMark says that canDeal and rs485Deal hold protocols. 15 is the last valid
    // index.
    refresh(page, [](BmsBasicInfo &b) { b.extMark = 0xA55A; b.canDeal = 3; b.rs485Deal = 15; });
    QCOMPARE(can->currentIndex(), 3);
    QCOMPARE(rs485->currentIndex(), 15);

    // Without the mark the tail carries no protocols: the selection stays.
    can->setCurrentIndex(7);
    rs485->setCurrentIndex(0);
    refresh(page, [](BmsBasicInfo &b) { b.extMark = 0xFFFF; b.canDeal = 1; b.rs485Deal = 2; });
    QCOMPARE(can->currentIndex(), 7);
    QCOMPARE(rs485->currentIndex(), 0);

    // With it, every refresh shows the BMS's protocols, replacing a selection the
    // program made; the user's own unsent choice is kept (the protocol box's tests).
    refresh(page, [](BmsBasicInfo &b) { b.extMark = 0xA55A; b.canDeal = 1; b.rs485Deal = 2; });
    QCOMPARE(can->currentIndex(), 1);
    QCOMPARE(rs485->currentIndex(), 2);

    // 16 is the first index past the end. An unknown protocol clears the selection, so an older
    // one does not stay on show, and no entry is added for it.
    refresh(page, [](BmsBasicInfo &b) { b.extMark = 0xA55A; b.canDeal = 16; b.rs485Deal = 0xFFFF; });
    QCOMPARE(can->currentIndex(), -1);
    QCOMPARE(rs485->currentIndex(), -1);
    QCOMPARE(can->count(), 16);
}

void TestWindowBasicInfo::protocolButtonsReachThePageSignals_data()
{
    // An empty combo name and protocol -1 mark the row whose button sends no protocol number.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("protocol");

    // SIGNAL() adds the prefix that the string form of QSignalSpy expects. Protocols 11 and 4
    // differ from the 2 and 1 that the refresh in the test carries, so a choice overwritten by the
    // refresh would be noticed.
    QTest::newRow("set RS485") << "btnSet485DealConfig" << "com485DealConfig"
                               << QByteArray(SIGNAL(sig_set485Deal(int))) << 11;
    QTest::newRow("set CAN") << "btnSetDealConfig" << "comDealConfig" << QByteArray(SIGNAL(sig_setCanDeal(int))) << 4;
    QTest::newRow("read") << "btnGetDealCfg" << QString() << QByteArray(SIGNAL(sig_getBmsPackData())) << -1;
}

// The form's buttons drive the protocol box, and what it asks for leaves
// through the page's own signals, which the main window wires to the engine.
void TestWindowBasicInfo::protocolButtonsReachThePageSignals()
{
    QFETCH(QString, button);
    QFETCH(QString, combo);
    QFETCH(QByteArray, signal);
    QFETCH(int, protocol);
    Window_BasicInfo page;
    g_config.f_firstOpenPoll = 0;
    // One spy watches the expected signal and three watch all candidates. Their sum of 1 at the
    // end shows that the click sent none of the others.
    QSignalSpy sent(&page, signal.constData());
    QSignalSpy set485(&page, &Window_BasicInfo::sig_set485Deal);
    QSignalSpy setCan(&page, &Window_BasicInfo::sig_setCanDeal);
    QSignalSpy read(&page, &Window_BasicInfo::sig_getBmsPackData);
    if (!combo.isEmpty()) {
        // The user's own choice, by keyboard: it survives a live refresh until sent.
        auto *box = child<QComboBox>(page, qPrintable(combo));
        // Home selects index 0 and each Down moves one further, so 11 presses give 11. Key events
        // are needed because setCurrentIndex() counts as a choice by the program, which a refresh
        // replaces.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < protocol; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        refresh(page, [](BmsBasicInfo &b) { b.extMark = 0xA55A; b.canDeal = 1; b.rs485Deal = 2; });
        QCOMPARE(box->currentIndex(), protocol);
    }
    MessageBoxAnswerer boxes;
    QTest::mouseClick(child<QPushButton>(page, qPrintable(button)), Qt::LeftButton);

    QCOMPARE(boxes.boxes.size(), 0);
    QCOMPARE(sent.size(), 1);
    if (protocol >= 0)
        QCOMPARE(sent[0].value(0).toInt(), protocol);
    QCOMPARE(set485.size() + setCan.size() + read.size(), 1);
}

// Every read of the pack configuration block, by whichever page, shows its protocols.
void TestWindowBasicInfo::storedProtocolsShown()
{
    Window_BasicInfo page;
    // packInfo is global and cleanup() does not reset it, so the test keeps a copy and writes it
    // back at the end.
    const BmsPackArgData before = packInfo;
    packInfo.dealType = 7;
    // 20 is past the 16 entries and must leave this box without a selection, while the valid 7
    // still shows in the other one.
    packInfo.deal485Type = 20;
    page.slot_getDealResult();
    QCOMPARE(child<QComboBox>(page, "comDealConfig")->currentIndex(), 7);
    QCOMPARE(child<QComboBox>(page, "com485DealConfig")->currentIndex(), -1);
    packInfo.dealType = 3;
    packInfo.deal485Type = 12;
    page.slot_getDealResult();
    QCOMPARE(child<QComboBox>(page, "comDealConfig")->currentIndex(), 3);
    QCOMPARE(child<QComboBox>(page, "com485DealConfig")->currentIndex(), 12);
    packInfo = before;
}

void TestWindowBasicInfo::realDataRowsFollowTheCheckBox()
{
    Window_BasicInfo page;
    auto *table = child<QTableView>(page, "tabRealData");
    auto *record = child<QCheckBox>(page, "chkReal");
    bmsInfo = fixtureRecord();

    page.slot_addRealTab(3);
    QCOMPARE(table->model()->rowCount(), 0);

    record->setChecked(true);
    page.slot_addRealTab(3);
    // The change must not reach the row already added, which is checked below to still say 53.12.
    bmsInfo.packVol = 5400;
    page.slot_addRealTab(6);
    QCOMPARE(table->model()->rowCount(), 2);
    // Newest on top, numbered by the rows before it, with the replying address.
    QCOMPARE(modelCell(table, 0, 0), QString("2"));
    QCOMPARE(modelCell(table, 0, 2), QString("6"));
    QCOMPARE(modelCell(table, 0, 3), QString("54.00"));
    QCOMPARE(modelCell(table, 1, 0), QString("1"));
    QCOMPARE(modelCell(table, 1, 2), QString("3"));
    QCOMPARE(modelCell(table, 1, 3), QString("53.12"));

    // Unticked: the rows stay, no new ones come.
    record->setChecked(false);
    page.slot_addRealTab(3);
    QCOMPARE(table->model()->rowCount(), 2);

    // Clearing restarts the numbering too, as the next row is 1 again. That row comes from address
    // 0, which must be shown like any other number.
    QTest::mouseClick(child<QPushButton>(page, "btnClearReal"), Qt::LeftButton);
    QCOMPARE(table->model()->rowCount(), 0);
    record->setChecked(true);
    page.slot_addRealTab(0);
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(modelCell(table, 0, 0), QString("1"));
    QCOMPARE(modelCell(table, 0, 2), QString("0"));
}

void TestWindowBasicInfo::realDataExport()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/real.csv";
    QString proposed;
    // Keeps the proposed name and answers with the test's own path. The lambda refers to locals of
    // this function, so it has to be removed before they go out of scope.
    FileDialogs::setSaveFileName([&](QWidget *, const QString &, const QString &name, const QString &) {
        proposed = name;
        return path;
    });
    Window_BasicInfo page;
    child<QCheckBox>(page, "chkReal")->setChecked(true);
    bmsInfo = fixtureRecord();
    page.slot_addRealTab(1);
    bmsInfo.cellNum = 3;
    page.slot_addRealTab(2);

    QTest::mouseClick(child<QPushButton>(page, "btnExData"), Qt::LeftButton);
    FileDialogs::setSaveFileName(nullptr);

    QVERIFY2(QRegularExpression("^实时数据-\\d{14}$").match(proposed).hasMatch(), qPrintable(proposed));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QTextCodec::codecForLocale()->toUnicode(file.readAll()).split("\r\n");
    // Each field is followed by a comma, the last one too. Rows are written as the view has them,
    // newest first, so the line after the header starts with 2. The empty string added at the end
    // matches what the split leaves after the final line break.
    QStringList expected{headTabRealJTZW().join(',') + ','};
    for (const QString &row : modelRows(child<QTableView>(page, "tabRealData")))
        expected << QString(row).replace('|', ',') + ',';
    expected << QString();
    QCOMPARE(lines, expected);
    // 51 columns and the empty piece after the last comma make 52.
    QCOMPARE(lines[1].split(',').size(), 52);
    QVERIFY(lines[1].startsWith("2,"));
    QVERIFY(lines[1].contains(",--,"));
}

// The recording file gets a line for every live reply, whatever the check
// box, with the address of the unit that replied; a refresh alone writes none.
void TestWindowBasicInfo::liveReplyRecordedWithItsAddress()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/recording.csv";
    // The file name and the switch are global, so both are kept here and put back once the replies
    // are in.
    const QString oldFile = saveRealFile;
    const int32_t oldSave = g_config.f_saveReal;
    saveRealFile = path;
    g_config.f_saveReal = 1;
    Window_BasicInfo page;
    refresh(page);
    QVERIFY(!QFile::exists(path));

    page.slot_addRealTab(5);
    bmsInfo.soh = 80;
    page.slot_addRealTab(2);
    // With the switch at 0 the reply from address 7 leaves no line, so three replies give two
    // lines.
    g_config.f_saveReal = 0;
    page.slot_addRealTab(7);
    saveRealFile = oldFile;
    g_config.f_saveReal = oldSave;

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QTextCodec::codecForLocale()->toUnicode(file.readAll()).split('\n');
    // The first field is the time, which the test cannot know. It is cut from both sides, so the
    // time passed to line() does not matter.
    const auto withoutTime = [](const QString &line) { return line.section(',', 1); };
    const QDateTime any = QDateTime::currentDateTime();
    BmsBasicInfo first = fixtureRecord();
    // Two lines and the empty piece after the last line break. line() ends with that break as
    // well, hence chopped(1) on the expected side. bmsInfo still holds the second record, as
    // nothing has changed it since.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(withoutTime(lines[0]), withoutTime(RealDataFile::line(first, 5, any)).chopped(1));
    QCOMPARE(withoutTime(lines[1]), withoutTime(RealDataFile::line(bmsInfo, 2, any)).chopped(1));
    QCOMPARE(lines[0].section(',', 1, 1), QString("5"));
    QCOMPARE(lines[1].section(',', 1, 1), QString("2"));
    QVERIFY(lines[2].isEmpty());
    QCOMPARE(child<QTableView>(page, "tabRealData")->model()->rowCount(), 0);
}

void TestWindowBasicInfo::curvePoints_data()
{
    QTest::addColumn<Patch>("patch");
    QTest::addColumn<QVector<double> >("values");

    // Values are in curve order: pack voltage, current, highest and lowest cell, highest and
    // lowest temperature. They are scaled as on the labels, so 5312 is 53.12 and 449 is -5.1.
    QTest::newRow("fixture") << Patch() << QVector<double>{53.12, 12.5, 3350, 3290, 25.1, -5.1};
    QTest::newRow("discharging, cold") << Patch([](BmsBasicInfo &b) {
        b.packVol = 4800;
        setCurrent(b, 290000);
        b.volMax = 3000;
        b.volMin = 2999;
        b.tempMax = 0xFFFF;
        b.tempMin = 0;
    }) << QVector<double>{48.0, -100.0, 3000, 2999, -50.1, -50.0};
    QTest::newRow("edges of the words") << Patch([](BmsBasicInfo &b) {
        b.packVol = 65535;
        setCurrent(b, 0);
        b.volMax = 65535;
        b.volMin = 0;
        b.tempMax = 0x7FFF;
        b.tempMin = 0x8000;
    }) << QVector<double>{655.35, -3000.0, 65535, 0, 3226.7, -3326.8};
}

void TestWindowBasicInfo::curvePoints()
{
    QFETCH(Patch, patch);
    QFETCH(QVector<double>, values);

    ClockedPage page;
    refresh(page, patch);
    const QVector<QVector<QPointF> > &curves = page.curves().data();
    QCOMPARE(curves.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(curves[i].size(), 1);
        QCOMPARE(curves[i][0].x(), 0.0);
        // Values such as 53.12 have no exact double, so they are compared within 1e-9, far below
        // the smallest step of 0.01.
        QVERIFY2(qAbs(curves[i][0].y() - values[i]) < 1e-9,
                 qPrintable(QString("curve %1: %2").arg(i).arg(curves[i][0].y(), 0, 'g', 12)));
    }
}

void TestWindowBasicInfo::curveTimeInWholeSeconds()
{
    ClockedPage page;
    // Seconds are cut, not rounded: 999 ms is second 0 and 61999 ms is 61. Each refresh adds a
    // point, so two replies within one second give two points with the same x.
    const qint64 times[] = {0, 999, 1000, 1999, 61999};
    for (qint64 ms : times) {
        page.nowMs = ms;
        refresh(page);
    }
    for (const QVector<QPointF> &curve : page.curves().data()) {
        QVector<double> xs;
        for (const QPointF &p : curve)
            xs << p.x();
        QCOMPARE(xs, (QVector<double>{0, 0, 1, 1, 61}));
    }
}

void TestWindowBasicInfo::shownWindowsGetTheirCurves_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("saved");

    // A saved curve is its name on one line, then its points as x,y with two decimals and a space
    // after each. The two points come from the two refreshes, 5312 and then 5313. The windows not
    // shown save an empty text.
    QTest::newRow("voltage and current")
        << 0 << QStringList{"总电压\r\n0,53.12 0,53.13 \r\n总电流\r\n0,12.50 0,12.50 \r\n", "", ""};
    QTest::newRow("cell voltages")
        << 1 << QStringList{"", "最高单体\r\n0,3350.00 0,3350.00 \r\n最低单体\r\n0,3290.00 0,3290.00 \r\n", ""};
    QTest::newRow("temperatures")
        << 2 << QStringList{"", "", "最大温度\r\n0,25.10 0,25.10 \r\n最小温度\r\n0,-5.10 0,-5.10 \r\n"};
}

void TestWindowBasicInfo::shownWindowsGetTheirCurves()
{
    QFETCH(int, shown);
    QFETCH(QStringList, saved);

    ClockedPage page;
    // A window first opened later still gets every point since the start.
    refresh(page);
    // The windows are built after the first refresh. The one marked as shown must get that earlier
    // point as well, or its save would hold one point instead of two.
    const QList<CustomChart *> charts = curveWindows(page);
    charts[shown]->setIsShow(true);
    refresh(page, [](BmsBasicInfo &b) { b.packVol = 5313; });
    for (int i = 0; i < 3; ++i)
        QCOMPARE(savedCurves(charts[i]), saved[i]);
}

void TestWindowBasicInfo::clearingOneWindowRestartsAllCurves()
{
    Window_BasicInfo page;
    for (CustomChart *chart : curveWindows(page))
        chart->setIsShow(true);
    refresh(page);
    // This page runs on the real clock and its points have whole seconds. A wait of just over a
    // second puts the second point at 1 or later, so a restart at 0 can be told from time going
    // on.
    QTest::qWait(1100);
    refresh(page);
    QVERIFY(page.curves().data()[0].last().x() >= 1);

    // The curves share one time base, so the button of one window empties all six and not just the
    // two it shows.
    child<QPushButton>(*page.curveWindow(Window_BasicInfo::CellVol), "btnClear")->click();
    for (const QVector<QPointF> &curve : page.curves().data())
        QVERIFY(curve.isEmpty());
    QCOMPARE(page.curves().data().size(), 6);

    // The time base starts again at the clear.
    refresh(page);
    // value(0) is the first point, or a default one if there is none. The comparison therefore
    // holds for exactly one point, and an empty curve fails it without an index error.
    for (const QVector<QPointF> &curve : page.curves().data())
        QCOMPARE(curve, QVector<QPointF>{curve.value(0)});
    QCOMPARE(page.curves().data()[2].first(), QPointF(0, 3350));
    QCOMPARE(savedCurves(page.curveWindow(Window_BasicInfo::VolCur)), QString("总电压\r\n0,53.12 \r\n总电流\r\n0,12.50 \r\n"));
    QCOMPARE(savedCurves(page.curveWindow(Window_BasicInfo::Temp)), QString("最大温度\r\n0,25.10 \r\n最小温度\r\n0,-5.10 \r\n"));
}

void TestWindowBasicInfo::languageSwitch()
{
    Window_BasicInfo page;
    // One window is open before the switch, with its settings window, the
    // others are first opened after it.
    page.curveWindow(Window_BasicInfo::VolCur)->setIsShow(true);
    QCOMPARE(page.curveWindow(Window_BasicInfo::VolCur)->windowTitle(), QString("电压电流"));
    page.curveWindow(Window_BasicInfo::VolCur)->findChild<QPushButton *>("btnSet")->click();
    QWidget *settings = nullptr;
    // inherits() needs just the class name, so the settings window can be found without the header
    // of its class.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("ChartSettings"))
            settings = w;
    }
    QVERIFY(settings);
    // Reads through the pointer found above on each call, so the later checks show that the open
    // settings window is updated in place.
    const auto settingsRows = [settings] {
        return QStringList{settings->findChild<QLabel *>("labY")->text(), settings->findChild<QLabel *>("labY2")->text()};
    };
    QCOMPARE(settingsRows(), (QStringList{"电压(V)", "电流(A)"}));
    // Raises a protection before the switch, so a visible badge has to change its text without
    // another refresh.
    refresh(page, [](BmsBasicInfo &b) { setBits(b.protectBits, 1u); });

    useLanguage(English);
    page.refLanguage();
    // The form is re-applied: captions translated, values empty until the next refresh.
    QCOMPARE(child<QLabel>(page, "label_7")->text(), QString("Pack Voltage:"));
    QCOMPARE(child<QLabel>(page, "label_13")->text(), QString(" "));
    QVERIFY(child<QLabel>(page, "labPackVol")->text().isEmpty());
    QCOMPARE(headers(child<QTableWidget>(page, "tabVol")),
             (QStringList{"No.", "Voltage", "Units", "", "No.", "Voltage", "Units"}));
    QCOMPARE(headers(child<QTableWidget>(page, "tabTemp")),
             (QStringList{"Name", "Temperature", "Units", "", "Name", "Temperature", "Units"}));
    QCOMPARE(headers(child<QTableView>(page, "tabRealData")).value(1), QString("time"));
    QCOMPARE(badgeTexts(page, "widget_pro"), QStringList{"Cell overvoltage"});
    QCOMPARE(child<QWidget>(page, "widget_pro")->layout()->itemAt(0)->widget()->toolTip(),
             QString("Cell overvoltage"));
    for (CustomChart *chart : curveWindows(page))
        QCOMPARE(chart->getAxisX()->titleText(), QString("Second(S)"));
    QCOMPARE(page.curveWindow(Window_BasicInfo::VolCur)->getAxisY()->titleText(), QString("Voltage(V)"));
    QCOMPARE(page.curveWindow(Window_BasicInfo::VolCur)->getAxisY2()->titleText(), QString("Current(A)"));
    QCOMPARE(page.curveWindow(Window_BasicInfo::CellVol)->getAxisY()->titleText(), QString("Voltage(mV)"));
    QCOMPARE(page.curveWindow(Window_BasicInfo::Temp)->getAxisY()->titleText(), QString("T(℃)"));
    QCOMPARE(settingsRows(), (QStringList{"Voltage(V)", "Current(A)"}));
    // The window list tells the three apart by the names the menu gives them.
    QStringList titles;
    for (CustomChart *chart : curveWindows(page))
        titles << chart->windowTitle();
    QCOMPARE(titles, (QStringList{"Voltage and current", "Highest and lowest monomer", "Maximum and minimum temperature"}));

    refresh(page);
    QCOMPARE(child<QLabel>(page, "labPackVol")->text(), QString("53.12"));
    // With 3 sensors the left half has two, so row 0 pairs sensor 1 with sensor 3, whose raw 771
    // is 27.1.
    QCOMPARE(rowText(child<QTableWidget>(page, "tabTemp"), 0), QString("T1|25.1|℃||T3|27.1|℃"));
    // The curve names follow the language while the points are kept: the first was taken before
    // the switch, the second after it.
    QCOMPARE(savedCurves(page.curveWindow(Window_BasicInfo::VolCur)), QString("AllVol\r\n0,53.12 0,53.12 \r\nAllCur\r\n0,12.50 0,12.50 \r\n"));

    // Without a translator Qt gives back the source texts, which are Chinese, so no catalogue is
    // loaded for the way back.
    QCoreApplication::removeTranslator(&translator);
    page.refLanguage();
    QCOMPARE(child<QLabel>(page, "label_7")->text(), QString("总电压："));
    QCOMPARE(headers(child<QTableWidget>(page, "tabVol")).value(0), QString("序号"));
    QCOMPARE(page.curveWindow(Window_BasicInfo::Temp)->getAxisY()->titleText(), QString("温度(℃)"));
    QCOMPARE(page.curveWindow(Window_BasicInfo::CellVol)->windowTitle(), QString("最高最低单体"));
    QCOMPARE(settingsRows(), (QStringList{"电压(V)", "电流(A)"}));
}

void TestWindowBasicInfo::columnWidthsFollowTheTables()
{
    Window_BasicInfo page;
    const auto checkWidths = [&page](const char *step) {
        // Percent of the table's width for each column, cut to whole pixels. A table 500 wide gets
        // 65 for column 0 and 5 for the gap, unless the header's minimum is larger.
        const int percents[] = {13, 20, 16, 1, 13, 20, 15};
        for (const char *name : {"tabVol", "tabTemp"}) {
            auto *table = child<QTableWidget>(page, name);
            // The header keeps a section at its minimum size (the narrow gap column).
            const int least = table->horizontalHeader()->minimumSectionSize();
            QStringList widths, expected;
            for (int c = 0; c < 7; ++c) {
                widths << QString::number(table->columnWidth(c));
                expected << QString::number(qMax(least, table->width() * percents[c] / 100));
            }
            QVERIFY2(widths == expected, qPrintable(QString("%1, %2 %3 wide: %4, expected %5")
                                                        .arg(step, name).arg(table->width())
                                                        .arg(widths.join(' '), expected.join(' '))));
        }
    };
    page.resize(1350, 761);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    checkWidths("shown");
    for (int width : {1200, 1600, 1250}) {
        page.resize(width, 761);
        checkWidths(qPrintable(QString("resized to %1").arg(width)));
    }

    // The columns of the page re-flow while it keeps its size (as after a
    // language switch): the tables follow their own width.
    auto *tabVol = child<QTableWidget>(page, "tabVol");
    const int before = tabVol->width();
    // Forces the table wider while the page keeps its size. The layout request is posted, so
    // events have to be processed before the width is read.
    tabVol->setMinimumWidth(before + 60);
    QCoreApplication::processEvents();
    QVERIFY(tabVol->width() != before);
    checkWidths("after a re-flow of the page");
}

// The proposed name comes through the catalogues; saved as proposed, the
// file gets the filter's suffix.
void TestWindowBasicInfo::exportNameTranslatedWithSuffix_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("simplified") << int(Simplified) << QString("实时数据-");
    QTest::newRow("traditional") << int(Traditional) << QString("實時數據-");
    QTest::newRow("English") << int(English) << QString("Real time data-");
}

void TestWindowBasicInfo::exportNameTranslatedWithSuffix()
{
    QFETCH(int, language);
    QFETCH(QString, prefix);
    useLanguage(language);
    QTemporaryDir dir;
    QString proposed;
    // Returns the proposed name without a suffix, so the .csv found below must have been added by
    // the export.
    FileDialogs::setSaveFileName([&](QWidget *, const QString &, const QString &name, const QString &) {
        proposed = name;
        return dir.filePath(name);
    });
    Window_BasicInfo page;
    QTest::mouseClick(child<QPushButton>(page, "btnExData"), Qt::LeftButton);
    FileDialogs::setSaveFileName(nullptr);

    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(prefix) + "\\d{14}$").match(proposed).hasMatch(),
             qPrintable(proposed));
    QVERIFY(QFile::exists(dir.filePath(proposed + ".csv")));
    QVERIFY(!QFile::exists(dir.filePath(proposed)));
}

// Kept values stay but greyed; the waves stop; the next good reply restores them.
void TestWindowBasicInfo::staleValuesGreyed()
{
    Window_BasicInfo page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    refresh(page);
    auto *soc = child<ProgressPercent>(page, "planSoc");
    // The timer is a child of the gauge; whether it is active tells whether the waves run.
    auto *waves = soc->findChild<QTimer *>();
    // A sample of each kind: labels, tables, an indicator, both gauges and a badge area. They are
    // checked as enabled first, so that finding them disabled later is the effect of setStale().
    const char *const fields[] = {"labPackVol", "labVolMax", "labTempMin", "tabVol", "tabTemp", "rad_DJ",
                                  "planSoc", "planSoh", "widget_pro"};
    for (const char *name : fields)
        QVERIFY2(child<QWidget>(page, name)->isEnabled(), name);
    QVERIFY(waves->isActive());

    page.setStale(true);
    QVERIFY(page.isStale());
    for (const char *name : fields)
        QVERIFY2(!child<QWidget>(page, name)->isEnabled(), name);
    QCOMPARE(child<QLabel>(page, "labPackVol")->text(), QString("53.12"));
    QVERIFY(!waves->isActive());
    // Captions and the real-data controls stay as they are.
    QVERIFY(child<QWidget>(page, "label_7")->isEnabled());
    QVERIFY(child<QWidget>(page, "btnExData")->isEnabled());

    // Called directly here in place of a good reply; the fields come back without a refresh.
    page.setStale(false);
    for (const char *name : fields)
        QVERIFY2(child<QWidget>(page, name)->isEnabled(), name);
    QVERIFY(waves->isActive());
}

// A reply equal to the last one changes no cell, no badge and no layout.
void TestWindowBasicInfo::unchangedReplyTouchesNothing()
{
    Window_BasicInfo page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Raises something of each kind: alarms 0 and 1, the full charge from protection bit 25,
    // protection 0, and balancing of cells 1 and 5 (0x11).
    const Patch alarms = [](BmsBasicInfo &b) {
        setBits(b.alarmBits, 0x3);
        setBits(b.protectBits, (1u << 25) | 1u);
        b.balanceBits = 0x11;
    };
    refresh(page, alarms);
    // Lets the layout work of the first refresh finish before counting starts, or it would be put
    // down to the second one.
    QCoreApplication::processEvents();
    auto *cells = child<QTableWidget>(page, "tabVol");
    auto *temps = child<QTableWidget>(page, "tabTemp");
    QSignalSpy cellChanges(cells->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy tempChanges(temps->model(), &QAbstractItemModel::dataChanged);
    QList<QLabel *> badges = child<QWidget>(page, "widget_ala")->findChildren<QLabel *>();
    badges += child<QWidget>(page, "widget_pro")->findChildren<QLabel *>();
    const QRect before = badges.first()->geometry();
    int layoutRequests = 0;
    // Counts layout requests and badges being shown or hidden. It returns false so that the events
    // still reach their widgets and the page behaves as usual.
    struct Counter : QObject {
        int *count;
        explicit Counter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::ShowToParent
                || e->type() == QEvent::HideToParent)
                ++*count;
            return false;
        }
    } counter(&layoutRequests);
    for (QWidget *area : {child<QWidget>(page, "widget_ala"), child<QWidget>(page, "widget_pro")}) {
        area->installEventFilter(&counter);
        for (QLabel *badge : area->findChildren<QLabel *>())
            badge->installEventFilter(&counter);
    }

    refresh(page, alarms);
    // Layout requests are posted and not sent at once, so they have to be delivered before the
    // count is read.
    QCoreApplication::processEvents();
    QCOMPARE(cellChanges.count(), 0);
    QCOMPARE(tempChanges.count(), 0);
    QCOMPARE(layoutRequests, 0);
    QCOMPARE(badges.first()->geometry(), before);

    // One cell changes: one cell is written.
    refresh(page, [&alarms](BmsBasicInfo &b) {
        // refresh() starts from the fixture again, so the alarms and balance marks are repeated to
        // keep them equal. Index 2 is cell 3, on the left in row 2, where 3303 becomes 3000. A
        // single dataChanged means that its number, unit and colour were not written again.
        alarms(b);
        b.cellVoltage[2] = 3000;
    });
    QCOMPARE(cellChanges.count(), 1);
    QCOMPARE(rowText(cells, 2).split('|').at(1), QString("3000"));
}

// Provides main() with the QApplication that widgets need. The class with Q_OBJECT is declared in
// this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestWindowBasicInfo)
#include "tst_window_basicinfo.moc"
