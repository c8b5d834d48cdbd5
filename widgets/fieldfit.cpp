#include "widgets/fieldfit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "core/fieldscale.h"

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
    for (qint64 raw : {scale.minRaw(), scale.maxRaw(), qint64(0)})
        fitText(edit, scale.toText(raw));
}

void FieldFit::fitText(QLineEdit *edit, const QString &widest)
{
    edit->ensurePolished();
    const int width = edit->fontMetrics().horizontalAdvance(widest) + kEditPadding;
    edit->setMinimumWidth(std::max(edit->minimumWidth(), width));
}

void FieldFit::keepTextsWhole(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        atLeastHint(label);
    for (QComboBox *combo : root->findChildren<QComboBox *>()) {
        // A combo box keeps the hint it was first asked for, maybe before its
        // items had their texts; a change of policy makes it measure afresh.
        const QComboBox::SizeAdjustPolicy policy = combo->sizeAdjustPolicy();
        combo->setSizeAdjustPolicy(policy == QComboBox::AdjustToContents ? QComboBox::AdjustToContentsOnFirstShow
                                                                         : QComboBox::AdjustToContents);
        combo->setSizeAdjustPolicy(policy);
        atLeastHint(combo);
    }
}
