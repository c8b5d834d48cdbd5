#ifndef APPENDINGTABLE_H
#define APPENDINGTABLE_H

#include <QTableWidget>

// A table that rows are added to at its end, one at a time and many a second
// (records read from a unit). Qt lays the view out again for every row added
// and repaints every row on screen; here rows added or inserted repaint the
// view only from the first of them down, and nothing when they are below it.
// Rows removed or sorted, and cells cleared, repaint the view whole as Qt does.
class AppendingTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit AppendingTable(QWidget *parent = nullptr);

    void doItemsLayout() override;

protected:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    static constexpr int kWhole = -1;
    static constexpr int kNone = -2;

    // The first row added since the view was last laid out; kWhole when rows
    // were also removed or sorted, kNone when nothing changed.
    int firstAdded = kWhole;
};

#endif
