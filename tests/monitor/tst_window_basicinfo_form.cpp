/*
 * Checks that the widget tree built by setupUi matches a written description of it: layout cells,
 * size limits, texts, style sheets and start states. One page is built before the tests and
 * deleted after them, and the layout tests read it through the pointers in ui or by object name.
 * Constant tables hold the expected labels, indicators and combo items, and the test bodies loop
 * over them or receive them as data rows. The last two tests go further: one overwrites texts and
 * calls retranslateUi, the other clicks buttons on a second form whose slots record the clicks.
 */
#include <QtTest>

#include "tests/support/formprobe.h"
#include "ui_window_basicinfo.h"

namespace {

// Compared character for character with the tables' style sheet, so spaces, line breaks and the
// absence of a final newline all count.
const char headerStyle[] = "QHeaderView::section{\n"
                           "background-color: rgb(238, 241, 248);\n"
                           "font: 15px 黑体;\n"
                           "color: rgb(100, 100, 100);\n"
                           "border: 1px solid white;\n"
                           "height: 40px;\n"
                           "}";

// Exact text again: the empty down-arrow rule at the end has no properties, yet removing it would
// fail the comparison in protocolBox().
const char comboStyle[] = "QComboBox{\n"
                          "border: 1px solid gray;\n"
                          "border-radius: 5px;\n"
                          "padding: 1px 15px 1px 3px;\n"
                          "color: rgb(255, 255, 255);\n"
                          "font: 15px 黑体;\n"
                          "background: rgb(0, 85, 255);\n"
                          "}\n"
                          "QComboBox QAbstractItemView{\n"
                          "outline: 0px solid gray;\n"
                          "border: 1px solid lightgray;\n"
                          "color: rgb(255, 255, 255);\n"
                          "background-color: rgb(0, 0, 127);\n"
                          "selection-background-color: rgb(85, 85, 255);\n"
                          "}\n"
                          "QComboBox::down-arrow{\n"
                          "}";

// Builds the one-line font rule that several widgets carry, with only the pixel size changing:
// fontStyle(13) gives font: 13px "黑体"; with the closing semicolon. QString decodes the literal as
// UTF-8, so this source has to stay in that encoding.
QString fontStyle(int px)
{
    return QString("font: %1px \"黑体\";").arg(px);
}

// Label kinds: size limits, frame and alignment.
enum Kind { Value, Caption, Unit, SumValue, SumNumber, VolCaption, TempCaption, Separator, SumUnit };

// Expected geometry and look shared by all labels of one Kind. The rows are filled by position, so
// the field order here must match the braces in kinds.
struct KindRow {
    QSize minimum;
    QSize maximum;
    QFrame::Shape frame;
    Qt::Alignment alignment;
};

// Qt's default maximum for a widget's width and height, used in the tables to mean that the form
// sets no upper limit on that side.
const int maxSide = QWIDGETSIZE_MAX;
// What a QLabel uses when the form sets no alignment. VolCaption spells out the same flags, so
// both forms compare equal.
const Qt::Alignment defaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Indexed by the numeric value of Kind in labels(), so the rows must stay in enum order; the names
// in the comments are not checked by the compiler. Equal minimum and maximum widths mean a fixed
// width: a Unit label is held at 25 pixels, while a Value label is at least 100 wide and may grow.
const KindRow kinds[] = {
    /* Value */ {{100, 0}, {maxSide, maxSide}, QFrame::WinPanel, Qt::AlignCenter},
    /* Caption */ {{0, 0}, {150, 40}, QFrame::NoFrame, defaultAlignment},
    /* Unit */ {{25, 0}, {25, maxSide}, QFrame::NoFrame, defaultAlignment},
    /* SumValue */ {{30, 0}, {maxSide, maxSide}, QFrame::WinPanel, Qt::AlignCenter},
    /* SumNumber */ {{30, 0}, {30, maxSide}, QFrame::WinPanel, Qt::AlignCenter},
    /* VolCaption */ {{0, 25}, {150, maxSide}, QFrame::NoFrame, Qt::AlignLeft | Qt::AlignVCenter},
    /* TempCaption */ {{0, 25}, {150, maxSide}, QFrame::NoFrame, defaultAlignment},
    /* Separator */ {{10, 25}, {10, maxSide}, QFrame::NoFrame, Qt::AlignCenter},
    /* SumUnit */ {{20, 25}, {20, maxSide}, QFrame::NoFrame, Qt::AlignCenter},
};

// Every label of the value areas and summaries: where it sits and what it shows.
struct LabelRow {
    // Object name of the label. It doubles as the data tag, through which labels() finds the
    // widget again, so it must be unique in the table.
    const char *name;
    const char *layout;
    // Row, column, row span and column span. For example "1,1,1,3" starts at row 1, column 1 and
    // covers columns 1 to 3, which is why the unit beside it sits in column 4.
    const char *cell;
    // Text after setupUi. Rows where it is empty are the ones the retranslate test collects as
    // value labels.
    const char *text;
    Kind kind;
};

// Column 5 is missing from both summary grids on purpose: leftColumn() expects a spacer there,
// between the group in columns 0 to 4 and the one in columns 6 to 10.
const LabelRow labelRows[] = {
    {"label_11", "gridLayout", "0,0,1,1", "最高单体电压：", VolCaption},
    {"labVolMaxNum", "gridLayout", "0,1,1,1", "", SumNumber},
    {"label_19", "gridLayout", "0,2,1,1", "-", Separator},
    {"labVolMax", "gridLayout", "0,3,1,1", "", SumValue},
    {"label_18", "gridLayout", "0,4,1,1", "mV", SumUnit},
    {"label_16", "gridLayout", "0,6,1,1", "最低单体电压：", VolCaption},
    {"labVolMinNum", "gridLayout", "0,7,1,1", "", SumNumber},
    {"label_20", "gridLayout", "0,8,1,1", "-", Separator},
    {"labVolMin", "gridLayout", "0,9,1,1", "", SumValue},
    {"label_21", "gridLayout", "0,10,1,1", "mV", SumUnit},
    {"label", "gridLayout", "1,0,1,1", "最大压差：", VolCaption},
    {"labVolDiff", "gridLayout", "1,1,1,3", "", SumValue},
    {"label_22", "gridLayout", "1,4,1,1", "mV", SumUnit},
    {"label_17", "gridLayout", "1,6,1,1", "平均电压：", VolCaption},
    {"labVolAve", "gridLayout", "1,7,1,3", "", SumValue},
    {"label_23", "gridLayout", "1,10,1,1", "mV", SumUnit},

    {"label_24", "gridLayout_4", "0,0,1,1", "环境温度：", TempCaption},
    {"labTempAir", "gridLayout_4", "0,1,1,3", "", SumValue},
    {"label_42", "gridLayout_4", "0,4,1,1", "℃", SumUnit},
    {"label_33", "gridLayout_4", "0,6,1,1", "MOS温度：", TempCaption},
    {"labTempMos", "gridLayout_4", "0,7,1,3", "", SumValue},
    {"label_43", "gridLayout_4", "0,10,1,1", "℃", SumUnit},
    {"label_34", "gridLayout_4", "1,0,1,1", "最高温度：", TempCaption},
    {"labTempMaxNum", "gridLayout_4", "1,1,1,1", "", SumNumber},
    {"label_25", "gridLayout_4", "1,2,1,1", "-", Separator},
    {"labTempMax", "gridLayout_4", "1,3,1,1", "", SumValue},
    {"label_39", "gridLayout_4", "1,4,1,1", "℃", SumUnit},
    {"label_38", "gridLayout_4", "1,6,1,1", "最低温度：", TempCaption},
    {"labTempMinNum", "gridLayout_4", "1,7,1,1", "", SumNumber},
    {"label_40", "gridLayout_4", "1,8,1,1", "-", Separator},
    {"labTempMin", "gridLayout_4", "1,9,1,1", "", SumValue},
    {"label_41", "gridLayout_4", "1,10,1,1", "℃", SumUnit},

    {"label_7", "gridLayout_2", "0,0,1,1", "总电压：", Caption},
    {"labPackVol", "gridLayout_2", "0,1,1,1", "", Value},
    {"label_8", "gridLayout_2", "0,2,1,1", "V", Unit},
    {"label_12", "gridLayout_2", "1,0,1,1", "总电流：", Caption},
    {"labPackCur", "gridLayout_2", "1,1,1,1", "", Value},
    {"label_10", "gridLayout_2", "1,2,1,1", "A", Unit},
    {"label_14", "gridLayout_2", "2,0,1,1", "循环次数：", Caption},
    {"labCyc", "gridLayout_2", "2,1,1,1", "", Value},
    {"label_13", "gridLayout_2", "2,2,1,1", "次", Unit},
    {"label_6", "gridLayout_2", "3,0,1,1", "剩余容量：", Caption},
    {"labRmCap", "gridLayout_2", "3,1,1,1", "", Value},
    {"label_15", "gridLayout_2", "3,2,1,1", "Ah", Unit},
    {"label_4", "gridLayout_2", "4,0,1,1", "满充容量：", Caption},
    {"labFullCap", "gridLayout_2", "4,1,1,1", "", Value},
    {"label_5", "gridLayout_2", "4,2,1,1", "Ah", Unit},
    {"label_27", "gridLayout_2", "5,0,1,1", "标称容量：", Caption},
    {"labNomCap", "gridLayout_2", "5,1,1,1", "", Value},
    {"label_26", "gridLayout_2", "5,2,1,1", "Ah", Unit},

    {"label_28", "gridLayout_19", "0,0,1,1", "最大充电电压：", Caption},
    {"labMaxChgVol", "gridLayout_19", "0,1,1,1", "", Value},
    {"label_29", "gridLayout_19", "0,2,1,1", "V", Unit},
    {"label_31", "gridLayout_19", "1,0,1,1", "最大充电电流：", Caption},
    {"labMaxChgCur", "gridLayout_19", "1,1,1,1", "", Value},
    {"label_30", "gridLayout_19", "1,2,1,1", "A", Unit},
    {"label_36", "gridLayout_19", "2,0,1,1", "最低放电电压：", Caption},
    {"labMaxDsgVol", "gridLayout_19", "2,1,1,1", "", Value},
    {"label_35", "gridLayout_19", "2,2,1,1", "V", Unit},
    {"label_37", "gridLayout_19", "3,0,1,1", "最大放电电流：", Caption},
    {"labMaxDsgCur", "gridLayout_19", "3,1,1,1", "", Value},
    {"label_32", "gridLayout_19", "3,2,1,1", "A", Unit},
};

// Expected name, text and grid position of one radio button; each takes a single cell, so no spans
// are stored.
struct IndicatorRow {
    const char *name;
    const char *text;
    int row;
    int column;
};

// Rows 1 and 2 of the grid have no entry. The table holds 14 buttons, and indicators() compares
// that number with the item count of the layout, so an added button needs a row here and a new
// count there.
const IndicatorRow indicatorRows[] = {
    {"rad_DJ", "待机", 0, 0},      {"rad_CD", "充电", 0, 1},       {"rad_FD", "放电", 0, 2},
    {"rad_FDMOS", "放电MOS", 3, 0}, {"rad_CDMOS", "充电MOS", 3, 1}, {"rad_YCMOS", "预充MOS", 3, 2},
    {"rad_JRMOS", "加热MOS", 4, 0}, {"rad_FSMOS", "风扇MOS", 4, 1}, {"rad_GJD1", "干接点1", 4, 2},
    {"rad_GJD2", "干接点2", 5, 0},  {"rad_XLMK", "限流模块", 5, 1},
    {"rad_CDXH", "充电信号", 6, 0}, {"rad_FZZX", "负载在线", 6, 1}, {"rad_AJXH", "按键信号", 6, 2},
};

// Order matters in both lists, because they are compared item by item with the combo boxes. The
// same index may mean different protocols in the two: entry 2 already differs. Each list has 16
// entries, so valid indexes run from 0 to 15.
const QStringList rs485Protocols = {"派能", "古瑞瓦特", "日月元", "鹏程", "德业", "英威腾", "硕日", "IY-Power",
                                    "SMK", "沛城", "汇能精电", "三科", "扩展协议6", "扩展协议7", "扩展协议8", "扩展协议9"};
const QStringList canProtocols = {"派能", "古瑞瓦特", "固德威", "首航", "维克创", "日月元", "鹏程", "德业",
                                  "锦浪", "艾斯玛", "南京欧陆", "硕日", "英威腾", "索瑞德", "美世乐", "爱士维"};

// Collects the item texts in index order, so that one list comparison covers count, order and
// wording. An empty combo box yields an empty list.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Expected description of a spacer, to be compared with what spacerAt() returns. The vertical
// policy is fixed at Minimum, so a spacer with another vertical policy needs a direct spacerText()
// call.
QString spacerDescription(int w, int h, QSizePolicy::Policy horizontal)
{
    return spacerText(w, h, horizontal, QSizePolicy::Minimum);
}

class SlotProbe : public QWidget
{
    Q_OBJECT
public:
    // Grows by one entry per slot call, in call order, so a missing, doubled or crossed connection
    // shows up as a different list.
    QStringList reached;
private slots:
    void on_btnClearReal_clicked() { reached << "btnClearReal"; }
    void on_btnExData_clicked() { reached << "btnExData"; }
    void on_btnGetDealCfg_clicked() { reached << "btnGetDealCfg"; }
    void on_btnSet485DealConfig_clicked() { reached << "btnSet485DealConfig"; }
    void on_btnSetDealConfig_clicked() { reached << "btnSetDealConfig"; }
};

} // namespace

// Qt Test runs the private slots in declaration order, apart from the set-up, clean-up and _data
// functions, which it calls itself. All tests but slotsBoundByName() share one page, so a change
// made by one is visible to those after it. A failed QCOMPARE or QVERIFY returns from the test
// function at once, which also skips any resetting at its end.
class TestWindowBasicInfoForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageAndOuterFrame();
    void groupBoxes();
    void leftColumn();
    void labels_data();
    void labels();
    void cellTables();
    void middleColumn();
    void indicators();
    void badgeAreas();
    void protocolBox();
    void realDataArea();
    void retranslateEmptiesValuesAndKeepsState();
    void slotsBoundByName();

private:
    // Has no parent, so cleanupTestCase() must delete it; that also destroys the child widgets to
    // which ui points.
    QWidget *page = nullptr;
    // Holds plain pointers into the tree below page. They are valid only between setupUi() and the
    // deletion of page.
    Ui_Window_BasicInfo ui;
};

void TestWindowBasicInfoForm::initTestCase()
{
    // A plain QWidget is enough here, since the layout tests need no slots; the connections are
    // tested with SlotProbe instead.
    page = new QWidget;
    ui.setupUi(page);
}

void TestWindowBasicInfoForm::cleanupTestCase()
{
    delete page;
}

void TestWindowBasicInfoForm::pageAndOuterFrame()
{
    QCOMPARE(page->objectName(), QString("Window_BasicInfo"));
    QCOMPARE(page->size(), QSize(1033, 761));
    QCOMPARE(page->minimumSize(), QSize(0, 0));
    QCOMPARE(page->font().family(), QString("黑体"));
    // 50 is QFont::Normal on the weight scale of Qt 5. Qt 6 uses 400 for the same weight, so this
    // number is tied to the major version.
    QCOMPARE(page->font().weight(), 50);
    QVERIFY(!page->font().bold() && !page->font().italic());
    QCOMPARE(page->windowTitle(), QString("Form"));
    QCOMPARE(page->styleSheet(), fontStyle(13));

    QCOMPARE(page->layout(), ui.gridLayout_16);
    QCOMPARE(ui.gridLayout_16->spacing(), 0);
    QCOMPARE(marginsOf(ui.gridLayout_16), QString("0,0,0,0"));
    QCOMPARE(cellOf(ui.gridLayout_16, ui.scrollArea), QString("0,0,1,1"));
    QCOMPARE(ui.scrollArea->frameShape(), QFrame::NoFrame);
    QVERIFY(ui.scrollArea->widgetResizable());
    QCOMPARE(ui.scrollArea->widget(), ui.scrollAreaWidgetContents);

    QGridLayout *grid = ui.gridLayout_11;
    QCOMPARE(ui.scrollAreaWidgetContents->layout(), grid);
    // The factors 5, 3 and 3 divide the width in elevenths, so the left column gets about 5/11 of
    // it as long as the minimum sizes of the contents allow.
    QCOMPARE(grid->columnStretch(0), 5);
    QCOMPARE(grid->columnStretch(1), 3);
    QCOMPARE(grid->columnStretch(2), 3);
    // The lower group box spans all three columns, so it runs under the side-by-side widgets of
    // row 0.
    QCOMPARE(misplaced(grid, {{ui.widget_3, "0,0,1,1"},
                              {ui.widget_4, "0,1,1,1"},
                              {ui.widget_5, "0,2,1,1"},
                              {ui.groupBox_7, "1,0,1,3"}}),
             QStringList());
}

void TestWindowBasicInfoForm::groupBoxes()
{
    const QList<QPair<QGroupBox *, QString>> groups = {
        {ui.groupBox, "单体电压"},     {ui.groupBox_3, "温度信息"},  {ui.groupBox_2, "电池信息"},
        {ui.groupBox_5, "SOP状态"},    {ui.groupBox_4, "系统状态"},  {ui.groupBox_ala, "告警状态"},
        {ui.groupBox_pro, "保护状态"}, {ui.groupBox_pro_2, "协议配置"}, {ui.groupBox_7, "实时数据"}};
    // findChildren() searches the whole tree, so a group box added anywhere in the form fails here
    // until it is listed with its title.
    QCOMPARE(page->findChildren<QGroupBox *>().size(), groups.size());
    for (const auto &g : groups) {
        QCOMPARE(g.first->title(), g.second);
        QCOMPARE(g.first->styleSheet(), QString(groupBoxStyle));
    }
}

void TestWindowBasicInfoForm::leftColumn()
{
    QGridLayout *column = ui.gridLayout_10;
    QCOMPARE(ui.widget_3->layout(), column);
    QCOMPARE(column->contentsMargins().left(), 0);
    QCOMPARE(column->contentsMargins().right(), 0);
    QCOMPARE(column->rowStretch(0), 20);
    QCOMPARE(column->rowStretch(1), 11);
    QCOMPARE(cellOf(column, ui.groupBox), QString("0,0,1,1"));
    QCOMPARE(cellOf(column, ui.groupBox_3), QString("1,0,1,1"));

    // The voltage and temperature halves have the same build: summary in row 0, line in row 1,
    // table in row 2. One loop therefore checks both through these pointers.
    const struct {
        QGridLayout *group;
        QWidget *summary;
        QGridLayout *summaryLayout;
        QFrame *line;
        QTableWidget *table;
    } halves[] = {{ui.gridLayout_17, ui.widget_2, ui.gridLayout, ui.line, ui.tabVol},
                  {ui.gridLayout_23, ui.widget_10, ui.gridLayout_4, ui.line_5, ui.tabTemp}};
    for (const auto &h : halves) {
        QCOMPARE(h.group->contentsMargins().top(), 18);
        QCOMPARE(cellOf(h.group, h.summary), QString("0,0,1,1"));
        QCOMPARE(cellOf(h.group, h.line), QString("1,0,1,1"));
        QCOMPARE(cellOf(h.group, h.table), QString("2,0,1,1"));
        QCOMPARE(h.line->frameShape(), QFrame::HLine);
        QCOMPARE(h.line->frameShadow(), QFrame::Sunken);
        QCOMPARE(h.summary->layout(), h.summaryLayout);
        QCOMPARE(h.summary->styleSheet(), fontStyle(14));
        QCOMPARE(marginsOf(h.summaryLayout), QString("0,0,0,0"));
        // A fixed 20 pixel gap in column 5 keeps the two groups of summary labels apart.
        QCOMPARE(spacerAt(h.summaryLayout, 0, 5), spacerDescription(20, 20, QSizePolicy::Fixed));
    }
    // Columns 0 to 10 are those used by labelRows. In the voltage grid only columns 1 and 4 have a
    // stretch of 1; the temperature grid has none, so the two must not be treated as equal here.
    for (int c = 0; c <= 10; ++c) {
        QCOMPARE(ui.gridLayout->columnStretch(c), (c == 1 || c == 4) ? 1 : 0);
        QCOMPARE(ui.gridLayout_4->columnStretch(c), 0);
    }
}

// Turns each row of labelRows into a separate run of labels(), so a failure is reported under the
// label's name and the remaining labels are still checked.
void TestWindowBasicInfoForm::labels_data()
{
    // The column names must match the QFETCH names in labels(), and their order must match the
    // values streamed below. Kind travels as an int because it is not registered as a Qt meta
    // type.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    for (const LabelRow &row : labelRows)
        QTest::newRow(row.name) << row.layout << row.cell << row.text << int(row.kind);
}

void TestWindowBasicInfoForm::labels()
{
    QFETCH(QString, layout);
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QFETCH(int, kind);
    // The data tag is the object name from the table, so the lookup finds the label anywhere below
    // page. The check after it stops the run before a null pointer is used.
    auto *label = page->findChild<QLabel *>(QTest::currentDataTag());
    QVERIFY(label);
    QCOMPARE(cellOf(page->findChild<QLayout *>(layout), label), cell);
    QCOMPARE(label->text(), text);
    const KindRow &k = kinds[kind];
    QCOMPARE(label->minimumSize(), k.minimum);
    QCOMPARE(label->maximumSize(), k.maximum);
    QCOMPARE(label->frameShape(), k.frame);
    // The shadow has no visible effect without a frame, so it is compared only for the kinds that
    // draw one.
    if (k.frame != QFrame::NoFrame)
        QCOMPARE(label->frameShadow(), QFrame::Sunken);
    QCOMPARE(label->alignment(), k.alignment);
}

void TestWindowBasicInfoForm::cellTables()
{
    for (QTableWidget *table : {ui.tabVol, ui.tabTemp}) {
        QCOMPARE(table->styleSheet(), QString(headerStyle));
        QCOMPARE(table->frameShape(), QFrame::WinPanel);
        QVERIFY(table->alternatingRowColors());
        // isHidden() is true only for a widget that was hidden explicitly. The page is never
        // shown, so isVisible() would be false for every header and prove nothing.
        QVERIFY(table->verticalHeader()->isHidden());
        // The form itself defines no rows or columns; both tables start out empty.
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 0);
    }
    // Minimum and maximum are equal, which fixes the height: 290 pixels here and 110 for the
    // temperature table below.
    QCOMPARE(ui.tabVol->minimumHeight(), 290);
    QCOMPARE(ui.tabVol->maximumHeight(), 290);
    QVERIFY(!ui.tabVol->dragEnabled());
    QCOMPARE(ui.tabVol->horizontalHeader()->minimumSectionSize(), 21);
    QCOMPARE(ui.tabVol->verticalHeader()->minimumSectionSize(), 21);
    QCOMPARE(ui.tabVol->verticalHeader()->defaultSectionSize(), 30);
    QVERIFY(ui.tabVol->verticalHeader()->highlightSections());
    QVERIFY(!ui.tabVol->verticalHeader()->isSortIndicatorShown());
    QVERIFY(!ui.tabVol->verticalHeader()->stretchLastSection());
    QCOMPARE(ui.tabTemp->minimumHeight(), 110);
    QCOMPARE(ui.tabTemp->maximumHeight(), 110);
    QVERIFY(!ui.tabTemp->verticalHeader()->cascadingSectionResizes());
}

void TestWindowBasicInfoForm::middleColumn()
{
    QGridLayout *column = ui.gridLayout_22;
    QCOMPARE(ui.widget_4->layout(), column);
    // With stretch 0 the gauge row takes no share of the spare height while the others have a
    // factor. Those two divide it 100 to 75, that is 4 to 3.
    QCOMPARE(column->rowStretch(0), 0);
    QCOMPARE(column->rowStretch(1), 100);
    QCOMPARE(column->rowStretch(2), 75);
    QCOMPARE(misplaced(column, {{ui.widget_9, "0,0,1,1"}, {ui.groupBox_2, "1,0,1,1"}, {ui.groupBox_5, "2,0,1,1"}}),
             QStringList());

    QGridLayout *gauges = ui.gridLayout_3;
    // Three equal expanding spacers stand before, between and after the gauges in columns 1 and 3,
    // so the spare width is spread evenly around them.
    for (int c : {0, 2, 4})
        QCOMPARE(spacerAt(gauges, 0, c), spacerDescription(23, 20, QSizePolicy::Expanding));
    QCOMPARE(cellOf(gauges, ui.verticalLayout), QString("0,1,1,1"));
    QCOMPARE(cellOf(gauges, ui.verticalLayout_2), QString("0,3,1,1"));
    const struct {
        QVBoxLayout *box;
        QWidget *gauge;
        const char *className;
        QLabel *caption;
        const char *text;
    } rows[] = {{ui.verticalLayout, ui.planSoc, "ProgressPercent", ui.label_2, "SOC"},
                {ui.verticalLayout_2, ui.planSoh, "ProgressRing", ui.label_9, "SOH"}};
    for (const auto &r : rows) {
        // The class name comes from the meta object, so the test can tell the two gauge types
        // apart without naming them as C++ types. A gauge class without Q_OBJECT would report its
        // base class here.
        QCOMPARE(QString(r.gauge->metaObject()->className()), QString(r.className));
        QCOMPARE(r.gauge->minimumSize(), QSize(130, 130));
        QCOMPARE(r.gauge->maximumSize(), QSize(maxSide, maxSide));
        // In a box layout the position is a single index. The box is vertical, so 0 is the gauge
        // on top and 1 the caption under it.
        QCOMPARE(cellOf(r.box, r.gauge), QString("0"));
        QCOMPARE(cellOf(r.box, r.caption), QString("1"));
        QCOMPARE(r.caption->text(), QString(r.text));
        QCOMPARE(r.caption->maximumHeight(), 50);
        QCOMPARE(r.caption->styleSheet(), fontStyle(20));
        QCOMPARE(r.caption->alignment(), Qt::AlignCenter);
    }

    const QList<QPair<QGridLayout *, QWidget *>> areas = {{ui.gridLayout_9, ui.widget}, {ui.gridLayout_18, ui.widget_7}};
    for (const auto &area : areas) {
        QCOMPARE(area.first->contentsMargins().left(), 36);
        QCOMPARE(area.first->contentsMargins().right(), 36);
        QCOMPARE(cellOf(area.first, area.second), QString("0,0,1,1"));
        QCOMPARE(area.second->styleSheet(), fontStyle(16));
    }
    QCOMPARE(ui.widget->layout(), ui.gridLayout_2);
    QCOMPARE(ui.widget_7->layout(), ui.gridLayout_19);
}

void TestWindowBasicInfoForm::indicators()
{
    QGridLayout *grid = ui.gridLayout_5;
    QCOMPARE(ui.groupBox_4->layout(), grid);
    QCOMPARE(ui.groupBox_4->minimumHeight(), 140);
    QCOMPARE(grid->contentsMargins().top(), 12);
    // Equals the number of rows in indicatorRows, so the layout holds nothing else, not even a
    // spacer.
    QCOMPARE(grid->count(), 14);
    for (const IndicatorRow &row : indicatorRows) {
        auto *radio = page->findChild<QRadioButton *>(row.name);
        QVERIFY2(radio, row.name);
        QCOMPARE(cellOf(grid, radio), QString("%1,%2,1,1").arg(row.row).arg(row.column));
        QCOMPARE(radio->text(), QString(row.text));
        // Radio buttons with the same parent exclude each other by default. With that switched
        // off, each one works as an independent on/off lamp.
        QVERIFY(!radio->autoExclusive());
        QVERIFY(radio->isEnabled());
        QVERIFY(!radio->isChecked());
    }
    // Any combination can be on at once.
    for (const IndicatorRow &row : indicatorRows)
        page->findChild<QRadioButton *>(row.name)->setChecked(true);
    // Needs its own loop after all buttons are on. Tested right after being set, each button would
    // pass even if a later one switched it off. The buttons are then cleared again, since the page
    // is shared.
    for (const IndicatorRow &row : indicatorRows) {
        auto *radio = page->findChild<QRadioButton *>(row.name);
        QVERIFY2(radio->isChecked(), row.name);
        radio->setChecked(false);
    }
}

void TestWindowBasicInfoForm::badgeAreas()
{
    QCOMPARE(ui.widget_5->layout(), ui.gridLayout_6);
    QCOMPARE(ui.gridLayout_6->contentsMargins().left(), 0);
    QCOMPARE(ui.gridLayout_6->contentsMargins().right(), 0);
    QCOMPARE(misplaced(ui.gridLayout_6, {{ui.groupBox_4, "0,0,1,1"},
                                         {ui.groupBox_ala, "1,0,1,1"},
                                         {ui.groupBox_pro, "3,0,1,1"},
                                         {ui.groupBox_pro_2, "4,0,1,1"}}),
             QStringList());
    // Row 2 between the alarm and protection boxes is empty, so row numbers jump from 1 to 3; code
    // that addresses this grid by row must allow for the gap.
    QVERIFY(!ui.gridLayout_6->itemAtPosition(2, 0));

    // Alarm and protection areas are built alike: a scroll area in row 0, whose contents hold the
    // badge widget, and a text browser in row 1.
    const struct {
        QGroupBox *group;
        QGridLayout *layout;
        QScrollArea *scroll;
        QWidget *contents;
        QGridLayout *contentsLayout;
        QWidget *area;
        QTextBrowser *browser;
    } areas[] = {{ui.groupBox_ala, ui.gridLayout_7, ui.scrollArea_2, ui.scrollAreaWidgetContents_2, ui.gridLayout_14,
                  ui.widget_ala, ui.textAlarm},
                 {ui.groupBox_pro, ui.gridLayout_8, ui.scrollArea_3, ui.scrollAreaWidgetContents_3, ui.gridLayout_15,
                  ui.widget_pro, ui.textProtect}};
    for (const auto &a : areas) {
        QCOMPARE(a.group->layout(), a.layout);
        QCOMPARE(a.layout->contentsMargins().top(), 12);
        QCOMPARE(a.layout->contentsMargins().bottom(), 3);
        QCOMPARE(cellOf(a.layout, a.scroll), QString("0,0,1,1"));
        QCOMPARE(cellOf(a.layout, a.browser), QString("1,0,1,1"));
        QCOMPARE(a.scroll->frameShape(), QFrame::NoFrame);
        QVERIFY(a.scroll->widgetResizable());
        QCOMPARE(a.scroll->widget(), a.contents);
        QCOMPARE(a.contents->layout(), a.contentsLayout);
        QCOMPARE(a.contentsLayout->spacing(), 0);
        QCOMPARE(marginsOf(a.contentsLayout), QString("0,0,0,0"));
        QCOMPARE(cellOf(a.contentsLayout, a.area), QString("0,0,1,1"));
        QVERIFY(!a.area->layout());  // the page puts its flow layout there
    }
}

void TestWindowBasicInfoForm::protocolBox()
{
    QGridLayout *grid = ui.gridLayout_21;
    QCOMPARE(ui.groupBox_pro_2->layout(), grid);
    QCOMPARE(ui.groupBox_pro_2->maximumHeight(), 140);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(grid->rowStretch(r), 1);
    const struct {
        QLabel *caption;
        const char *text;
        QComboBox *combo;
        // Refers to the list at the top of the file, which lives for the whole run, so nothing is
        // copied.
        const QStringList &items;
        QPushButton *set;
        int row;
    } rows[] = {{ui.label_153, "485协议配置", ui.com485DealConfig, rs485Protocols, ui.btnSet485DealConfig, 0},
                {ui.label_138, "Can协议配置", ui.comDealConfig, canProtocols, ui.btnSetDealConfig, 1}};
    for (const auto &r : rows) {
        QCOMPARE(cellOf(grid, r.caption), QString("%1,0,1,1").arg(r.row));
        QCOMPARE(cellOf(grid, r.combo), QString("%1,1,1,1").arg(r.row));
        QCOMPARE(cellOf(grid, r.set), QString("%1,2,1,1").arg(r.row));
        QCOMPARE(r.caption->text(), QString(r.text));
        QCOMPARE(r.caption->minimumWidth(), 90);
        QCOMPARE(r.caption->maximumWidth(), 150);
        QCOMPARE(r.caption->styleSheet(), fontStyle(15));
        QCOMPARE(r.combo->minimumHeight(), 30);
        QCOMPARE(r.combo->styleSheet(), QString(comboStyle));
        QCOMPARE(itemsOf(r.combo), r.items);
        // itemData() returns an invalid QVariant where nothing was stored. The items therefore
        // carry no hidden value, and a choice can be told only by its index or text.
        for (int i = 0; i < r.combo->count(); ++i)
            QVERIFY(!r.combo->itemData(i).isValid());
        QCOMPARE(r.set->text(), QString("设置"));
        QCOMPARE(r.set->minimumSize(), QSize(50, 30));
        QCOMPARE(r.set->maximumWidth(), 50);
    }
    // Spans the three columns that hold caption, combo box and button in the two rows above.
    QCOMPARE(cellOf(grid, ui.widget_8), QString("2,0,1,3"));
    QGridLayout *readRow = ui.gridLayout_20;
    QCOMPARE(readRow->horizontalSpacing(), 6);
    QCOMPARE(marginsOf(readRow), QString("0,0,0,0"));
    QCOMPARE(spacerAt(readRow, 0, 0), spacerDescription(130, 20, QSizePolicy::Expanding));
    QCOMPARE(cellOf(readRow, ui.btnGetDealCfg), QString("0,1,1,1"));
    QCOMPARE(ui.btnGetDealCfg->text(), QString("读取协议配置"));
    QCOMPARE(ui.btnGetDealCfg->minimumSize(), QSize(110, 35));
    QCOMPARE(ui.btnGetDealCfg->maximumWidth(), 150);
    QVERIFY(!ui.btnGetDealCfg->isFlat());
    QVERIFY(!ui.btnGetDealCfg->isDefault());
}

void TestWindowBasicInfoForm::realDataArea()
{
    QCOMPARE(ui.groupBox_7->layout(), ui.gridLayout_12);
    QCOMPARE(cellOf(ui.gridLayout_12, ui.widget_6), QString("0,0,1,1"));
    QGridLayout *grid = ui.gridLayout_13;
    QCOMPARE(ui.widget_6->layout(), grid);
    QVERIFY(!grid->itemAtPosition(0, 0));
    QCOMPARE(misplaced(grid, {{ui.chkReal, "0,1,1,1"},
                              {ui.btnClearReal, "0,2,1,1"},
                              {ui.btnExData, "0,3,1,1"},
                              {ui.tabRealData, "1,0,1,6"}}),
             QStringList());
    // Cells 0 and 4 of the top row stay empty, and the spacer in column 5 takes up the spare
    // width. This gives six columns, which the table in row 1 spans completely.
    QVERIFY(!grid->itemAtPosition(0, 4));
    QCOMPARE(spacerAt(grid, 0, 5), spacerDescription(40, 20, QSizePolicy::Expanding));
    QCOMPARE(ui.chkReal->text(), QString("记录实时数据"));
    QVERIFY(!ui.chkReal->isChecked());
    QCOMPARE(ui.btnClearReal->text(), QString("清空数据"));
    QCOMPARE(ui.btnExData->text(), QString("导出数据"));
    QCOMPARE(ui.btnClearReal->minimumHeight(), 30);
    QCOMPARE(ui.btnExData->minimumHeight(), 30);
    QCOMPARE(ui.tabRealData->minimumHeight(), 500);
    QVERIFY(ui.tabRealData->alternatingRowColors());
    // The header has no sections as long as the view has no columns, so this shows that the form
    // defines none.
    QCOMPARE(ui.tabRealData->horizontalHeader()->count(), 0);
}

// Fills every label of labelRows with "12.5", then expects retranslateUi() to put the form's own
// texts back while selections and check marks survive. Code that switches language at run time
// must therefore write its measured values again afterwards.
void TestWindowBasicInfoForm::retranslateEmptiesValuesAndKeepsState()
{
    QList<QLabel *> values;
    for (const LabelRow &row : labelRows) {
        auto *label = page->findChild<QLabel *>(row.name);
        label->setText("12.5");
        if (QString(row.text).isEmpty())
            values << label;
    }
    // Guards the loop below against running over too few labels. The first figure is six labels
    // from gridLayout_2 plus four from gridLayout_19.
    QCOMPARE(values.size(), 10 + 8 + 4);  // value labels, summary values, summary numbers
    // Both indexes lie within the 16 items and differ from 0, so a combo box that was cleared and
    // filled again would be noticed by its lost selection.
    ui.com485DealConfig->setCurrentIndex(14);
    ui.comDealConfig->setCurrentIndex(9);
    ui.rad_FSMOS->setChecked(true);
    page->setWindowTitle("changed");

    ui.retranslateUi(page);
    for (QLabel *label : values)
        QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
    // A caption overwritten above, back to its form text. label_2 in the next line is not in
    // labelRows and was never changed; it only has to keep its text.
    QCOMPARE(ui.label_13->text(), QString("次"));
    QCOMPARE(ui.label_2->text(), QString("SOC"));
    QCOMPARE(page->windowTitle(), QString("Form"));
    // Still 16 items: retranslating replaces the item texts in place and does not append a second
    // set.
    QCOMPARE(ui.com485DealConfig->count(), 16);
    QCOMPARE(ui.com485DealConfig->currentIndex(), 14);
    QCOMPARE(ui.comDealConfig->currentIndex(), 9);
    QVERIFY(ui.rad_FSMOS->isChecked());
    ui.rad_FSMOS->setChecked(false);
}

void TestWindowBasicInfoForm::slotsBoundByName()
{
    // Needs a form of its own, because the shared page is a plain QWidget without matching slots.
    // The probe is destroyed at the end of the function together with the widgets set up in it.
    SlotProbe probe;
    Ui_Window_BasicInfo probeUi;
    probeUi.setupUi(&probe);
    const QList<QPushButton *> buttons = {probeUi.btnClearReal, probeUi.btnExData, probeUi.btnGetDealCfg,
                                          probeUi.btnSet485DealConfig, probeUi.btnSetDealConfig};
    QStringList clicked;
    for (QPushButton *b : buttons) {
        // click() emits the signal synchronously and the slot runs before it returns, so no event
        // loop or waiting is needed and both lists grow in step.
        b->click();
        clicked << b->objectName();
    }
    QCOMPARE(probe.reached, clicked);
}

// Generates main(), which creates the application object and runs the test class. The .moc include
// has to follow because the Q_OBJECT classes are defined in this source file, not in a header; the
// generated code must see their definitions.
QTEST_MAIN(TestWindowBasicInfoForm)
#include "tst_window_basicinfo_form.moc"
