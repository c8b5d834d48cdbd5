#ifndef TABLECOLUMNS_H
#define TABLECOLUMNS_H

class QTableView;

// Column widths of the long record tables, whose rows are too many to measure
// all at once: every column as wide as its title, the time column as wide as a
// time, and each column widened to a row's text as the row comes.
class TableColumns
{
public:
    static void fitTitles(QTableView *view, int timeColumn);
    // Widens each column narrower than its cell of `row`; none narrows.
    static void widenTo(QTableView *view, int row);
};

#endif
