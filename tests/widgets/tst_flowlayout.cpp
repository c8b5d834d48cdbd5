/*
 * Checks where a wrapping layout puts its items, which sizes it reports, how items are read and
 * taken out, and where its spacing comes from. Most tests build a small host widget with
 * fixed-size items, set the layout's geometry directly and compare the resulting rectangles, so no
 * window has to be shown. The spacing test builds its layouts by hand, because there the owner
 * decides the result.
 */
#include <QtTest>
#include <QHBoxLayout>
#include <QStyle>

#include "widgets/flowlayout.h"

namespace {

// A layout with fixed-size items and a known margin and spacing.
struct Flow {
    // Declared before the layout because members are initialised in this order and the layout's
    // constructor takes the host's address.
    QWidget host;
    FlowLayout *layout;
    QList<QWidget *> items;

    Flow(int margin, const QList<QSize> &sizes, int hSpacing = 10, int vSpacing = 5)
        : layout(new FlowLayout(&host, margin, hSpacing, vSpacing))
    {
        for (const QSize &size : sizes) {
            auto *item = new QWidget(&host);
            item->setFixedSize(size);
            layout->addWidget(item);
            items << item;
        }
    }

    QList<QRect> placeAt(int width)
    {
        // The height of 500 does not limit the rows; the expected positions follow from the width
        // alone.
        layout->setGeometry(QRect(0, 0, width, 500));
        QList<QRect> rects;
        for (QWidget *item : items)
            rects << item->geometry();
        return rects;
    }
};

} // namespace

class TestFlowLayout : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void emptyLayout();
    void minimumSizeOfTheLargestItem();
    void itemAccess();
    void spacingFromTheOwner();
};

void TestFlowLayout::placement_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<int>("height");
    const QSize box(100, 20);

    QTest::newRow("one row") << 0 << 400
                             << QList<QRect>{{QPoint(0, 0), box}, {QPoint(110, 0), box}, {QPoint(220, 0), box}} << 20;
    // Three items and two gaps take 3 x 100 + 2 x 10 = 320 pixels, and the row needs one pixel
    // more than that.
    QTest::newRow("just wide enough") << 0 << 321
                                      << QList<QRect>{{QPoint(0, 0), box}, {QPoint(110, 0), box}, {QPoint(220, 0), box}} << 20;
    QTest::newRow("ending on the edge moves on") << 0 << 320
                                                 << QList<QRect>{{QPoint(0, 0), box}, {QPoint(110, 0), box}, {QPoint(0, 25), box}} << 45;
    QTest::newRow("two and one") << 0 << 250
                                 << QList<QRect>{{QPoint(0, 0), box}, {QPoint(110, 0), box}, {QPoint(0, 25), box}} << 45;
    QTest::newRow("one a row") << 0 << 150
                               << QList<QRect>{{QPoint(0, 0), box}, {QPoint(0, 25), box}, {QPoint(0, 50), box}} << 70;
    // An item wider than the layout keeps its size, and the first one still starts at the top with
    // no empty row before it.
    QTest::newRow("narrower than an item") << 0 << 50
                                           << QList<QRect>{{QPoint(0, 0), box}, {QPoint(0, 25), box}, {QPoint(0, 50), box}} << 70;
    // The margins leave 264 - 2 x 7 = 250 pixels, the width of "two and one"; the height grows to
    // 45 + 14 = 59.
    QTest::newRow("two and one inside margins") << 7 << 264
                                                << QList<QRect>{{QPoint(7, 7), box}, {QPoint(117, 7), box}, {QPoint(7, 32), box}} << 59;
}

void TestFlowLayout::placement()
{
    QFETCH(int, margin);
    QFETCH(int, width);
    QFETCH(QList<QRect>, rects);
    QFETCH(int, height);
    Flow flow(margin, {QSize(100, 20), QSize(100, 20), QSize(100, 20)});
    QCOMPARE(flow.placeAt(width), rects);
    QCOMPARE(flow.layout->heightForWidth(width), height);
    QVERIFY(flow.layout->hasHeightForWidth());
}

void TestFlowLayout::emptyLayout()
{
    Flow flow(6, {});
    QCOMPARE(flow.layout->count(), 0);
    QCOMPARE(flow.layout->heightForWidth(300), 12);
    // With no item the largest size stays a default QSize of -1 x -1, and margins of 2 x 6 make
    // that 11.
    QCOMPARE(flow.layout->minimumSize(), QSize(11, 11));
    QCOMPARE(flow.layout->sizeHint(), QSize(11, 11));
    QCOMPARE(flow.layout->expandingDirections(), Qt::Orientations());
}

void TestFlowLayout::minimumSizeOfTheLargestItem()
{
    Flow flow(4, {QSize(100, 20), QSize(60, 35), QSize(80, 10)});
    // Width and height come from different items: 100 + 2 x 4 and 35 + 2 x 4.
    QCOMPARE(flow.layout->minimumSize(), QSize(108, 43));
    // Rows of different heights: the next row starts below the tallest.
    QCOMPARE(flow.placeAt(4 + 100 + 10 + 60 + 4 + 1).at(2), QRect(QPoint(4, 4 + 35 + 5), QSize(80, 10)));
}

void TestFlowLayout::itemAccess()
{
    Flow flow(0, {QSize(10, 10), QSize(20, 20)});
    QCOMPARE(flow.layout->itemAt(1)->widget(), flow.items.at(1));
    QVERIFY(!flow.layout->itemAt(-1));
    QVERIFY(!flow.layout->itemAt(2));
    QVERIFY(!flow.layout->takeAt(-1));
    QVERIFY(!flow.layout->takeAt(flow.layout->count()));
    QCOMPARE(flow.layout->count(), 2);

    // Taking an item hands over the QLayoutItem, which the caller must delete; the widget remains
    // a child of the host.
    QLayoutItem *taken = flow.layout->takeAt(0);
    QCOMPARE(taken->widget(), flow.items.at(0));
    QCOMPARE(flow.layout->count(), 1);
    delete taken;
}

void TestFlowLayout::spacingFromTheOwner()
{
    // Declared before its layout, so the layout is destroyed first and the host never deletes an
    // object on the stack.
    QWidget host;
    FlowLayout onWidget(&host, -1, -1, -1);
    QCOMPARE(onWidget.horizontalSpacing(), host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
    QCOMPARE(onWidget.verticalSpacing(), host.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &host));

    // With neither a widget nor a parent layout to ask, the spacing stays -1.
    FlowLayout alone(-1, -1, -1);
    QCOMPARE(alone.horizontalSpacing(), -1);

    QWidget outer;
    auto *parentLayout = new QHBoxLayout(&outer);
    parentLayout->setSpacing(13);
    // Once added, the nested layout belongs to the parent layout and takes its spacing of 13.
    auto *nested = new FlowLayout(-1, -1, -1);
    parentLayout->addLayout(nested);
    QCOMPARE(nested->horizontalSpacing(), 13);

    FlowLayout fixed(0, 4, 9);
    QCOMPARE(fixed.horizontalSpacing(), 4);
    QCOMPARE(fixed.verticalSpacing(), 9);
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
