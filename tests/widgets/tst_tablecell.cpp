/*
 * Checks that g_setTabOneCell changes only cells that already hold an item, and that
 * g_getTabOneCell gives an empty string where there is none.
 */
#include <QtTest>
#include <QTableWidget>

#include "widgets/tablecell.h"

class TestTableCell : public QObject
{
    Q_OBJECT
private slots:
    void onlyExistingItems();
};

void TestTableCell::onlyExistingItems()
{
    QTableWidget table(2, 2);
    // The table takes ownership of the item. The other three cells have no item at all.
    table.setItem(0, 0, new QTableWidgetItem("old"));

    g_setTabOneCell(&table, 0, 0, "new");
    QCOMPARE(g_getTabOneCell(&table, 0, 0), QString("new"));

    // A cell without an item stays without one; outside the table nothing happens.
    g_setTabOneCell(&table, 1, 1, "lost");
    g_setTabOneCell(&table, 5, 7, "lost");
    g_setTabOneCell(&table, -1, 0, "lost");
    QVERIFY(!table.item(1, 1));
    QCOMPARE(g_getTabOneCell(&table, 1, 1), QString());
    QCOMPARE(g_getTabOneCell(&table, 5, 7), QString());
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.columnCount(), 2);
}

QTEST_MAIN(TestTableCell)
#include "tst_tablecell.moc"
