#include "fieldfit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "fieldscale.h"

namespace {

// Frame, border and text margins of a line edit, both sides together.
constexpr int kEditPadding = 16;
const char *const kFormMinimum = "formMinimumWidth";

// The size hint is measured from the form's own minimum: a label's hint never
// falls below its minimum width, so a longer text of another language would stick.
void atLeastHint(QWidget *widget)
{
    QVariant floor = widget->property(kFormMinimum);
    if (!floor.isValid()) {
        floor = widget->minimumWidth();
        widget->setProperty(kFormMinimum, floor);
    }
    widget->ensurePolished();
    widget->setMinimumWidth(floor.toInt());
    widget->setMinimumWidth(std::max(floor.toInt(), widget->sizeHint().width()));
}

} // namespace

void FieldFit::fitValue(QLineEdit *edit, const FieldScale &scale)
{
    edit->ensurePolished();
    const QFontMetrics metrics = edit->fontMetrics();
    int widest = 0;
    for (qint64 raw : {scale.minRaw(), scale.maxRaw(), qint64(0)})
        widest = std::max(widest, metrics.horizontalAdvance(scale.toText(raw)));
    edit->setMinimumWidth(std::max(edit->minimumWidth(), widest + kEditPadding));
}

void FieldFit::keepTextsWhole(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        atLeastHint(label);
    for (QComboBox *combo : root->findChildren<QComboBox *>())
        atLeastHint(combo);
}
