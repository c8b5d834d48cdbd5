#include "widgets/tablecolumns.h"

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
    header->resizeSection(timeColumn, qMax(header->sectionSize(timeColumn), time));
}
