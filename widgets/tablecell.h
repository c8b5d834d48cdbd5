#ifndef TABLECELL_H
#define TABLECELL_H

#include <QString>

class QTableWidget;

// Text of an existing cell item; a cell without an item is left alone (no
// item is created) and reads as an empty text.
void g_setTabOneCell(QTableWidget *table, int row, int col, QString text);
QString g_getTabOneCell(QTableWidget *table, int row, int col);

#endif
