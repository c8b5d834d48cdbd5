/*
 * Moves the layout items of a page between prepared arrangements so that its minimum width fits
 * the widget it is shown in. Parts are added first, and each arrangement is completed to name the
 * same items. remeasure() then tries the arrangements out on the real page and records the width
 * of each step; fit() picks a step from that record. A resize or a change of parent calls fit()
 * alone, which measures only when the record is empty.
 */
#include "widgets/reflow.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QWidget>
#include <algorithm>
#include <tuple>

namespace {

// The width a scroll area gives a widget at the least.
int widthOf(const QWidget *widget)
{
    return widget->minimumWidth() > 0 ? widget->minimumWidth() : widget->minimumSizeHint().width();
}

// The index is looked up afresh, since taking one item shifts those after it. The item then
// belongs to no layout until put() places it.
void take(const Reflow::Place &place)
{
    if (place.into)
        place.into->takeAt(place.into->indexOf(place.item));
}

// A nested layout has to go through addLayout() or insertLayout(), which make it a child of its
// new layout as well; addItem() would not. With no target both casts give null, and the item stays
// out of the page.
void put(const Reflow::Place &place)
{
    QLayoutItem *item = place.item;
    if (auto *grid = qobject_cast<QGridLayout *>(place.into)) {
        if (QLayout *layout = item->layout())
            grid->addLayout(layout, place.row, place.column, place.rows, place.columns);
        else
            grid->addItem(item, place.row, place.column, place.rows, place.columns);
    } else if (auto *box = qobject_cast<QBoxLayout *>(place.into)) {
        if (QLayout *layout = item->layout())
            box->insertLayout(place.row, layout);
        else
            box->insertItem(place.row, item);
    }
}

bool names(const Reflow::Arrangement &arrangement, const QLayoutItem *item)
{
    return std::any_of(arrangement.begin(), arrangement.end(),
                       [item](const Reflow::Place &place) { return place.item == item; });
}

} // namespace

Reflow::Place::Place(QWidget *widget, QLayout *into, int row, int column, int rows, int columns)
    : widget(widget), into(into), row(row), column(column), rows(rows), columns(columns)
{
}

Reflow::Place::Place(QLayoutItem *item, QLayout *into, int row, int column, int rows, int columns)
    : item(item), into(into), row(row), column(column), rows(rows), columns(columns)
{
}

// As a child of the content, the object is deleted along with it.
Reflow::Reflow(QWidget *content)
    : QObject(content), m_content(content)
{
    content->installEventFilter(this);
    watchRoom();
}

// What is held out of the page is ours; what the page's layouts hold is theirs.
Reflow::~Reflow()
{
    for (const Part &part : qAsConst(m_parts)) {
        for (const Place &place : part.arrangements[part.current]) {
            if (!place.into)
                delete place.item;
        }
    }
}

void Reflow::addPart(QWidget *owner, const QVector<Arrangement> &narrower)
{
    Part part{owner, {Arrangement()}, 0};
    for (Arrangement arrangement : narrower) {
        for (Place &place : arrangement) {
            // A widget is named for convenience only; what moves is the layout item that holds it,
            // so it must already be in a layout of the page.
            if (place.widget) {
                for (QLayout *layout : m_content->findChildren<QLayout *>()) {
                    if (layout->indexOf(place.widget) >= 0)
                        place.item = layout->itemAt(layout->indexOf(place.widget));
                }
            }
            Q_ASSERT(place.item);
            if (!names(part.arrangements[0], place.item))
                part.arrangements[0].append(formPlace(place));
        }
        part.arrangements.append(arrangement);
    }
    // An item that only some arrangements name gets its form place in the others. If the first
    // names a and b and the second a and c, the first gains c and the second b. Taking out one
    // arrangement and putting in the next thus loses no item.
    for (Arrangement &arrangement : part.arrangements) {
        for (const Place &form : part.arrangements[0]) {
            if (!names(arrangement, form.item))
                arrangement.append(form);
        }
    }
    m_parts.append(part);
    // The recorded steps count the arrangements of the old parts, so the next fit() has to measure
    // anew.
    m_steps.clear();
}

Reflow::Place Reflow::formPlace(const Place &place) const
{
    for (QLayout *layout : m_content->findChildren<QLayout *>()) {
        const int index = layout->indexOf(place.item);
        if (index < 0)
            continue;
        // For a box the index is the position; for a grid the cell is read over it. Since this is
        // where the item stands now, a part has to be added before its items are moved.
        Place at(place.item, layout, index);
        if (auto *grid = qobject_cast<QGridLayout *>(layout))
            grid->getItemPosition(index, &at.row, &at.column, &at.rows, &at.columns);
        return at;
    }
    return Place(place.item, nullptr);
}

void Reflow::addFewerPerRow(QWidget *owner, QGridLayout *grid)
{
    QVector<Arrangement> narrower;
    // A grid of 4 columns gives arrangements of 3, 2 and 1 to a row; one of a single column gives
    // none.
    for (int perRow = grid->columnCount() - 1; perRow >= 1; --perRow)
        narrower.append(inReadingOrder(grid, perRow));
    addPart(owner, narrower);
}

void Reflow::addHalvesOneBelowOther(QWidget *owner, QGridLayout *grid)
{
    const int columns = grid->columnCount();
    // With an odd count the left half is the larger: of 5 columns it has 3. Column 3 then moves to
    // 1 and widens back to 0, and column 4 moves to 2, the left half's last. Row 1 becomes rows 2
    // and 3.
    const int left = (columns + 1) / 2;
    Arrangement places;
    for (int i = 0; i < grid->count(); ++i) {
        int row, column, rows, spanned;
        grid->getItemPosition(i, &row, &column, &rows, &spanned);
        Q_ASSERT(column >= left || column + spanned <= left);
        if (column < left) {
            places.append({grid->itemAt(i), grid, row * 2, column, rows, spanned});
            continue;
        }
        // The right half ends where the left one does, and its first column
        // reaches back to the left edge: a caption's room.
        int to = column - (columns - left);
        if (column == left) {
            spanned += to;
            to = 0;
        }
        places.append({grid->itemAt(i), grid, row * 2 + 1, to, rows, spanned});
    }
    addPart(owner, {places});
}

// Row by row, left to right, `perRow` side by side, each line as tall as its
// tallest item; what the page has hidden by then goes after the rest, so it
// leaves no hole, and the spacers below them all.
Reflow::Arrangement Reflow::inReadingOrder(QGridLayout *grid, int perRow)
{
    struct Cell {
        QLayoutItem *item;
        int row, column, rows;
        bool hidden;
    };
    QVector<Cell> cells, spacers;
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem *item = grid->itemAt(i);
        int row, column, rows, columns;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        const bool hidden = item->widget() && item->widget()->isHidden();
        (item->spacerItem() ? spacers : cells).append({item, row, column, rows, hidden});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
        return std::tie(a.hidden, a.row, a.column) < std::tie(b.hidden, b.row, b.column);
    });
    Arrangement places;
    int line = 0, height = 0;
    for (int i = 0; i < cells.size(); ++i) {
        if (i % perRow == 0) {
            line += height;
            height = 0;
        }
        places.append({cells[i].item, grid, line, i % perRow, cells[i].rows});
        height = qMax(height, cells[i].rows);
    }
    for (const Cell &spacer : qAsConst(spacers))
        places.append({spacer.item, grid, line + height, 0, spacer.rows});
    return places;
}

// From the form's arrangement on, the widest part takes its next one, each
// step measured; the page then takes the first step that fits.
void Reflow::remeasure()
{
    // Fonts and style sheets have to be applied before widths mean anything.
    m_content->ensurePolished();
    for (Part &part : m_parts)
        arrange(part, 0);
    forgetSizes();
    m_steps = {{currentArrangements(), widthOf(m_content)}};
    for (;;) {
        Part *widest = nullptr;
        for (Part &part : m_parts) {
            const bool narrower = part.current + 1 < part.arrangements.size();
            // Suppose A is 900 wide and B 700: A narrows first, and if that brings it to 600, B is
            // next. A part with no arrangement left is passed over, and on a tie the part added
            // first goes.
            if (narrower && (!widest || widthOf(part.owner) > widthOf(widest->owner)))
                widest = &part;
        }
        if (!widest)
            break;
        arrange(*widest, widest->current + 1);
        forgetSizes();
        m_steps.append({currentArrangements(), widthOf(m_content)});
    }
    // The page now stands in its narrowest form, so it has to be set to the step that suits the
    // room. The record is filled, so fit() does not come back here.
    fit();
}

void Reflow::fit()
{
    if (m_steps.isEmpty()) {
        remeasure();
        return;
    }
    // Shown nowhere yet, the page is as the form has it.
    const Step *chosen = &m_steps.first();
    if (m_room) {
        // If no step fits, the last one stays chosen. With steps of 1200, 900 and 600, a room of
        // 1000 takes 900 and a room of 500 takes 600.
        chosen = &m_steps.last();
        for (const Step &step : qAsConst(m_steps)) {
            if (step.width <= m_room->width()) {
                chosen = &step;
                break;
            }
        }
    }
    // Most resizes end here, without disturbing the layouts.
    if (chosen->arrangements == currentArrangements())
        return;
    for (int i = 0; i < m_parts.size(); ++i)
        arrange(m_parts[i], chosen->arrangements[i]);
    forgetSizes();
}

void Reflow::arrange(Part &part, int arrangement)
{
    if (part.current == arrangement)
        return;
    // All items come out before any goes in, as a new place may be a cell another item still
    // holds.
    for (const Place &place : qAsConst(part.arrangements[part.current]))
        take(place);
    // A box takes its items in the order of their positions.
    Arrangement order = part.arrangements[arrangement];
    // Grid items come first, then box items by rising position. Inserted out of order into an
    // emptied box, position 3 would end up ahead of position 1.
    std::stable_sort(order.begin(), order.end(), [](const Place &a, const Place &b) {
        const bool aBox = qobject_cast<QBoxLayout *>(a.into), bBox = qobject_cast<QBoxLayout *>(b.into);
        return aBox != bBox ? bBox : aBox && a.row < b.row;
    });
    for (const Place &place : qAsConst(order))
        put(place);
    part.current = arrangement;
}

// Layouts keep their sizes until the event loop lays the page out again;
// what was moved is measured now.
void Reflow::forgetSizes() const
{
    for (QLayout *layout : m_content->findChildren<QLayout *>())
        layout->invalidate();
    for (QWidget *widget : m_content->findChildren<QWidget *>()) {
        if (widget->layout())
            widget->updateGeometry();
    }
    // findChildren() does not include the content itself.
    m_content->updateGeometry();
}

QVector<int> Reflow::currentArrangements() const
{
    QVector<int> arrangements;
    for (const Part &part : m_parts)
        arrangements << part.current;
    return arrangements;
}

void Reflow::watchRoom()
{
    // The old parent may be gone already; the QPointer is null then.
    if (m_room)
        m_room->removeEventFilter(this);
    m_room = m_content->parentWidget();
    if (m_room)
        m_room->installEventFilter(this);
}

bool Reflow::eventFilter(QObject *watched, QEvent *event)
{
    // The new parent has to be watched before fitting, because fit() reads its width.
    if (watched == m_content && event->type() == QEvent::ParentChange) {
        watchRoom();
        fit();
    } else if (watched == m_room && event->type() == QEvent::Resize) {
        fit();
    }
    return false;
}
