#include <QComboBox>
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

QTEST_MAIN(TestFieldFit)
#include "tst_fieldfit.moc"
