/*
 * Checks the generated protection page against ProtectionTable, so that the form and the table the
 * page works from cannot drift apart. The form is built once and shared, and the tests only read
 * it. They go from the outside in: the generator's output, the page and its scroll area, the group
 * boxes on the page grid, and then the row of each word inside its group. Cells are written as
 * "row,column,rowSpan,columnSpan".
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

#include "parameters/protectiontable.h"
#include "tests/support/formprobe.h"
#include "ui_window_xncs.h"

namespace {

// Page cells of the group boxes: row, column, row span.
struct PageCell {
    const char *box;
    int row, column, rows;
};
// The groups in page row 1 span two rows, so the next ones start at row 3. The numbers in the box
// names do not follow the order on the page, which is why each position is listed by hand.
const PageCell pageCells[] = {
    {"groupBox", 0, 0, 1},     {"groupBox_2", 0, 1, 1},  {"groupBox_3", 0, 2, 1},  {"groupBox_4", 0, 3, 1},
    {"groupBox_5", 1, 0, 2},   {"groupBox_6", 1, 1, 2},  {"groupBox_8", 1, 2, 2},  {"groupBox_7", 1, 3, 2},
    {"groupBox_9", 3, 0, 1},   {"groupBox_10", 3, 1, 1}, {"groupBox_12", 3, 2, 1}, {"groupBox_11", 3, 3, 1},
    {"box_tempDiff_alarmValue", 3, 4, 1}, {"groupBox_13", 4, 0, 1}, {"groupBox_15", 4, 1, 1},
    {"groupBox_17", 4, 2, 1},  {"groupBox_18", 4, 3, 1}, {"box_airUT_alarmDelay", 4, 4, 1},
};

} // namespace

class TestWindowXncsForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void generatorReproducesTheForm();
    void page();
    void groupsOnThePageGrid();
    void everyWordHasItsRow();
    void sizes();

private:
    // Held by value and filled once, so the pointers in ui stay good for the whole run. A test
    // that changed a widget here would affect those after it.
    QWidget form;
    Ui_Window_XNCS ui;
};

void TestWindowXncsForm::initTestCase()
{
    ui.setupUi(&form);
}

void TestWindowXncsForm::generatorReproducesTheForm()
{
    if (!formGeneratorsRun())
        QSKIP("needs the source tree and python3");
    const QString differs = generatedFormDiffers("gen_window_xncs.py", "window_xncs.ui");
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestWindowXncsForm::page()
{
    QCOMPARE(form.objectName(), QString("Window_XNCS"));
    QCOMPARE(form.size(), QSize(1234, 1001));
    QCOMPARE(form.styleSheet(), QString("font: 13px \"黑体\";"));
    QCOMPARE(cellOf(ui.gridLayout_38, ui.scrollArea), QString("0,0,1,2"));
    QVERIFY(ui.scrollArea->widgetResizable());
    QCOMPARE(ui.scrollArea->frameShape(), QFrame::NoFrame);
    QCOMPARE(ui.scrollArea->widget(), ui.scrollAreaWidgetContents);
    // The spacer lies in row 5, below the last groups in row 4, and expands vertically to take up
    // spare height there.
    QCOMPARE(spacerAt(ui.gridLayout_37, 5, 1), spacerText(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void TestWindowXncsForm::groupsOnThePageGrid()
{
    QList<Cell> cells;
    // The column span is fixed at 1, so the entry for groupBox_5 becomes "1,0,2,1".
    for (const PageCell &c : pageCells)
        cells.append({form.findChild<QGroupBox *>(c.box), QString("%1,%2,%3,1").arg(c.row).arg(c.column).arg(c.rows)});
    QVERIFY2(misplaced(ui.gridLayout_37, cells).isEmpty(), qPrintable(misplaced(ui.gridLayout_37, cells).join("; ")));
    // Goes by the table this time: a group whose box name is not in the form fails here, even if
    // the grid above is right.
    for (int g = 0; g < ProtectionTable::kGroups; ++g) {
        auto *box = form.findChild<QGroupBox *>(ProtectionTable::group(g).box);
        QVERIFY(box);
        QCOMPARE(box->title(), QString(ProtectionTable::group(g).title));
        QCOMPARE(box->minimumWidth(), 280);
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        QCOMPARE(marginsOf(box->layout()), QString("3,3,3,3"));
    }
}

// Row r of a group is word firstWord + r: label, edit, unit and button in columns 0 to 3.
void TestWindowXncsForm::everyWordHasItsRow()
{
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const ProtectionWord &w = ProtectionTable::word(i);
        const ProtectionGroup &g = ProtectionTable::group(ProtectionTable::groupOf(i));
        auto *edit = form.findChild<QLineEdit *>(QString("edit_") + w.field);
        auto *button = form.findChild<QPushButton *>(QString("btn_") + w.field);
        QVERIFY2(edit && button, w.field);
        auto *box = form.findChild<QGroupBox *>(g.box);
        QVERIFY(box->isAncestorOf(edit));
        // Taken from the edit's direct parent, because the rows may sit in a widget inside the
        // group box; the ancestor check above allows for that.
        auto *grid = qobject_cast<QGridLayout *>(edit->parentWidget()->layout());
        // Rows count from the group's first word: in a group that began at word 12, word 14 would
        // be in row 2.
        const int row = i - g.firstWord;
        QCOMPARE(cellOf(grid, edit), QString("%1,1,1,1").arg(row));
        QCOMPARE(cellOf(grid, button), QString("%1,3,1,1").arg(row));
        // Found by position, since a fixed object name is required only of the labels in hidden
        // rows.
        auto *label = qobject_cast<QLabel *>(grid->itemAtPosition(row, 0)->widget());
        auto *unit = qobject_cast<QLabel *>(grid->itemAtPosition(row, 2)->widget());
        QCOMPARE(label->text(), QString(w.label));
        QCOMPARE(unit->text(), QString(w.unit));
        QCOMPARE(button->text(), QString("设置"));
        QCOMPARE(edit->alignment(), Qt::AlignCenter);
        QVERIFY(edit->text().isEmpty());
        // The labels of a hidden row need names derived from the field so that code can find them;
        // the page's own test looks up the unit label this way.
        if (w.visibility == ProtectionVisibility::HiddenRow) {
            QCOMPARE(label->objectName(), QString("label_") + w.field);
            QCOMPARE(unit->objectName(), QString("label_") + w.field + "_unit");
        }
    }
}

void TestWindowXncsForm::sizes()
{
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
        QCOMPARE(button->maximumWidth(), 50);
        QCOMPARE(button->minimumHeight(), 25);
    }
    for (QLineEdit *edit : form.findChildren<QLineEdit *>())
        QCOMPARE(edit->minimumHeight(), 25);
    // Two labels stand for the column width here; the others are not checked.
    QCOMPARE(ui.label_cellOV_alarmValue->minimumWidth(), 120);
    QCOMPARE(ui.label_socLow_protectValue->minimumWidth(), 120);
}

QTEST_MAIN(TestWindowXncsForm)
#include "tst_window_xncs_form.moc"
