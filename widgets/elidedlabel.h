#ifndef ELIDEDLABEL_H
#define ELIDEDLABEL_H

#include <QLabel>

// A one-line label for a notice that must stay readable in a narrow window:
// when the text is too wide, its lead gives way first and the kept part (an
// address and a time, say) stays whole; only when even that does not fit is
// the kept part cut in its middle, so that its two ends stay. The whole text
// is always the tooltip, and the label asks for no more room than an
// ellipsis, so a long notice never widens the window.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setParts(const QString &lead, const QString &kept);
    // What the label paints at its present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString lead;
    QString kept;
};

#endif
