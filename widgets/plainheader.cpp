/*
 * Sizes each column section through the style, with the plain header font in the option.
 */
#include "widgets/plainheader.h"

#include <QStyleOptionHeader>
#include <QTableView>

PlainHeader::PlainHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void PlainHeader::install(QTableView *view)
{
    view->setHorizontalHeader(new PlainHeader(view));
}

// As Qt measures a section, but in the header's own font.
QSize PlainHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Polishing can still change the font, so it comes before initStyleOption copies the font
    // metrics into the option.
    ensurePolished();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.text = model()->headerData(logicalIndex, orientation()).toString();
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}
