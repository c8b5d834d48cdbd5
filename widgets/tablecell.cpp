/*
 * Both functions look the item up first, because QTableWidget::item() returns null for a cell that
 * was never given one.
 */
#include "widgets/tablecell.h"

#include <QTableWidget>

void g_setTabOneCell(QTableWidget *table, int row, int col, QString text)
{
    if (QTableWidgetItem *cell = table->item(row, col))
        cell->setText(text);
}

QString g_getTabOneCell(QTableWidget *table, int row, int col)
{
    const QTableWidgetItem *cell = table->item(row, col);
    return cell ? cell->text() : QString();
}
