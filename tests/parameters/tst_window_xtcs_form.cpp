/*
 * Sets the generated form up once on a plain QWidget and then checks its layout, widget counts,
 * sizes, combo entries and starting state. The tests after initTestCase() only read the form, so
 * they share one instance and do not depend on each other's order. PackTable and CapacityTable
 * name their widgets by string, which the compiler cannot check; looking those names up here ties
 * the tables to the form.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

#include "parameters/capacitytable.h"
#include "parameters/packtable.h"
#include "tests/support/formprobe.h"
#include "ui_window_xtcs.h"

class TestWindowXtcsForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void generatorReproducesTheForm();
    void pageGrid();
    void widgetCounts();
    void everyTableWidgetExists();
    void sizes();
    void comboItems();
    void startsEmptyAndUnticked();

private:
    // The form owns the widgets that setupUi() creates, and ui holds plain pointers to them, so ui
    // is of use only while form lives.
    QWidget form;
    Ui_Window_XTCS ui;
};

void TestWindowXtcsForm::initTestCase()
{
    ui.setupUi(&form);
}

void TestWindowXtcsForm::generatorReproducesTheForm()
{
    if (!formGeneratorsRun())
        QSKIP("needs the source tree and python3");
    // The result is empty when the generator's output matches the form file; otherwise the text
    // doubles as the failure message.
    const QString differs = generatedFormDiffers("gen_window_xtcs.py", "window_xtcs.ui");
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestWindowXtcsForm::pageGrid()
{
    QCOMPARE(form.objectName(), QString("Window_XTCS"));
    QCOMPARE(form.size(), QSize(1194, 921));
    QVERIFY(ui.scrollArea->widgetResizable());
    // Each text is row, column, row span, column span: groupBox at "0,0,2,1" fills rows 0 and 1
    // beside box_function and box_capMode.
    const QList<Cell> cells = {
        {ui.groupBox, "0,0,2,1"},     {ui.box_function, "0,1,1,1"}, {ui.box_capMode, "1,1,1,1"},
        {ui.groupBox_3, "2,0,1,1"},   {ui.groupBox_8, "2,1,1,1"},   {ui.groupBox_6, "3,0,1,1"},
        {ui.groupBox_7, "3,1,1,1"},   {ui.groupBox_5, "5,0,1,1"},   {ui.groupBox_4, "5,1,1,1"},
        {ui.groupBox_OCV, "7,0,1,1"}, {ui.groupBox_acp, "7,1,1,1"}, {ui.groupBox_set, "9,1,1,1"},
    };
    QVERIFY2(misplaced(ui.gridLayout_12, cells).isEmpty(), qPrintable(misplaced(ui.gridLayout_12, cells).join("; ")));
    // The expanding spacers take the spare height below each column. Column 1 still has
    // groupBox_set in row 9, so its spacer sits one row lower.
    QCOMPARE(spacerAt(ui.gridLayout_12, 9, 0), spacerText(20, 57, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QCOMPARE(spacerAt(ui.gridLayout_12, 10, 1), spacerText(20, 57, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QCOMPARE(cellOf(ui.gridLayout_6, ui.editBmsBarCode), QString("0,1,1,5"));
    QCOMPARE(cellOf(ui.gridLayout_6, ui.btnSetPackData), QString("4,7,1,1"));
    QCOMPARE(cellOf(ui.gridLayout_2, ui.com485DealConfig), QString("0,2,1,2"));
    QCOMPARE(cellOf(ui.gridLayout_2, ui.label_OCV4_3), QString("1,6,1,2"));
    QCOMPARE(cellOf(ui.gridLayout_2, ui.btn_dsgNeedCur), QString("2,10,1,1"));
    QCOMPARE(cellOf(ui.gridLayout_7, ui.btn_function), QString("0,4,2,1"));
}

void TestWindowXtcsForm::widgetCounts()
{
    // findChildren() searches the whole tree, so nested widgets count too. Making a combo box
    // editable would add an inner QLineEdit and change that count as well.
    QCOMPARE(form.findChildren<QGroupBox *>().size(), 12);
    QCOMPARE(form.findChildren<QLabel *>().size(), 96);
    QCOMPARE(form.findChildren<QLineEdit *>().size(), 48);
    QCOMPARE(form.findChildren<QComboBox *>().size(), 8);
    QCOMPARE(form.findChildren<QCheckBox *>().size(), 12);
    QCOMPARE(form.findChildren<QPushButton *>().size(), 55);
    QCOMPARE(form.findChildren<QGridLayout *>().size(), 14);
}

void TestWindowXtcsForm::everyTableWidgetExists()
{
    for (int i = 0; i < PackTable::kFields; ++i) {
        const ConfigField &f = PackTable::field(i);
        QVERIFY2(form.findChild<QWidget *>(f.widget), f.widget);
        if (f.button)
            QVERIFY2(form.findChild<QPushButton *>(f.button), f.button);
    }
    for (int i = 0; i < CapacityTable::kFields; ++i) {
        const ConfigField &f = CapacityTable::field(i);
        // Here the widget may be null but the button may not; in the pack table above it is the
        // other way round.
        if (f.widget)
            QVERIFY2(form.findChild<QLineEdit *>(f.widget), f.widget);
        QVERIFY2(form.findChild<QPushButton *>(f.button), f.button);
    }
    for (int b = 0; b < CapacityTable::kBits; ++b)
        QVERIFY(form.findChild<QCheckBox *>(CapacityTable::bit(b).checkBox));
}

void TestWindowXtcsForm::sizes()
{
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
        if (button == ui.btn_readArg) {
            // QWIDGETSIZE_MAX is Qt's default maximum, so this one button has no width limit.
            QCOMPARE(button->maximumWidth(), QWIDGETSIZE_MAX);
            continue;
        }
        QCOMPARE(button->maximumWidth(), 50);
        QVERIFY(button->minimumHeight() >= 25);
    }
    QCOMPARE(ui.btnSetDealConfig->minimumHeight(), 35);
    QCOMPARE(ui.comDealConfig->minimumHeight(), 35);
    QCOMPARE(ui.editBmsYear->minimumSize(), QSize(70, 25));
    QCOMPARE(ui.editCapNom->minimumSize(), QSize(60, 25));
}

void TestWindowXtcsForm::comboItems()
{
    QCOMPARE(ui.comBalanceMode->count(), 2);
    QCOMPARE(ui.comPackType->count(), 2);
    QCOMPARE(ui.comPackFirm->count(), 3);
    QCOMPARE(ui.comCanBaud->count(), 5);
    QCOMPARE(ui.com485Baud->count(), 5);
    QCOMPARE(ui.comBalanceMode_2->count(), 2);
    QCOMPARE(ui.com485DealConfig->count(), 16);
    QCOMPARE(ui.comDealConfig->count(), 16);
    QCOMPARE(ui.com485DealConfig->itemText(12), QString("扩展协议6"));
    QCOMPARE(ui.comDealConfig->itemText(5), QString("日月元"));
    // The counts above fix the form's own entries; this loop compares them with the table, so an
    // entry added on one side alone fails.
    for (int i = 0; i < PackTable::kFields; ++i) {
        const ConfigField &f = PackTable::field(i);
        if (f.kind == ConfigKind::Choice)
            QCOMPARE(form.findChild<QComboBox *>(f.widget)->count(), f.choices);
    }
}

void TestWindowXtcsForm::startsEmptyAndUnticked()
{
    // An empty combo box has index -1, so 0 also shows that there is a first entry.
    for (QComboBox *combo : form.findChildren<QComboBox *>())
        QCOMPARE(combo->currentIndex(), 0);
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        QVERIFY(!box->isChecked());
    // The form is never shown, so isVisible() would be false throughout; isHidden() tells whether
    // a box was hidden explicitly.
    for (QGroupBox *box : form.findChildren<QGroupBox *>())
        QVERIFY(!box->isHidden());
}

QTEST_MAIN(TestWindowXtcsForm)
#include "tst_window_xtcs_form.moc"
