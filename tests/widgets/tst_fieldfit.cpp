#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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

QTEST_MAIN(TestFieldFit)
#include "tst_fieldfit.moc"
