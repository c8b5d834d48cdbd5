/*
 * Checks the widget tree that setupUi() builds for the settings page, with none of the page's own
 * logic behind it. Each test function gets a newly built page, so nothing one test does to a
 * widget reaches the next. One test runs the generator and compares its output with the stored
 * form; the others look at widget counts, the state of the edits, and grid cells written as
 * "row,column,rowSpan,columnSpan".
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "tests/support/formprobe.h"
#include "ui_window_sysset.h"

// The module settings form as its generator writes it.
class TestWindowSysSetForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void generatorReproducesTheForm();
    void widgetCounts();
    void editsStartEmptyAndAcceptAnyText();
    void columnsAndGroups();

private:
    QWidget *page = nullptr;
    Ui_Window_SysSet ui;
};

void TestWindowSysSetForm::init()
{
    page = new QWidget;
    ui.setupUi(page);
}

void TestWindowSysSetForm::cleanup()
{
    // Deleting the page takes its child widgets and layouts along, so the pointers in ui dangle
    // until init() runs setupUi() again.
    delete page;
}

void TestWindowSysSetForm::generatorReproducesTheForm()
{
    if (!formGeneratorsRun())
        QSKIP("needs the source tree and python3");
    const QString differs = generatedFormDiffers("gen_window_sysset.py", "window_sysset.ui");
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestWindowSysSetForm::widgetCounts()
{
    QCOMPARE(page->objectName(), QString("Window_SysSet"));
    QCOMPARE(page->size(), QSize(1047, 844));
    // findChildren() searches the whole tree, so these totals include widgets nested in group
    // boxes. A widget added to the form on purpose has to be counted here too.
    QCOMPARE(page->findChildren<QLabel *>().size(), 51);
    QCOMPARE(page->findChildren<QLineEdit *>().size(), 48);
    QCOMPARE(page->findChildren<QPushButton *>().size(), 9);
    QCOMPARE(page->findChildren<QCheckBox *>().size(), 2);
    QCOMPARE(page->findChildren<QGroupBox *>().size(), 4);
    QCOMPARE(page->findChildren<QGridLayout *>().size(), 7);
    QCOMPARE(page->findChildren<QHBoxLayout *>().size(), 10);
}

void TestWindowSysSetForm::editsStartEmptyAndAcceptAnyText()
{
    for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        const QString name = edit->objectName();
        QVERIFY2(edit->text().isEmpty() && !edit->validator() && edit->inputMask().isEmpty(), qPrintable(name));
        // 32767 is QLineEdit's default limit, which means the form sets no length of its own.
        QVERIFY2(edit->maxLength() == 32767 && !edit->isReadOnly(), qPrintable(name));
        QVERIFY2(edit->minimumHeight() == 25, qPrintable(name));
        const bool left = name == "edit_degree" || name == "edit_bluetooth";
        QVERIFY2(edit->alignment() == (left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter), qPrintable(name));
    }
    for (QCheckBox *box : page->findChildren<QCheckBox *>())
        QVERIFY(!box->isChecked());
}

void TestWindowSysSetForm::columnsAndGroups()
{
    // misplaced() returns one text for each cell that is not where the list says, so an empty
    // result is a pass and the joined texts explain a failure.
    const QList<Cell> top = {{ui.widget_2, "0,0,1,1"}, {ui.widget_3, "0,1,1,1"}};
    QVERIFY2(misplaced(ui.gridLayout_8, top).isEmpty(), qPrintable(misplaced(ui.gridLayout_8, top).join("; ")));
    QCOMPARE(ui.widget_2->maximumWidth(), 700);
    const QList<Cell> right = {{ui.groupBox, "0,0,1,1"}, {ui.groupBox_3, "1,0,1,1"}};
    QVERIFY(misplaced(ui.gridLayout_7, right).isEmpty());
    const QList<Cell> left = {{ui.groupBox_2, "0,0,1,1"}, {ui.groupBox_11, "1,0,1,1"}};
    QVERIFY(misplaced(ui.gridLayout_6, left).isEmpty());
    // A sample of cells in an eight-column grid: "2,7,1,1" is the last column of row 2, "0,1,1,7"
    // runs from column 1 to 7, and "4,0,1,8" fills the full width.
    const QList<Cell> wifi = {{ui.label_213, "2,0,1,1"}, {ui.edit_server1, "2,1,1,1"}, {ui.label_19, "2,2,1,1"},
                              {ui.edit_server4, "2,7,1,1"}, {ui.edit_serverPort2, "3,3,1,1"},
                              {ui.horizontalLayout_8, "0,1,1,7"}, {ui.horizontalLayout_2, "4,0,1,8"}};
    QVERIFY2(misplaced(ui.gridLayout_5, wifi).isEmpty(), qPrintable(misplaced(ui.gridLayout_5, wifi).join("; ")));
    const QList<Cell> network = {{ui.edit_snmp4, "3,7,1,1"}, {ui.label_3, "3,6,1,1"},
                                 {ui.horizontalLayout_9, "4,1,1,7"}, {ui.horizontalLayout, "5,0,1,8"}};
    QVERIFY2(misplaced(ui.gridLayout, network).isEmpty(), qPrintable(misplaced(ui.gridLayout, network).join("; ")));
    const QList<Cell> bluetooth = {{ui.label_34, "0,0,1,1"}, {ui.edit_bluetooth, "0,1,1,1"},
                                   {ui.btn_readBlueTh, "0,3,1,1"}, {ui.btn_setBlueTh, "0,4,1,1"}};
    QVERIFY(misplaced(ui.gridLayout_2, bluetooth).isEmpty());
    // The network group has no 14 px rule of its own; the other three have.
    QVERIFY(!ui.groupBox_11->styleSheet().contains("14px"));
    for (QGroupBox *group : {ui.groupBox, ui.groupBox_2, ui.groupBox_3})
        QVERIFY(group->styleSheet().contains("font: 14px"));
}

QTEST_MAIN(TestWindowSysSetForm)
#include "tst_window_sysset_form.moc"
