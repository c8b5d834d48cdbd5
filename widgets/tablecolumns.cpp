/*
 * Measures text to set column widths: fitTitles overwrites whatever widths there are, so it
 * belongs before the first widenTo, which only grows them.
 */
#include "widgets/tablecolumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace {

// Room around a cell's text.
constexpr int kCellPadding = 16;

} // namespace

void TableColumns::fitTitles(QTableView *view, int timeColumn)
{
    QHeaderView *header = view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        header->resizeSection(c, qMax(header->defaultSectionSize(), header->sectionSizeHint(c)));
    const int time = view->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + kCellPadding;
    // Must follow the loop, which would otherwise reset the time column to its title's width.
    header->resizeSection(timeColumn, qMax(header->sectionSize(timeColumn), time));
}

void TableColumns::widenTo(QTableView *view, int row)
{
    QHeaderView *header = view->horizontalHeader();
    const QFontMetrics metrics(view->font());
    for (int c = 0; c < header->count(); ++c) {
        // Text 90 pixels wide needs 106: a section of 100 grows, one of 120 stays.
        const int width = metrics.horizontalAdvance(view->model()->index(row, c).data().toString()) + kCellPadding;
        if (width > header->sectionSize(c))
            header->resizeSection(c, width);
    }
}
