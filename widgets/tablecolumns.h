#ifndef TABLECOLUMNS_H
#define TABLECOLUMNS_H

class QTableView;

// Column widths of the long record tables, whose rows are too many to measure:
// every column as wide as its title, the time column as wide as a time.
class TableColumns
{
public:
    static void fitTitles(QTableView *view, int timeColumn);
};

#endif
