/*
 * Wraps items into rows with one routine, doLayout, run in two modes: heightForWidth uses it as a
 * dry run to learn the height a width needs, and setGeometry runs it again to place the items.
 * Both runs must walk the items alike, or the height reserved would not match the rows placed. The
 * list owns its items until takeAt hands one out.
 */
#include "widgets/flowlayout.h"

#include <QApplication>
#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), hSpace(hSpacing), vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : hSpace(hSpacing), vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    itemList.append(item);
}

int FlowLayout::horizontalSpacing() const
{
    return hSpace >= 0 ? hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return vSpace >= 0 ? vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

QSize FlowLayout::minimumSize() const
{
    // The widest and the tallest item set the minimum, since a row can be as narrow as one item;
    // the height of several rows comes from heightForWidth instead.
    QSize size(-1, -1);
    for (const QLayoutItem *item : itemList)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // value() gives null for an index out of range, which is how code walking a layout finds its
    // end.
    return itemList.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= itemList.size())
        return nullptr;
    return itemList.takeAt(index);
}

int FlowLayout::count() const
{
    return itemList.size();
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;

    for (QLayoutItem *item : itemList) {
        // Items without a widget take the spacing of the application's style.
        const QStyle *style = item->widget() ? item->widget()->style() : QApplication::style();
        int spaceX = horizontalSpacing();
        if (spaceX == -1)
            spaceX = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        int spaceY = verticalSpacing();
        if (spaceY == -1)
            spaceY = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);

        const QSize hint = item->sizeHint();
        // right() is left + width - 1, so an item ending exactly at the edge moves on too.
        if (x + hint.width() > area.right() && rowHeight > 0) {
            // A positive rowHeight means the row already holds something, so an item wider than
            // the area stays in an empty row instead of wrapping again. In an area from 0 to 99,
            // an item 50 wide at x 50 wraps (100 > 99), one 49 wide stays.
            x = area.x();
            y += rowHeight + spaceY;
            rowHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spaceX;
        rowHeight = qMax(rowHeight, hint.height());
    }
    // The last row has not been added to y yet. With margins of 9 and one row 20 high at the top,
    // the height is 9 + 20 - 0 + 9 = 38.
    return y + rowHeight - rect.y() + margins.bottom();
}

int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
    QObject *owner = parent();
    // Without a parent there is nothing to ask; -1 makes doLayout take the spacing from each
    // item's style.
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        QWidget *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout *>(owner)->spacing();
}
