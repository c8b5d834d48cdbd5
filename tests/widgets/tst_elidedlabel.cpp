#include <QtTest>

#include "widgets/elidedlabel.h"

// A notice squeezed by its neighbours: its lead gives way before the kept part.
class TestElidedLabel : public QObject
{
    Q_OBJECT
private slots:
    void shownAtWidth_data();
    void shownAtWidth();
    void asksForLittleRoom();
};

namespace {

const QString kLead = QStringLiteral("Values shown are from ");
const QString kKept = QStringLiteral("BMS07, read 2024-05-06 07:08:09");
const QChar kEllipsis(0x2026);

} // namespace

void TestElidedLabel::shownAtWidth_data()
{
    QTest::addColumn<int>("room");     // pixels beyond the kept part, or below it when negative
    QTest::addColumn<QString>("shown"); // "whole", "lead cut", "kept" or "kept cut"
    QTest::newRow("all fits") << 1000 << "whole";
    QTest::newRow("lead shortened") << 40 << "lead cut";
    QTest::newRow("no room for the lead") << 1 << "kept";
    QTest::newRow("kept part too wide") << -40 << "kept cut";
}

void TestElidedLabel::shownAtWidth()
{
    QFETCH(int, room);
    QFETCH(QString, shown);
    ElidedLabel label;
    label.setParts(kLead, kKept);
    const QFontMetrics metrics = label.fontMetrics();
    label.resize(qMin(metrics.horizontalAdvance(kKept) + room, metrics.horizontalAdvance(kLead + kKept) + 10),
                 label.sizeHint().height());

    const QString text = label.shownText();
    QVERIFY2(metrics.horizontalAdvance(text) <= label.contentsRect().width(), qPrintable(text));
    if (shown == "whole") {
        QCOMPARE(text, kLead + kKept);
    } else if (shown == "lead cut") {
        QVERIFY2(text.endsWith(kEllipsis + kKept) || text.endsWith(kKept), qPrintable(text));
        QVERIFY2(text.size() < (kLead + kKept).size() && text.contains(kEllipsis), qPrintable(text));
    } else if (shown == "kept") {
        QCOMPARE(text, kKept);
    } else {
        // Cut in the middle: the address and the seconds stay.
        QVERIFY2(text.startsWith("BMS07") && text.endsWith(":09") && text.contains(kEllipsis), qPrintable(text));
    }
    QCOMPARE(label.text(), kLead + kKept);
    QCOMPARE(label.toolTip(), kLead + kKept);
}

// A long notice never makes the window wider than its other contents need.
void TestElidedLabel::asksForLittleRoom()
{
    ElidedLabel label;
    label.setParts(kLead, kKept);
    QVERIFY(label.minimumSizeHint().width() < label.fontMetrics().horizontalAdvance(kKept) / 4);
    QVERIFY(label.sizeHint().width() >= label.fontMetrics().horizontalAdvance(kLead + kKept));
}

QTEST_MAIN(TestElidedLabel)
#include "tst_elidedlabel.moc"
