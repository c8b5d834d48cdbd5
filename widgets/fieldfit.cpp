#include "widgets/fieldfit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/fieldscale.h"

namespace {

// Frame, border and text margins of a line edit, both sides together.
constexpr int kEditPadding = 16;
const char *const kFormMinimum = "formMinimumWidth";
const char *const kFormMinimumHeight = "formMinimumHeight";

// The minimum width the form gave `widget`, kept from the first fitting on.
int formMinimum(QWidget *widget)
{
    QVariant floor = widget->property(kFormMinimum);
    if (!floor.isValid()) {
        floor = widget->minimumWidth();
        widget->setProperty(kFormMinimum, floor);
    }
    widget->ensurePolished();
    return floor.toInt();
}

// The size hint is measured from the form's own minimum: a label's hint never
// falls below its minimum width, so a longer text of another language would stick.
void atLeastHint(QWidget *widget)
{
    const int floor = formMinimum(widget);
    widget->setMinimumWidth(floor);
    widget->setMinimumWidth(std::max(floor, widget->sizeHint().width()));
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
    // A box's own minimum width would let the layout squeeze it below what
    // its rows need and lay the edits over the captions. A box without one
    // is measured from its rows, also after a page lays them out anew.
    // Inner widgets first, each telling its layout that its size changed,
    // so no box measures from what its rows needed before.
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (auto w = widgets.rbegin(); w != widgets.rend(); ++w) {
        if (!(*w)->layout())
            continue;
        if (qobject_cast<QGroupBox *>(*w) && formMinimum(*w) > 0)
            (*w)->setMinimumWidth(std::max(formMinimum(*w), (*w)->minimumSizeHint().width()));
        (*w)->updateGeometry();
    }
}

void FieldFit::keepButtonTextsWhole(QWidget *root)
{
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        atLeastHint(button);
        // A text of several lines needs the height of all of them.
        QVariant floor = button->property(kFormMinimumHeight);
        if (!floor.isValid()) {
            floor = button->minimumHeight();
            button->setProperty(kFormMinimumHeight, floor);
        }
        button->setMinimumHeight(std::max(floor.toInt(), button->sizeHint().height()));
    }
}
