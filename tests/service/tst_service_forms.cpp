// The forms of the calibration page, the system debug page and the raw frame
// console are written by scripts from their tables; the committed forms must
// be what the scripts write, and the forms must hold the specified widgets.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "service/window_adj.h"
#include "service/window_debug.h"
#include "service/window_sysdebug.h"
#include "tests/support/formprobe.h"

class TestServiceForms : public QObject
{
    Q_OBJECT
private slots:
    void scriptReproducesForm_data();
    void scriptReproducesForm();
    void calibrationFields();
    void debugToggles();
    void consoleFields();
};

void TestServiceForms::scriptReproducesForm_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("calibration page") << "window_adj";
    QTest::newRow("system debug page") << "window_sysdebug";
    QTest::newRow("raw frame console") << "window_debug";
}

void TestServiceForms::scriptReproducesForm()
{
    QFETCH(QString, form);
    if (!formGeneratorsRun())
        QSKIP("needs the source tree and python3 (run through ctest)");
    const QString differs = generatedFormDiffers("gen_" + form + ".py", form + ".ui");
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestServiceForms::calibrationFields()
{
    Window_Adj page;
    for (int n = 1; n <= 24; ++n) {
        QVERIFY(page.findChild<QLineEdit *>(QString("edit_cell%1").arg(n)));
        QVERIFY(page.findChild<QLineEdit *>(QString("edit_adjCell%1").arg(n)));
        QCOMPARE(page.findChild<QLabel *>(n == 1 ? QString("label") : QString("label_%1").arg(n))->text(),
                 QString("Cell%1").arg(n));
    }
    for (int k = 1; k <= 8; ++k)
        QCOMPARE(page.findChild<QLabel *>(QString("label_%1").arg(k + 24))->text(), QString("Ntc%1").arg(k));
    QCOMPARE(page.findChildren<QLineEdit *>().size(), 78);
    // Shown with its ampersand, not as a shortcut mark.
    QCOMPARE(page.findChild<QGroupBox *>("groupBox_1")->title(), QString("电压&&温度校准"));
    // The widest values fit their fields.
    for (const char *name : {"edit_cur", "edit_ntc1", "edit_cell1", "edit_adjDsgCur", "edit_year"}) {
        auto *e = page.findChild<QLineEdit *>(name);
        QVERIFY2(e->minimumWidth() >= e->fontMetrics().horizontalAdvance("-3000.0"), name);
    }
}

void TestServiceForms::debugToggles()
{
    Window_SysDebug page;
    const QList<QRadioButton *> radios = page.findChildren<QRadioButton *>();
    QCOMPARE(radios.size(), 20);
    for (QRadioButton *r : radios)
        QVERIFY2(!r->autoExclusive(), qPrintable(r->objectName()));
    // Two toggles of one group are independent.
    auto *chg = page.findChild<QRadioButton *>("radChgMos");
    auto *dsg = page.findChild<QRadioButton *>("radDsgMos");
    chg->setChecked(true);
    dsg->setChecked(true);
    QVERIFY(chg->isChecked());
    QCOMPARE(page.findChild<QPushButton *>("btn_HFMR")->minimumSize(), QSize(115, 45));
}

void TestServiceForms::consoleFields()
{
    Window_Debug console;
    QVERIFY(console.findChild<QLineEdit *>("editCrc")->isReadOnly());
    QCOMPARE(console.findChild<QLineEdit *>("editStartAddr")->text(), QString("00 00"));
    QCOMPARE(console.findChild<QLineEdit *>("editEndAddr")->text(), QString("FF FF"));
    QCOMPARE(console.minimumSize(), QSize(950, 500));
}

QTEST_MAIN(TestServiceForms)
#include "tst_service_forms.moc"
