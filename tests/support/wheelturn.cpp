/*
 * turnWheel() finds the innermost widget at the middle of the target and sends it a wheel event
 * marked as coming from the system; valueShown() gives a text to compare before and after.
 */
#include "tests/support/wheelturn.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

bool turnWheel(QWidget *widget, int steps)
{
    QWidget *window = widget->window();
    const QPoint inWindow = widget->mapTo(window, widget->rect().center());
    QWidget *under = window->childAt(inWindow);
    // A child of the widget counts as the widget itself, as a spin box's line edit lies over its
    // middle.
    if (under != widget && !widget->isAncestorOf(under))
        return false;
    const QPoint at = under->mapFrom(window, inWindow);
    // One notch is 120 units of angle, so two steps give 240.
    QWheelEvent wheel(QPointF(at), QPointF(under->mapToGlobal(at)), QPoint(), QPoint(0, steps * QWheelEvent::DefaultDeltasPerStep),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only a wheel from the window system goes on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(under, &wheel);
    return true;
}

QString valueShown(const QWidget *control)
{
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return QString("%1 %2").arg(combo->currentIndex()).arg(combo->currentText());
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        return spin->text();
    // Whatever gets this far has to be a QAbstractSlider.
    return QString::number(qobject_cast<const QAbstractSlider *>(control)->value());
}
