#ifndef WIDGETPROBE_H
#define WIDGETPROBE_H

#include <QColor>
#include <QImage>
#include <QPaintEvent>
#include <QPointF>
#include <QTimer>
#include <QVariant>
#include <QtTest>

class QWidget;

// Paints the widget alone onto a transparent image of its size: only what its
// own paintEvent draws ends up there.
QImage renderAlone(QWidget *widget);

// The point at `radius` pixels from `centre` in the direction `degrees`,
// counted counter-clockwise from 3 o'clock (Qt's angle convention).
QPointF polarPoint(QPointF centre, double radius, double degrees);

// Pixel as a colour; nearColor() allows a little antialiasing slack per channel.
QColor pixelAt(const QImage &image, QPointF point);
bool nearColor(const QColor &a, const QColor &b, int tolerance = 3);

// Counts the paint events of a widget class, so a test can tell whether a
// setter scheduled a repaint, and what it repainted.
template <class Widget>
class PaintCounting : public Widget
{
public:
    using Widget::Widget;
    int paints = 0;
    // The rectangle the last paint event asked for.
    QRect lastPainted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        lastPainted = event->rect();
        Widget::paintEvent(event);
    }
};

// Shows the widget with its animation timers stopped, sets the property and
// checks that the value is stored and repainted, then sets it again and checks
// that nothing changes and nothing repaints.
template <class Widget>
void checkPropertyRoundTrip(PaintCounting<Widget> *widget, const char *name, const QVariant &value)
{
    auto stopTimers = [widget] {
        for (QTimer *timer : widget->template findChildren<QTimer *>())
            timer->stop();
    };
    widget->resize(130, 130);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    stopTimers();
    QCoreApplication::processEvents();
    widget->paints = 0;

    QVERIFY(widget->setProperty(name, value));
    stopTimers();
    QCOMPARE(widget->property(name), value);
    QTRY_COMPARE(widget->paints, 1);

    QVERIFY(widget->setProperty(name, value));
    QCoreApplication::processEvents();
    QCOMPARE(widget->paints, 1);
    QCOMPARE(widget->property(name), value);
}

#endif
