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

    void show(int width)
    {
        area.resize(width, 600);
        if (!area.isVisible()) {
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
        }
        settle();
    }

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

QTEST_MAIN(TestReflow)
#include "tst_reflow.moc"
