#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/reflow.h"

namespace {

// A group of a fixed least width, as a form's group box with its rows.
QWidget *group(const char *name, int width, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setMinimumSize(width, 50);
    return w;
}

// Lays out what a resize or a move asked for, as the event loop does before
// the next paint.
void settle()
{
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// The area `width` wide, shown and laid out.
void showAt(QScrollArea &area, int width)
{
    area.resize(width, 600);
    if (!area.isVisible()) {
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
    }
    settle();
}

bool below(const QWidget *lower, const QWidget *upper)
{
    return lower->geometry().top() >= upper->geometry().bottom();
}

bool beside(const QWidget *right, const QWidget *left)
{
    return right->geometry().left() >= left->geometry().right() && right->geometry().top() == left->geometry().top();
}

// A page in a scroll area as the window shows it: two groups side by side,
// a strip of four fields in one row below them.
class Page
{
public:
    Page()
    {
        area.setWidgetResizable(true);
        content = new QWidget;
        auto *page = new QVBoxLayout(content);
        groups = new QWidget(content);
        grid = new QGridLayout(groups);
        left = group("left", 300, groups);
        right = group("right", 300, groups);
        grid->addWidget(left, 0, 0);
        grid->addWidget(right, 0, 1);
        strip = new QWidget(content);
        rows = new QVBoxLayout(strip);
        auto *row = new QHBoxLayout;
        for (int i = 0; i < 4; ++i) {
            fields << group("field", 80, strip);
            row->addWidget(fields.last());
        }
        rows->addLayout(row);
        page->addWidget(groups);
        page->addWidget(strip);
        area.setWidget(content);
        reflow = new Reflow(content);
    }

    // The groups one below the other.
    void stackGroups() { reflow->addPart(groups, {{{right, grid, 1, 0}}}); }

    // The strip's fields in two rows of two, the second row a box of its own.
    void foldStrip()
    {
        auto *second = new QHBoxLayout;
        reflow->addPart(strip, {{{second, rows, 1}, {fields[2], second, 0}, {fields[3], second, 1}}});
    }

    void show(int width) { showAt(area, width); }

    bool scrollsSideways() const { return area.horizontalScrollBar()->isVisible(); }

    QScrollArea area;
    QWidget *content, *groups, *strip;
    QGridLayout *grid;
    QVBoxLayout *rows;
    QWidget *left, *right;
    QList<QWidget *> fields;
    Reflow *reflow;
};

} // namespace

class TestReflow : public QObject
{
    Q_OBJECT
private slots:
    void groupsStackWhereNarrowAndComeBackWhereWide();
    void widestPartGoesNarrowerFirst();
    void remeasuredAfterTextsChange();
    void gridGoesFewerPerRowInReadingOrder();
    void gridHalvesGoOneBelowTheOther();
};

void TestReflow::groupsStackWhereNarrowAndComeBackWhereWide()
{
    Page page;
    page.stackGroups();
    page.show(800);
    QVERIFY(beside(page.right, page.left));
    QVERIFY(!page.scrollsSideways());
    const QSize wide = page.content->minimumSizeHint();

    page.show(450);
    QVERIFY(below(page.right, page.left));
    QVERIFY(!page.scrollsSideways());
    // The page grows to hold it.
    QVERIFY(page.groups->rect().contains(page.right->geometry()));
    QVERIFY(below(page.strip, page.groups));

    page.show(800);
    QVERIFY(beside(page.right, page.left));
    QVERIFY(!page.scrollsSideways());
    // The row the groups took below is gone again, its spacing with it.
    QCOMPARE(page.content->minimumSizeHint(), wide);
}

// The strip of fields (680 px) is wider than the two groups (600 px): it
// folds first, and where that is room enough the groups stay side by side;
// narrower still, both give way.
void TestReflow::widestPartGoesNarrowerFirst()
{
    Page page;
    page.stackGroups();
    page.foldStrip();
    for (QWidget *field : page.fields)
        field->setMinimumWidth(170);
    page.show(900);
    QVERIFY(beside(page.right, page.left));
    QVERIFY(beside(page.fields[3], page.fields[2]));
    QVERIFY(beside(page.fields[2], page.fields[1]));

    page.show(700);
    QVERIFY(!page.scrollsSideways());
    QVERIFY(beside(page.right, page.left));
    QVERIFY(below(page.fields[2], page.fields[0]));
    QVERIFY(beside(page.fields[3], page.fields[2]));

    page.show(450);
    QVERIFY(!page.scrollsSideways());
    QVERIFY(below(page.right, page.left));
    QVERIFY(below(page.fields[2], page.fields[0]));

    page.show(900);
    QVERIFY(beside(page.right, page.left));
    QVERIFY(beside(page.fields[2], page.fields[1]));
}

// Longer texts of another language make a group wider: measured again, the
// page gives way at the new width, and scrolls sideways only where even its
// narrowest arrangement is wider than the room.
void TestReflow::remeasuredAfterTextsChange()
{
    Page page;
    page.stackGroups();
    page.show(800);
    QVERIFY(beside(page.right, page.left));

    page.left->setMinimumWidth(500);
    page.reflow->remeasure();
    settle();
    QVERIFY(below(page.right, page.left));
    QVERIFY(!page.scrollsSideways());

    page.show(400);
    QVERIFY(page.scrollsSideways());
    QVERIFY(below(page.right, page.left));
}

// A grid of groups as the parameter pages have it: three columns, one group
// two rows tall, one hidden amid the rest, a spacer below. Narrower, they go
// two to a row, then one, in the order they are read; the hidden one leaves
// no hole.
void TestReflow::gridGoesFewerPerRowInReadingOrder()
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    QWidget *a = group("a", 150, content), *b = group("b", 150, content), *c = group("c", 150, content);
    QWidget *hidden = group("hidden", 150, content), *d = group("d", 150, content), *e = group("e", 150, content);
    grid->addWidget(a, 0, 0);
    grid->addWidget(b, 0, 1);
    grid->addWidget(c, 0, 2);
    grid->addWidget(hidden, 1, 0);
    grid->addWidget(d, 1, 1, 2, 1);
    grid->addWidget(e, 1, 2);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    hidden->hide();
    area.setWidget(content);
    auto *reflow = new Reflow(content);
    reflow->addFewerPerRow(content, grid);

    showAt(area, 600);
    QVERIFY(beside(b, a));
    QVERIFY(beside(c, b));
    QVERIFY(below(d, b));
    QVERIFY(beside(e, d));

    showAt(area, 360);
    QVERIFY(!area.horizontalScrollBar()->isVisible());
    QVERIFY(beside(b, a));
    QVERIFY(below(c, a));
    QCOMPARE(c->x(), a->x());
    QVERIFY(beside(d, c));
    QVERIFY(below(e, d));
    QCOMPARE(e->x(), a->x());

    showAt(area, 200);
    QVERIFY(!area.horizontalScrollBar()->isVisible());
    const QList<QWidget *> order{a, b, c, d, e};
    for (int i = 1; i < order.size(); ++i) {
        QVERIFY2(below(order[i], order[i - 1]), order[i]->objectName().toLatin1());
        QCOMPARE(order[i]->x(), a->x());
    }

    showAt(area, 600);
    QVERIFY(beside(c, b));
    QVERIFY(beside(e, d));
}

// A group's rows of two fields (caption, value) each become two rows, the
// right field below the left one, its caption at the left edge.
void TestReflow::gridHalvesGoOneBelowTheOther()
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    QList<QWidget *> fields;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            fields << group("field", 100, content);
            grid->addWidget(fields.last(), row, column);
        }
    }
    area.setWidget(content);
    auto *reflow = new Reflow(content);
    reflow->addHalvesOneBelowOther(content, grid);

    showAt(area, 600);
    QVERIFY(beside(fields[2], fields[1]));

    showAt(area, 300);
    QVERIFY(!area.horizontalScrollBar()->isVisible());
    // Read row by row: left caption and value, then the right ones below them.
    const int order[] = {0, 2, 4, 6};
    for (int i = 0; i < 4; ++i) {
        QWidget *caption = fields[order[i]], *value = fields[order[i] + 1];
        QVERIFY(beside(value, caption));
        QCOMPARE(caption->x(), fields[0]->x());
        if (i > 0)
            QVERIFY(below(caption, fields[order[i - 1]]));
    }

    showAt(area, 600);
    QVERIFY(beside(fields[2], fields[1]));
    QVERIFY(below(fields[4], fields[0]));
}

QTEST_MAIN(TestReflow)
#include "tst_reflow.moc"
