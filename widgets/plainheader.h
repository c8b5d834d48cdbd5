#ifndef PLAINHEADER_H
#define PLAINHEADER_H

#include <QHeaderView>

class QTableView;

// A table's column header measured in the font it is drawn in. Qt measures
// every header section in bold, for the section it highlights when its
// column is selected; this header highlights none, so a table shown loads no
// bold face of its font (the CJK one alone is megabytes).
class PlainHeader : public QHeaderView
{
    Q_OBJECT
public:
    // Puts a plain header in the place of the view's column header, clickable
    // as a table's own is.
    static void install(QTableView *view);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    explicit PlainHeader(QWidget *parent);
};

#endif
