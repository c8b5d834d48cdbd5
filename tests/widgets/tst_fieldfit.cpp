#include <QBoxLayout>
#include <QGridLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/fieldscale.h"
#include "widgets/fieldfit.h"

Q_DECLARE_METATYPE(FieldScale)

class TestFieldFit : public QObject
{
    Q_OBJECT
private slots:
    void editHoldsItsWidestValue_data();
    void editHoldsItsWidestValue();
    void labelsFollowTheirTextAboveTheFormMinimum();
    void comboHoldsItsLongestItem();
    void comboNamedAfterItsFirstMeasure();
    void boxHoldsItsRowsAboveTheFormMinimum();
    void boxWithoutMinimumFollowsItsRows();
    void buttonShowsEveryLineAboveTheFormMinimum();
};

void TestFieldFit::editHoldsItsWidestValue_data()
{
    QTest::addColumn<FieldScale>("scale");
    QTest::addColumn<QString>("widest");
    QTest::newRow("integer") << FieldScale::integer() << "65535";
    QTest::newRow("temperature") << FieldScale::temperature() << "6503.5";
    QTest::newRow("32-bit total") << FieldScale::shortest(10, 1, 32) << "429496729.5";
}

void TestFieldFit::editHoldsItsWidestValue()
{
    QFETCH(FieldScale, scale);
    QFETCH(QString, widest);
    QWidget page;
    page.setStyleSheet("font: 12px \"黑体\";");
    auto *edit = new QLineEdit(&page);
    FieldFit::fitValue(edit, scale);
    QVERIFY(edit->minimumWidth() > edit->fontMetrics().horizontalAdvance(widest));
    QVERIFY(edit->minimumWidth() > edit->fontMetrics().horizontalAdvance("-50.0"));
}

void TestFieldFit::labelsFollowTheirTextAboveTheFormMinimum()
{
    QWidget page;
    auto *label = new QLabel("SOH", &page);
    label->setMinimumWidth(84);
    FieldFit::keepTextsWhole(&page);
    QCOMPARE(label->minimumWidth(), 84);
    label->setText("Battery self-consumption coefficient");
    FieldFit::keepTextsWhole(&page);
    QVERIFY(label->minimumWidth() >= label->sizeHint().width());
    QVERIFY(label->minimumWidth() > 84);
    // Back to a short text (another language): back to the form's minimum.
    label->setText("SOH");
    FieldFit::keepTextsWhole(&page);
    QCOMPARE(label->minimumWidth(), 84);
}

void TestFieldFit::comboHoldsItsLongestItem()
{
    QWidget page;
    auto *combo = new QComboBox(&page);
    combo->setMinimumSize(0, 35);
    combo->addItems({"PYLON", "VOLTRONIC and a long protocol name"});
    FieldFit::keepTextsWhole(&page);
    QVERIFY(combo->minimumWidth() > combo->fontMetrics().horizontalAdvance("VOLTRONIC and a long protocol name"));
}

// As a form builds it: the layout measures the combo box while its items are
// still unnamed, the catalogue names them afterwards.
void TestFieldFit::comboNamedAfterItsFirstMeasure()
{
    QWidget page;
    auto *combo = new QComboBox(&page);
    combo->addItems({QString(), QString()});
    const int unnamed = combo->sizeHint().width();
    combo->setItemText(0, "Charging");
    combo->setItemText(1, "Static balancing");
    FieldFit::keepTextsWhole(&page);
    QVERIFY(combo->minimumWidth() > unnamed);
    QVERIFY(combo->minimumWidth() > combo->fontMetrics().horizontalAdvance("Static balancing"));
    QCOMPARE(combo->sizeAdjustPolicy(), QComboBox::AdjustToContentsOnFirstShow);
}

// A box with a minimum of its own, as the forms give them, around a row in a
// widget of its own: a layout squeezes such a box to that minimum, laying the
// edit over a longer caption, unless the minimum holds the row.
void TestFieldFit::boxHoldsItsRowsAboveTheFormMinimum()
{
    QWidget page;
    auto *box = new QGroupBox("OC", &page);
    box->setMinimumWidth(200);
    auto *row = new QWidget(box);
    (new QVBoxLayout(box))->addWidget(row);
    auto *rowLayout = new QHBoxLayout(row);
    auto *label = new QLabel("OC", row);
    auto *edit = new QLineEdit(row);
    edit->setMinimumWidth(60);
    rowLayout->addWidget(label);
    rowLayout->addWidget(edit);
    FieldFit::keepTextsWhole(&page);
    QCOMPARE(box->minimumWidth(), 200);

    label->setText("CHG OC Protect Delay in a long language");
    FieldFit::keepTextsWhole(&page);
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + edit->minimumWidth();
    QVERIFY2(box->minimumWidth() > needed, qPrintable(QString("%1 of %2").arg(box->minimumWidth()).arg(needed)));

    label->setText("OC");
    FieldFit::keepTextsWhole(&page);
    QCOMPARE(box->minimumWidth(), 200);
}

// A box the form gave no minimum follows its rows: laid out anew narrower
// (its edit below its caption), it can be narrower too.
void TestFieldFit::boxWithoutMinimumFollowsItsRows()
{
    QWidget page;
    auto *box = new QGroupBox("Clock", &page);
    auto *grid = new QGridLayout(box);
    auto *label = new QLabel("A long caption of the first row", box);
    auto *edit = new QLineEdit(box);
    edit->setMinimumWidth(200);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit, 0, 1);
    FieldFit::keepTextsWhole(&page);
    const int sideBySide = box->minimumSizeHint().width();
    QCOMPARE(box->minimumWidth(), 0);

    grid->removeWidget(edit);
    grid->addWidget(edit, 1, 0);
    FieldFit::keepTextsWhole(&page);
    QCOMPARE(box->minimumWidth(), 0);
    QVERIFY(box->minimumSizeHint().width() < sideBySide);
}

// A form's button of a fixed minimum, as the calibration page's: a longer
// text of another language, of two lines, gets the width and height it needs;
// a short one again the form's size.
void TestFieldFit::buttonShowsEveryLineAboveTheFormMinimum()
{
    QWidget page;
    auto *button = new QPushButton("充电校准", &page);
    button->setMinimumSize(90, 40);
    FieldFit::keepButtonTextsWhole(&page);
    QCOMPARE(button->minimumSize(), QSize(90, 40));

    button->setText("Calibration of the\ndischarge current in a long language");
    FieldFit::keepButtonTextsWhole(&page);
    const QSize text = button->fontMetrics().size(0, button->text());
    QVERIFY2(button->minimumWidth() > text.width(), qPrintable(QString::number(button->minimumWidth())));
    QVERIFY2(button->minimumHeight() > text.height(), qPrintable(QString::number(button->minimumHeight())));

    button->setText("充电校准");
    FieldFit::keepButtonTextsWhole(&page);
    QCOMPARE(button->minimumSize(), QSize(90, 40));
}

QTEST_MAIN(TestFieldFit)
#include "tst_fieldfit.moc"
