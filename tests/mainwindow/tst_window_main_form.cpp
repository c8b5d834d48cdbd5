/*
 * Builds the generated main window form once and compares the resulting widgets, menus, actions,
 * layouts and pictures with the expected values written in the tables and checks below. One window
 * made in initTestCase is shared by the tests until cleanupTestCase deletes it, so a test that
 * alters it has to put it back. Placement is compared as short texts from the form probe helpers,
 * so a cell reads as row, column, row span, column span. Binding of slots by name is tested on a
 * second window of its own, because it depends on the class of the object that is passed to
 * setupUi.
 */
#include <QMainWindow>
#include <QtTest>

#include "tests/support/formprobe.h"
#include "ui_window_main.h"

// The images live in the static library; its resource initialiser is pulled
// in by name (outside any namespace, as the macro requires).
static void initImages()
{
    // Linkers may drop an object file of a static library that nothing refers to, and the resource
    // registration would go with it; this reference keeps it in.
    Q_INIT_RESOURCE(images);
}

namespace {

// One expected menu. An entry is the object name of an action, or, where the entry opens a
// sub-menu, the object name of that menu, as with menu_2 under "其他".
struct MenuRow {
    const char *name;
    const char *title;
    QStringList entries;
};

// Menu-bar order, then the sub-menu of "其他".
const QList<MenuRow> menuRows = {
    {"menu1", "账户", {"actionLogin", "actionExit"}},
    {"menu", "其他", {"actionPoll", "actionCom", "actionUpgrade", "menu_2"}},
    {"menu_4", "存储", {"actionSave"}},
    {"menu_6", "轮询配置", {"actionPoll_1", "actionOpenPoll"}},
    {"menu_7", "通讯监控", {"actionCom_1"}},
    {"menu_8", "升级固件", {"actionUpgrade_1"}},
    {"menu_9", "参数配置", {"action_setAllCfg"}},
    {"menu_3", "更新", {"action_updata", "action_drive", "action_downloadLanguage"}},
    {"menu_10", "动态曲线", {"actionVolCur", "actionMaxMinVol", "actionMaxMinTemp"}},
    {"menu_5", "帮助", {}},
    {"menuLanguage", "Language", {"actionJTZW_1", "actionFTZW_1", "actionEnglish_1"}},
};
// Kept out of menuRows because that list must equal the menu bar exactly, while this menu hangs
// under ui.menu.
const MenuRow subMenuRow = {"menu_2", "Language", {"actionJTZW", "actionFTZW", "actionEnglish"}};

// One expected action of the window: object name, visible text and whether it can be checked.
struct ActionRow {
    const char *name;
    const char *text;
    bool checkable;
};

// Row order matters: the names are compared as a list with the window's child actions, which come
// in the order they were created. A new action in the form needs its row at the matching place,
// not simply at the end.
const ActionRow actionRows[] = {
    {"actionLogin", "用户登录", false},      {"actionExit", "退出登录", false},
    {"actionPoll", "轮询设置", false},       {"actionCom", "通讯监控", false},
    {"actionUpgrade", "升级固件", false},    {"actionJTZW", "简体中文", true},
    {"actionFTZW", "繁體中文", true},        {"actionEnglish", "English", true},
    {"action_updata", "检测更新", false},    {"action_drive", "安装驱动", false},
    {"action_downloadLanguage", "更新语言包", false}, {"actionSave", "存储设置", false},
    {"actionJTZW_1", "简体中文", true},      {"actionFTZW_1", "繁體中文", true},
    {"actionEnglish_1", "English", true},    {"actionPoll_1", "轮询配置", false},
    {"actionUpgrade_1", "升级固件", false},  {"actionCom_1", "通讯监控", false},
    {"actionOpenPoll", "启动轮询", true},    {"action_setAllCfg", "一键写入参数配置", false},
    {"actionVolCur", "电压电流", false},     {"actionMaxMinVol", "最高最低单体", false},
    {"actionMaxMinTemp", "最高最低温度", false},
};

// Navigation buttons, top to bottom.
const QList<QPair<const char *, const char *>> navRows = {
    {"btnBasic", "实时监控"},     {"btnPollSlave", "并机监控"}, {"btnXNCS", "性能参数"},
    {"btnArg", "基本参数"},       {"btnXTCS", "系统参数"},      {"btnSysSetting", "模块参数"},
    {"btnHistory", "历史数据"},   {"btnSysDebug", "系统调试"},  {"btnSysSet", "系统校准"},
    {"btnPollTest", "并机测试"},
};

// One expected page of the central stack: the page widget, the class and name of its outer layout,
// and the name of the grid nested in that layout.
struct PageRow {
    const char *page;
    const char *layoutClass;
    const char *layout;
    const char *inner;
};

// The position of a row is the index of its page in the stack. page4 is the one page with a box
// layout, which is why pageStack has two ways to check the inner grid's place.
const PageRow pageRows[] = {
    {"page0", "QGridLayout", "gridLayout_3", "layoutPage0"},
    {"page1", "QGridLayout", "gridLayout_4", "layoutPage1"},
    {"page2", "QGridLayout", "gridLayout_8", "layoutPage2"},
    {"page3", "QGridLayout", "gridLayout_9", "layoutPage3"},
    {"page4", "QVBoxLayout", "verticalLayout_2", "layoutPage4"},
    {"page5", "QGridLayout", "gridLayout_10", "layoutPage5"},
    {"page6", "QGridLayout", "gridLayout_29", "layoutPage6"},
    {"page7", "QGridLayout", "gridLayout_30", "layoutPage7"},
    {"page8", "QGridLayout", "gridLayout_32", "layoutPage8"},
    {"page9", "QGridLayout", "gridLayout_33", "layoutPage9"},
};

// Records which of the slots the form binds by name were reached.
class SlotProbe : public QMainWindow
{
    Q_OBJECT
public:
    // Button names in the order their slots ran; a button whose slot was not bound leaves a gap,
    // and a double binding leaves a duplicate.
    QStringList reached;
private slots:
    // Binding by name needs the exact pattern on_<object name>_<signal>, including upper and lower
    // case, so BtnLeadArg and btnReadArg keep their different first letters here.
    void on_btnRef_clicked() { reached << "btnRef"; }
    void on_btnOpen_clicked() { reached << "btnOpen"; }
    void on_btnStartPoll_clicked() { reached << "btnStartPoll"; }
    void on_btnHide_clicked() { reached << "btnHide"; }
    void on_btn_left_clicked() { reached << "btn_left"; }
    void on_btn_right_clicked() { reached << "btn_right"; }
    void on_btnReadArg_clicked() { reached << "btnReadArg"; }
    void on_BtnLeadArg_clicked() { reached << "BtnLeadArg"; }
    void on_BtnDeriveArg_clicked() { reached << "BtnDeriveArg"; }
    void on_BtnWriteAll_clicked() { reached << "BtnWriteAll"; }
};

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, with initTestCase before
// them and cleanupTestCase after them. A new test has to be declared here as a private slot to be
// run.
class TestWindowMainForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void window();
    void menusInOrder();
    void actions();
    void regions();
    void navigationPanel();
    void connectionBar();
    void addressButtons();
    void pageStack();
    void sidePanel();
    void hideButton();
    void parameterBar();
    void chevronImages();
    void retranslateRestoresFormTexts();
    void slotsBoundByName();

private:
    // Owned by this class: created in initTestCase and deleted in cleanupTestCase.
    QMainWindow *win = nullptr;
    // Holds plain pointers to objects that belong to win, so they are valid only between setupUi
    // and the deletion of win.
    Ui_Window_Main ui;
};

void TestWindowMainForm::initTestCase()
{
    // Must come first, as the form's arrow icons and the image tests use paths under :/Image that
    // do not resolve until the resource is registered.
    initImages();
    win = new QMainWindow;
    ui.setupUi(win);
}

void TestWindowMainForm::cleanupTestCase()
{
    // Deleting the window also deletes its child widgets, layouts and actions, so nothing reached
    // through ui needs a delete of its own.
    delete win;
}

void TestWindowMainForm::window()
{
    QCOMPARE(win->objectName(), QString("Window_Main"));
    QCOMPARE(win->size(), QSize(1324, 850));
    QCOMPARE(win->minimumSize(), QSize(700, 500));
    QCOMPARE(win->styleSheet(), QString("font: 13px \"黑体\";"));
    // Reading the font back, and not just the style sheet text, shows that the rule was parsed and
    // applied to the window.
    QCOMPARE(win->font().family(), QString("黑体"));
    // 50 is the normal weight on the Qt 5 scale; Qt 6 uses 400 for the same weight.
    QCOMPARE(win->font().weight(), 50);
    QVERIFY(!win->font().bold());
    QVERIFY(!win->font().italic());
    QCOMPARE(win->windowTitle(), QString("Window_Main"));
    QCOMPARE(win->menuBar(), ui.menubar);
    QCOMPARE(win->centralWidget(), ui.centralwidget);
    QCOMPARE(win->statusBar(), ui.statusbar);
    QVERIFY(ui.statusbar->findChildren<QLabel *>().isEmpty());
    // Every widget inherits the family through the window.
    QCOMPARE(ui.btnBms40->font().family(), QString("黑体"));
}

void TestWindowMainForm::menusInOrder()
{
    // The menu bar holds actions, so each one is followed to its menu. A plain action or a
    // separator gives the text "not a menu" and makes the comparison fail.
    QStringList barOrder;
    for (QAction *a : ui.menubar->actions())
        barOrder << (a->menu() ? a->menu()->objectName() : "not a menu");
    QStringList expectedOrder;
    for (const MenuRow &row : menuRows)
        expectedOrder << row.name;
    // Comparing whole lists catches a missing, an extra and a misplaced menu in one step.
    QCOMPARE(barOrder, expectedOrder);

    QList<MenuRow> all = menuRows;
    all << subMenuRow;
    for (const MenuRow &row : all) {
        // The search goes through all levels, which is needed for menu_2, since it is not a direct
        // child of the window.
        auto *menu = win->findChild<QMenu *>(row.name);
        QVERIFY2(menu, row.name);
        QCOMPARE(menu->title(), QString(row.title));
        // This compares the two name pointers, not their characters. It works because the row
        // appended to the list is a copy of subMenuRow and so carries the same pointer. The cast
        // gives both branches a common type.
        QCOMPARE(menu->parent(), row.name == subMenuRow.name ? static_cast<QObject *>(ui.menu) : ui.menubar);
        // An unnamed entry such as a separator would add an empty string here and fail against the
        // row. For menu_5 the expected list is empty, so that menu must have no entries at all.
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << (a->menu() ? a->menu()->objectName() : a->objectName());
        QCOMPARE(entries, row.entries);
    }
}

void TestWindowMainForm::actions()
{
    // Only direct children are wanted: every QMenu also owns an action that represents it in its
    // parent menu, and a recursive search would pick those up too.
    const QList<QAction *> own = win->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    QStringList names;
    for (QAction *a : own)
        names << a->objectName();
    QStringList expected;
    for (const ActionRow &row : actionRows)
        expected << row.name;
    QCOMPARE(names, expected);  // 23, made in this order with the window as parent
    for (const ActionRow &row : actionRows) {
        // No null check is needed, because the list comparison above ends the test unless every
        // expected name is present.
        auto *a = win->findChild<QAction *>(row.name, Qt::FindDirectChildrenOnly);
        QCOMPARE(a->text(), QString(row.text));
        QCOMPARE(a->isCheckable(), row.checkable);
        QVERIFY(!a->isChecked());
        QVERIFY(a->icon().isNull());
        QVERIFY(a->shortcut().isEmpty());
    }
}

void TestWindowMainForm::regions()
{
    QCOMPARE(marginsOf(ui.gridLayout_28), QString("3,3,3,3"));
    QCOMPARE(cellOf(ui.gridLayout_28, ui.scrollArea_2), QString("0,0,1,1"));
    QCOMPARE(ui.scrollArea_2->frameShape(), QFrame::NoFrame);
    QVERIFY(ui.scrollArea_2->widgetResizable());
    QCOMPARE(ui.scrollArea_2->widget(), ui.scrollAreaWidgetContents_2);
    QCOMPARE(ui.scrollAreaWidgetContents_2->layout(), ui.gridLayout_34);

    QGridLayout *grid = ui.gridLayout_34;
    // The helper returns the entries that are not where they should be, so an empty list means
    // that all of them fit. winBtn spans the three rows on the left, and widget_2 spans columns 1
    // and 2 above the page stack and the side panel.
    QCOMPARE(misplaced(grid, {{ui.winBtn, "0,0,3,1"},
                              {ui.widget_2, "0,1,1,2"},
                              {ui.stackedWidget, "1,1,1,1"},
                              {ui.scrollArea, "1,2,1,1"},
                              {ui.btnHide, "1,3,1,1"},
                              {ui.widget, "2,1,1,1"}}),
             QStringList());
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->columnCount(), 4);
    // With no stretch factor set, spare space is shared out by the widgets' own size policies and
    // size limits; a stretch on one row or column would change the proportions.
    for (int row = 0; row < grid->rowCount(); ++row)
        QCOMPARE(grid->rowStretch(row), 0);
    for (int column = 0; column < grid->columnCount(); ++column)
        QCOMPARE(grid->columnStretch(column), 0);
}

void TestWindowMainForm::navigationPanel()
{
    QGridLayout *grid = ui.gridLayout;
    QCOMPARE(ui.winBtn->layout(), grid);
    QCOMPARE(grid->spacing(), 0);
    QCOMPARE(marginsOf(grid), QString("0,0,0,0"));
    QCOMPARE(grid->columnCount(), 1);
    // Spacers have no object name, so they are identified by cell and compared by width, height
    // and the two size policies.
    QCOMPARE(spacerAt(grid, 0, 0), spacerText(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    QCOMPARE(cellOf(grid, ui.label), QString("1,0,1,1"));
    QCOMPARE(cellOf(grid, ui.lab_num), QString("2,0,1,1"));
    QCOMPARE(spacerAt(grid, 3, 0), spacerText(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    for (QLabel *label : {ui.label, ui.lab_num}) {
        QCOMPARE(label->styleSheet(), QString("font: 20px \"黑体\";"));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
    }
    QCOMPARE(ui.label->text(), QString("当前设备"));
    QCOMPARE(ui.lab_num->text(), QString("BMS00"));

    for (int i = 0; i < navRows.size(); ++i) {
        auto *button = ui.winBtn->findChild<QToolButton *>(navRows[i].first);
        QVERIFY2(button, navRows[i].first);
        // Rows 0 to 3 hold a spacer, two labels and another spacer, so the first button (i = 0)
        // sits in row 4 and the tenth (i = 9) in row 13.
        QCOMPARE(cellOf(grid, button), QString("%1,0,1,1").arg(i + 4));
        QCOMPARE(button->text(), QString(navRows[i].second));
        // Equal minimum and maximum fix the width at 100, while the height has only a lower limit.
        QCOMPARE(button->minimumWidth(), 100);
        QCOMPARE(button->maximumWidth(), 100);
        QCOMPARE(button->minimumHeight(), 50);
        QVERIFY(button->styleSheet().isEmpty());
    }
    // The expanding spacer in the last row takes up spare height, which keeps the buttons together
    // at the top.
    QCOMPARE(spacerAt(grid, 14, 0), spacerText(20, 274, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Three spacers, two labels and ten buttons make 15, so any further item in the panel fails
    // here.
    QCOMPARE(grid->count(), 15);
}

void TestWindowMainForm::connectionBar()
{
    QGridLayout *bar = ui.gridLayout_31;
    QCOMPARE(ui.widget_2->layout(), bar);
    QCOMPARE(bar->spacing(), 3);
    QCOMPARE(marginsOf(bar), QString("9,9,9,9"));
    QCOMPARE(misplaced(bar, {{ui.gridLayout_5, "0,0,2,1"},
                             {ui.label_25, "0,1,1,1"},
                             {ui.comPort, "0,2,1,1"},
                             {ui.btnRef, "0,3,1,1"},
                             {ui.label_26, "1,1,1,1"},
                             {ui.comBaud, "1,2,1,1"},
                             {ui.btnOpen, "1,3,1,1"}}),
             QStringList());

    QCOMPARE(ui.label_25->text(), QString("串口号"));
    QCOMPARE(ui.label_25->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(ui.label_25->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(ui.label_26->text(), QString("波特率"));
    QCOMPARE(ui.comPort->minimumSize(), QSize(100, 30));
    QCOMPARE(ui.comPort->count(), 0);
    QCOMPARE(ui.comBaud->minimumSize(), QSize(100, 30));
    QStringList bauds;
    for (int i = 0; i < ui.comBaud->count(); ++i)
        bauds << ui.comBaud->itemText(i);
    QCOMPARE(bauds, QStringList({"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    // Counting from 0, index 3 in the list above is 9600; inserting a slower rate before it would
    // shift the default.
    QCOMPARE(ui.comBaud->currentIndex(), 3);
    QCOMPARE(ui.comBaud->currentText(), QString("9600"));
    for (const QPair<QPushButton *, QString> &pair : {qMakePair(ui.btnRef, QString("搜索")), qMakePair(ui.btnOpen, QString("打开"))}) {
        QCOMPARE(pair.first->text(), pair.second);
        QCOMPARE(pair.first->minimumSize(), QSize(55, 30));
        QCOMPARE(pair.first->maximumWidth(), 55);
    }

    QGridLayout *strip = ui.gridLayout_5;
    QCOMPARE(misplaced(strip, {{ui.btnStartPoll, "0,0,1,1"},
                               {ui.btn_left, "0,1,1,1"},
                               {ui.stackedWidget_2, "0,2,1,1"},
                               {ui.btn_right, "0,4,1,1"},
                               {ui.label_2, "0,5,1,1"},
                               {ui.lab_pollNum, "0,6,1,1"}}),
             QStringList());
    // Column 3 is deliberately checked to be empty: the strip goes from the address pages in
    // column 2 straight to the right arrow in column 4.
    QVERIFY(!strip->itemAtPosition(0, 3));
    QCOMPARE(spacerAt(strip, 0, 7), spacerText(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QCOMPARE(ui.btnStartPoll->text(), QString("自动扫描"));
    QCOMPARE(ui.btnStartPoll->minimumSize(), QSize(100, 40));
    QCOMPARE(ui.label_2->text(), QString("并机个数:"));
    QCOMPARE(ui.lab_pollNum->text(), QString());
    QCOMPARE(ui.lab_pollNum->minimumWidth(), 30);

    // Compared character by character, so a changed line break or space in the form's style sheet
    // fails even when the look stays the same.
    const QString flat = "QPushButton{\n"
                         "background-color: rgb(240, 240, 240);\n"
                         "color: black;\n"
                         "border: rgb(240, 240, 240);\n"
                         "border-radius: 6px;\n"
                         "}\n"
                         "QPushButton:hover{\n"
                         "background-color: rgb(240, 240, 240);\n"
                         "}\n"
                         "QPushButton:pressed{\n"
                         "background-color: rgb(240, 240, 240);\n"
                         "}";
    for (QPushButton *arrow : {ui.btn_left, ui.btn_right}) {
        QCOMPARE(arrow->text(), QString());
        QCOMPARE(arrow->minimumSize(), QSize(20, 20));
        QCOMPARE(arrow->maximumSize(), QSize(20, 20));
        QCOMPARE(arrow->styleSheet(), flat);
        QVERIFY(!arrow->icon().isNull());
    }
    // The source pictures are 200 by 200, so asking for 200 avoids scaling. The file image is
    // converted to the premultiplied format because images of different formats do not compare
    // equal even if they look alike.
    QCOMPARE(ui.btn_left->icon().pixmap(200).toImage(), QImage(":/Image/left.png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(ui.btn_right->icon().pixmap(200).toImage(), QImage(":/Image/right.png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestWindowMainForm::addressButtons()
{
    QCOMPARE(ui.stackedWidget_2->count(), 2);
    QCOMPARE(ui.stackedWidget_2->widget(0), ui.page);
    QCOMPARE(ui.stackedWidget_2->widget(1), ui.page_2);
    QCOMPARE(ui.stackedWidget_2->currentIndex(), 0);
    QCOMPARE(ui.page->layout(), ui.gridLayout_2);
    QCOMPARE(ui.page_2->layout(), ui.gridLayout_35);
    QCOMPARE(ui.gridLayout_2->spacing(), 3);
    QCOMPARE(ui.gridLayout_35->spacing(), 3);
    // Exactly 32 items per page, so together with the cell checks below the 2 by 16 grid is full
    // and holds nothing else.
    QCOMPARE(ui.gridLayout_2->count(), 32);
    QCOMPARE(ui.gridLayout_35->count(), 32);

    for (int n = 1; n <= 64; ++n) {
        const QString name = QString("btnBms%1").arg(n);
        auto *button = win->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QWidget *page = n <= 32 ? ui.page : ui.page_2;
        QCOMPARE(button->parentWidget(), page);
        // Position within the page. For n = 17 the index is 16, giving row 1, column 0; for n = 33
        // it starts again at 0, giving the first cell of page_2.
        const int index = (n - 1) % 32;
        QCOMPARE(cellOf(page->layout(), button), QString("%1,%2,1,1").arg(index / 16).arg(index % 16));
        // Object names count from 1 but the visible numbers count from 0, so btnBms1 shows 0 and
        // btnBms33 shows 32.
        QCOMPARE(button->text(), QString::number(n - 1));
        QCOMPARE(button->minimumSize(), QSize(40, 40));
        QCOMPARE(button->maximumSize(), QSize(40, 40));
        QVERIFY(button->styleSheet().isEmpty());
    }
    // The corners named by the layout.
    QCOMPARE(cellOf(ui.gridLayout_2, ui.btnBms17), QString("1,0,1,1"));
    QCOMPARE(cellOf(ui.gridLayout_35, ui.btnBms64), QString("1,15,1,1"));
    QCOMPARE(ui.btnBms64->text(), QString("63"));
}

void TestWindowMainForm::pageStack()
{
    QCOMPARE(ui.stackedWidget->count(), 10);
    QCOMPARE(ui.stackedWidget->currentIndex(), 0);
    QCOMPARE(ui.stackedWidget->focusPolicy(), Qt::NoFocus);
    QCOMPARE(ui.stackedWidget->frameShape(), QFrame::StyledPanel);
    for (int i = 0; i < 10; ++i) {
        const PageRow &row = pageRows[i];
        QWidget *page = ui.stackedWidget->widget(i);
        QCOMPARE(page->objectName(), QString(row.page));
        // The exact class is compared, so a page promoted to a custom widget in the form would
        // fail.
        QCOMPARE(QString(page->metaObject()->className()), QString("QWidget"));
        QLayout *layout = page->layout();
        QCOMPARE(layout->objectName(), QString(row.layout));
        QVERIFY(layout->inherits(row.layoutClass));
        QCOMPARE(layout->spacing(), 0);
        QCOMPARE(marginsOf(layout), QString("0,0,0,0"));
        // The inner grid is a child of the outer layout and not of the page itself, so this relies
        // on the recursive search.
        auto *inner = page->findChild<QGridLayout *>(row.inner);
        QVERIFY2(inner, row.inner);
        // The form leaves the inner grid empty, and it is the only item of the outer layout.
        QCOMPARE(inner->count(), 0);
        QCOMPARE(layout->count(), 1);
        // A box layout places items by a single index, so the expected text is "0"; a grid gives
        // row, column and spans.
        if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            QCOMPARE(cellOf(box, inner), QString("0"));
            QCOMPARE(box->stretch(0), 0);
        } else {
            QCOMPARE(cellOf(layout, inner), QString("0,0,1,1"));
        }
    }
}

void TestWindowMainForm::sidePanel()
{
    // Minimum and maximum width are both 360, so the panel cannot be resized sideways, while its
    // height stays unlimited.
    QCOMPARE(ui.scrollArea->minimumSize(), QSize(360, 0));
    QCOMPARE(ui.scrollArea->maximumWidth(), 360);
    QCOMPARE(ui.scrollArea->maximumHeight(), QWIDGETSIZE_MAX);
    QVERIFY(ui.scrollArea->widgetResizable());
    QCOMPARE(ui.scrollArea->widget(), ui.scrollAreaWidgetContents);

    QGridLayout *grid = ui.gridLayout_6;
    QCOMPARE(ui.scrollAreaWidgetContents->layout(), grid);
    QCOMPARE(cellOf(grid, ui.btnReadAll), QString("0,0,1,1"));
    QCOMPARE(ui.btnReadAll->text(), QString("读取主机信息"));
    QCOMPARE(ui.btnReadAll->minimumSize(), QSize(100, 45));
    QCOMPARE(cellOf(grid, ui.radCont), QString("0,1,1,1"));
    QCOMPARE(ui.radCont->text(), QString("连续读取"));
    QCOMPARE(spacerAt(grid, 0, 2), spacerText(107, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    QCOMPARE(cellOf(grid, ui.groupTotal), QString("1,0,1,3"));
    QCOMPARE(ui.groupTotal->title(), QString("Total"));
    QCOMPARE(ui.groupTotal->minimumSize(), QSize(320, 150));
    QCOMPARE(ui.groupTotal->maximumSize(), QSize(320, 150));
    QCOMPARE(ui.lay_total->spacing(), 6);

    // Starts with the total box and gains one pair per slave box in the loop, so the style and
    // layout checks further down cover all 17 alike.
    QList<QPair<QGroupBox *, QGridLayout *>> tiles = {{ui.groupTotal, ui.lay_total}};
    for (int k = 1; k <= 16; ++k) {
        auto *group = win->findChild<QGroupBox *>(QString("groupSub%1").arg(k));
        auto *inner = win->findChild<QGridLayout *>(QString("lay_slave_%1").arg(k));
        // Both pointers are used below, so a missing box or grid must end the test here.
        QVERIFY(group && inner);
        // Row 0 holds the button and the radio button and row 1 the total box, so k = 1 lands in
        // row 2 and k = 16 in row 17.
        QCOMPARE(cellOf(grid, group), QString("%1,0,1,3").arg(k + 1));
        // The number is one less than k and padded with zeros to two digits: k = 1 gives Slave-00
        // and k = 16 gives Slave-15.
        QCOMPARE(group->title(), QString("Slave-%1").arg(k - 1, 2, 10, QChar('0')));
        QCOMPARE(group->minimumHeight(), 140);
        QCOMPARE(group->maximumWidth(), 320);
        tiles.append({group, inner});
    }
    for (const auto &tile : tiles) {
        QCOMPARE(tile.first->styleSheet(), QString(groupBoxStyle));
        QLayout *outer = tile.first->layout();
        QCOMPARE(outer->spacing(), 0);
        QCOMPARE(marginsOf(outer), QString("0,0,0,0"));
        QCOMPARE(cellOf(outer, tile.second), QString("0,0,1,1"));
        QCOMPARE(tile.second->count(), 0);
    }
}

void TestWindowMainForm::hideButton()
{
    QToolButton *b = ui.btnHide;
    QCOMPARE(b->minimumSize(), QSize(30, 300));
    QCOMPARE(b->maximumSize(), QSize(30, 300));
    QCOMPARE(b->text(), QString());
    QVERIFY(!b->icon().isNull());
    QCOMPARE(b->iconSize(), QSize(20, 300));
    // A QToolButton with an arrow type draws that arrow in place of its icon, so the icon checked
    // above is set but not shown while this value holds.
    QCOMPARE(b->arrowType(), Qt::RightArrow);
    QVERIFY(!b->isCheckable());
    QVERIFY(!b->autoRepeat());
    QVERIFY(!b->autoExclusive());
}

void TestWindowMainForm::parameterBar()
{
    QGridLayout *grid = ui.gridLayout_7;
    QCOMPARE(ui.widget->layout(), grid);
    // Array order is the expected left to right order: column++ hands out columns 0 to 3, and the
    // progress bar follows in column 4.
    const struct {
        QPushButton *button;
        const char *text;
        int width;
    } buttons[] = {{ui.btnReadArg, "读取参数", 100},
                   {ui.BtnLeadArg, "导入参数", 100},
                   {ui.BtnDeriveArg, "导出参数", 100},
                   {ui.BtnWriteAll, "一键写入参数", 130}};
    int column = 0;
    for (const auto &b : buttons) {
        QCOMPARE(cellOf(grid, b.button), QString("0,%1,1,1").arg(column++));
        QCOMPARE(b.button->text(), QString(b.text));
        QCOMPARE(b.button->minimumSize(), QSize(b.width, 40));
        QCOMPARE(b.button->styleSheet(), QString("font: 16px \"黑体\";"));
    }
    QCOMPARE(cellOf(grid, ui.progress_writeAll), QString("0,4,1,1"));
    QCOMPARE(ui.progress_writeAll->minimumHeight(), 30);
    // The form itself sets this value, so the bar looks partly filled until code gives it another
    // one.
    QCOMPARE(ui.progress_writeAll->value(), 24);
}

void TestWindowMainForm::chevronImages()
{
    const QImage left(":/Image/left.png");
    const QImage right(":/Image/right.png");
    for (const QImage &image : {left, right}) {
        QCOMPARE(image.size(), QSize(200, 200));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);  // transparent ground
    }
    // The first argument flips the picture left to right. The match has to be exact, so a change
    // to one picture requires the mirrored change in the other.
    QCOMPARE(left.mirrored(true, false), right);
    // The left chevron's point is on the left: ink at the middle row lies left of centre.
    int firstInk = -1;
    // Looks along row 100 from the left and stops at the first pixel that is more than half
    // opaque, which skips faint edge pixels. If there is none, firstInk stays -1 and the check
    // after the loop fails.
    for (int x = 0; x < 200 && firstInk < 0; ++x) {
        if (qAlpha(left.pixel(x, 100)) > 128)
            firstInk = x;
    }
    QVERIFY(firstInk >= 0 && firstInk < 100);
    // Five pixels further in, the sample is clear of the blended edge. As firstInk is below 100 at
    // this point, the position is at most 104 and stays inside the picture.
    QCOMPARE(qGray(left.pixel(firstInk + 5, 100)), 0);  // black
}

void TestWindowMainForm::retranslateRestoresFormTexts()
{
    // These stand for texts a program sets while running. retranslateUi overwrites them with the
    // form's own, for example BMS05 becomes BMS00, so code that calls it has to set its live texts
    // again afterwards.
    ui.lab_num->setText("BMS05");
    ui.btnOpen->setText("关闭");
    ui.lab_pollNum->setText("3");
    ui.btnHide->setText("x");
    win->setWindowTitle("KYZ");
    // Index 5 is 38400, chosen to differ from the form's default of index 3.
    ui.comBaud->setCurrentIndex(5);
    ui.retranslateUi(win);
    QCOMPARE(ui.lab_num->text(), QString("BMS00"));
    QCOMPARE(ui.btnOpen->text(), QString("打开"));
    QCOMPARE(ui.lab_pollNum->text(), QString());
    QCOMPARE(ui.btnHide->text(), QString());
    QCOMPARE(win->windowTitle(), QString("Window_Main"));
    // The item texts are rewritten in place: the list neither grows nor loses its selection,
    // unlike the labels and buttons above.
    QCOMPARE(ui.comBaud->count(), 8);
    QCOMPARE(ui.comBaud->currentIndex(), 5);
    // retranslateUi does not reset the selection, so the default is put back by hand for the
    // shared window.
    ui.comBaud->setCurrentIndex(3);
}

void TestWindowMainForm::slotsBoundByName()
{
    SlotProbe probe;
    Ui_Window_Main probeUi;
    // setupUi ends by connecting the slots of the object it is given to children with matching
    // names. The shared window is a plain QMainWindow without such slots, so it could not show
    // this.
    probeUi.setupUi(&probe);
    // The base class is used because btnHide is a QToolButton and the others are push buttons.
    const QList<QAbstractButton *> buttons = {probeUi.btnRef,      probeUi.btnOpen,     probeUi.btnStartPoll,
                                              probeUi.btnHide,     probeUi.btn_left,    probeUi.btn_right,
                                              probeUi.btnReadArg,  probeUi.BtnLeadArg,  probeUi.BtnDeriveArg,
                                              probeUi.BtnWriteAll};
    QStringList clicked;
    for (QAbstractButton *b : buttons) {
        // click() emits clicked at once without the window being shown, but does nothing on a
        // disabled button, which would then be missing from the reached list.
        b->click();
        clicked << b->objectName();
    }
    // Equal lists mean that each click ran its own slot exactly once and in the same order.
    QCOMPARE(probe.reached, clicked);
}

// Provides main with a QApplication, which widgets need. The include after it brings in the
// meta-object code for the two Q_OBJECT classes defined in this source file, and linking fails
// without it.
QTEST_MAIN(TestWindowMainForm)
#include "tst_window_main_form.moc"
