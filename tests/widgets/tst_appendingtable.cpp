// A table that rows are added to at its end: what each change repaints, and
// that the screen then shows what the table holds.
#include <QHeaderView>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <functional>

#include "widgets/appendingtable.h"

namespace {

constexpr int kColumns = 4;
// The whole view repaints.
constexpr int kWhole = -1;
// Nothing of the view repaints.
constexpr int kNothing = -2;

using Change = std::function<void(AppendingTable &)>;

// As the history page adds a record: the row, then an item for each cell.
void addRow(AppendingTable &table)
{
    const int row = table.rowCount();
    table.setRowCount(row + 1);
    for (int col = 0; col < table.columnCount(); ++col)
        table.setItem(row, col, new QTableWidgetItem(QString("r%1c%2").arg(row).arg(col)));
}

// The region a widget was painted in since it was last cleared.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Change)

class TestAppendingTable : public QObject
{
    Q_OBJECT
private slots:
    void repaintsWhatChanged_data();
    void repaintsWhatChanged();
};

void TestAppendingTable::repaintsWhatChanged_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("repaintedFrom");  // a row, kWhole or kNothing

    const Change addOne = [](AppendingTable &t) { addRow(t); };
    QTest::newRow("row added in view") << 3 << addOne << 3;
    QTest::newRow("rows added in view at once") << 3 << Change([](AppendingTable &t) {
        addRow(t);
        addRow(t);
    }) << 3;
    QTest::newRow("row added below the view") << 40 << addOne << kNothing;
    // As the history page widens a column to a record's text.
    QTest::newRow("row added, its first column widened") << 3 << Change([](AppendingTable &t) {
        addRow(t);
        t.horizontalHeader()->resizeSection(0, t.columnWidth(0) + 40);
    }) << kWhole;
    QTest::newRow("rows cleared, one added") << 3 << Change([](AppendingTable &t) {
        t.setRowCount(0);
        addRow(t);
    }) << kWhole;
    QTest::newRow("row inserted above") << 3 << Change([](AppendingTable &t) { t.insertRow(1); }) << 1;
    QTest::newRow("rows inserted above and added") << 3 << Change([](AppendingTable &t) {
        addRow(t);
        t.insertRow(2);
        t.insertRow(0);
    }) << 0;
    QTest::newRow("cells cleared, one added") << 3 << Change([](AppendingTable &t) {
        t.clear();
        addRow(t);
    }) << kWhole;
    QTest::newRow("row removed, one added") << 3 << Change([](AppendingTable &t) {
        t.removeRow(1);
        addRow(t);
    }) << kWhole;
    QTest::newRow("column added with a row") << 3 << Change([](AppendingTable &t) {
        t.setColumnCount(kColumns + 1);
        addRow(t);
    }) << kWhole;
    QTest::newRow("rows sorted as one is added") << 3 << Change([](AppendingTable &t) {
        addRow(t);
        t.sortItems(0, Qt::DescendingOrder);
    }) << kWhole;
}

// Rows added repaint the view from the first of them down, or not at all
// below it; rows removed or sorted and a reset repaint it whole. Either way the screen
// then shows the table as drawn afresh.
void TestAppendingTable::repaintsWhatChanged()
{
    QFETCH(int, rowsBefore);
    QFETCH(Change, change);
    QFETCH(int, repaintedFrom);

    AppendingTable table;
    table.setColumnCount(kColumns);
    table.setAlternatingRowColors(true);
    for (int row = 0; row < rowsBefore; ++row)
        addRow(table);
    QWidget *view = table.viewport();
    PaintRecorder viewPaints(view);
    PaintRecorder barPaints(table.verticalScrollBar());
    table.resize(400, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QTRY_VERIFY(!viewPaints.painted.isEmpty());
    QCoreApplication::processEvents();

    viewPaints.painted = QRegion();
    barPaints.painted = QRegion();
    change(table);
    // Nothing of the view to repaint: the scroll bar's new range is drawn in
    // the same pass as the view would be.
    if (repaintedFrom == kNothing)
        QTRY_VERIFY(!barPaints.painted.isEmpty());
    else
        QTRY_VERIFY(!viewPaints.painted.isEmpty());
    QCoreApplication::processEvents();

    const QRect whole = view->rect();
    switch (repaintedFrom) {
    case kNothing:
        QCOMPARE(viewPaints.painted, QRegion());
        break;
    case kWhole:
        QCOMPARE(viewPaints.painted.intersected(whole), QRegion(whole));
        break;
    default: {
        const int top = table.rowViewportPosition(repaintedFrom);
        QCOMPARE(viewPaints.painted.intersected(whole), QRegion(0, top, whole.width(), whole.height() - top));
    }
    }

    const QImage shown = table.screen()->grabWindow(table.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = table.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), drawn.size());
    QVERIFY(shown == drawn);
}

QTEST_MAIN(TestAppendingTable)
#include "tst_appendingtable.moc"
