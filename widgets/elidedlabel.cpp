/*
 * Paints a label's text shortened to fit the present width. setParts() stores both parts and gives
 * QLabel their joined text; each paint asks shownText() afresh, so a resize leaves no shortened
 * text to update.
 */
#include "widgets/elidedlabel.h"

#include <QPainter>
#include <QStyle>

namespace {

const QChar kEllipsis(0x2026);

} // namespace

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setParts(const QString &leadText, const QString &keptText)
{
    // shownText() measures text() but shortens these two, so they must change together with it.
    lead = leadText;
    kept = keptText;
    setText(lead + kept);
    setToolTip(text());
}

QString ElidedLabel::shownText() const
{
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    if (metrics.horizontalAdvance(text()) <= room)
        return text();
    const int keptWidth = metrics.horizontalAdvance(kept);
    // With room 100, kept 60 and ellipsis 10, the lead gets 40; with room 65 the lead vanishes and
    // kept itself is shortened.
    if (keptWidth + metrics.horizontalAdvance(kEllipsis) <= room) {
        const QString shortLead = metrics.elidedText(lead, Qt::ElideRight, room - keptWidth);
        // Qt gives an empty text rather than a lone ellipsis.
        return (shortLead.isEmpty() ? QString(kEllipsis) : shortLead) + kept;
    }
    return metrics.elidedText(kept, Qt::ElideMiddle, room);
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(kEllipsis) + margins.left() + margins.right(),
                 QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}
