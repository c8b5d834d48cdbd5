#ifndef REFLOW_H
#define REFLOW_H

#include <QObject>
#include <QPointer>
#include <QVector>

class QGridLayout;
class QLayout;
class QLayoutItem;
class QWidget;

// Lays the parts of a page out narrower where the room it is shown in (its
// scroll area's viewport) is narrower than they need, and as the form has
// them where there is room: groups go one below another, a long row becomes
// two, and the page scrolls up and down but not sideways. Each part has its
// arrangements, narrower and narrower; the widest part takes its next one
// first, until the page fits.
class Reflow : public QObject
{
public:
    // Where an item goes: a cell of a grid, or a position in a box (`row`).
    // No layout (`into` null) holds a spacer or an empty layout out of the page.
    struct Place {
        Place(QWidget *widget, QLayout *into, int row = 0, int column = 0, int rows = 1, int columns = 1);
        Place(QLayoutItem *item, QLayout *into, int row = 0, int column = 0, int rows = 1, int columns = 1);

        QWidget *widget = nullptr;
        QLayoutItem *item = nullptr;
        QLayout *into;
        int row, column, rows, columns;
    };
    using Arrangement = QVector<Place>;

    // `content` is what has to fit the width of the widget it is shown in.
    explicit Reflow(QWidget *content);
    ~Reflow() override;

    // A part whose width `owner` shows, with its narrower arrangements in
    // order; each names the items it moves, the rest stay as the form has them.
    void addPart(QWidget *owner, const QVector<Arrangement> &narrower);
    // A part whose grid takes one item fewer to a row each time, down to one,
    // in the order they are read.
    void addFewerPerRow(QWidget *owner, QGridLayout *grid);
    // A part whose grid's rows each become two: the left half of its columns,
    // then the right half below it, ending where the left half ends.
    void addHalvesOneBelowOther(QWidget *owner, QGridLayout *grid);
    // Measures the arrangements again (after the texts changed) and takes
    // the widest that fits.
    void remeasure();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Part {
        QWidget *owner;
        QVector<Arrangement> arrangements;  // the form's first
        int current;
    };
    struct Step {
        QVector<int> arrangements;  // of each part
        int width;
    };

    static Arrangement inReadingOrder(QGridLayout *grid, int perRow);
    void watchRoom();
    void fit();
    void arrange(Part &part, int arrangement);
    void forgetSizes() const;
    Place formPlace(const Place &place) const;
    QVector<int> currentArrangements() const;

    QWidget *m_content;
    QPointer<QWidget> m_room;
    QVector<Part> m_parts;
    QVector<Step> m_steps;  // widest first
};

#endif
