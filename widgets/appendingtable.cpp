/*
 * Limits the repaint after rows are added: rowsInserted() gathers the topmost new row in
 * firstAdded, and doItemsLayout() consumes it, while removals and layout changes force the full
 * layout.
 */
#include "widgets/appendingtable.h"

AppendingTable::AppendingTable(QWidget *parent)
    : QTableWidget(parent)
{
    const auto whole = [this] { firstAdded = kWhole; };
    connect(model(), &QAbstractItemModel::rowsRemoved, this, whole);
    connect(model(), &QAbstractItemModel::layoutChanged, this, whole);
}

void AppendingTable::doItemsLayout()
{
    const int first = firstAdded;
    firstAdded = kNone;
    if (first < 0) {
        QTableWidget::doItemsLayout();
        return;
    }
    // The rows above the first added one stay as drawn; the scroll bars learn
    // the new height.
    updateGeometries();
    // A first row scrolled above the view has a negative position; the bound repaints from the top
    // edge.
    const int top = qMax(0, rowViewportPosition(first));
    if (top < viewport()->height())
        viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
}

void AppendingTable::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableWidget::rowsInserted(parent, start, end);
    // Rows added at 7 and then at 5 leave 5; kWhole (-1) is below every start and so stays.
    if (firstAdded == kNone || start < firstAdded)
        firstAdded = start;
}
