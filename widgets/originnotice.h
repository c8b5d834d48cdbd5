#ifndef ORIGINNOTICE_H
#define ORIGINNOTICE_H

#include <QLabel>
#include <QVector>

class ParameterModel;

// The line at the top of a parameter page that says whose values the page
// shows: the units they were read from (with the time, and whether the unit
// was reset since), the files they were imported from, typed values, values
// nobody supplied; in red, naming the selected unit, when they are not (all)
// that unit's own.
class OriginNotice : public QLabel
{
    Q_OBJECT

public:
    // One value a page shows (a word, a text, a date, a 32-bit total, a
    // group of bytes shown together): its registers. The line counts values
    // as the export does.
    struct Span {
        ParameterModel *model;
        int reg;
        int bytes;
    };

    // Put above everything else of `page`, whose layout is a grid.
    OriginNotice(QWidget *page, const QVector<Span> &spans);

    // Again from the models and the selected unit (after a language switch,
    // or when another unit is selected).
    void refresh();

private:
    QVector<Span> m_spans;
    bool m_marked = false;
};

#endif
