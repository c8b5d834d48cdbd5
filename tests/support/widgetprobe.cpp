/*
 * Renders a widget to an image and reads colours at points given by angle and radius, with a
 * tolerance for each channel.
 */
#include "tests/support/widgetprobe.h"

#include <QWidget>
#include <QtMath>

QImage renderAlone(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty flags leave out the window background and the children that render() draws by default.
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QPointF polarPoint(QPointF centre, double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    // Image y grows downwards, hence the minus: radius 10 at 90 degrees is 10 pixels above the
    // centre.
    return centre + QPointF(radius * qCos(a), -radius * qSin(a));
}

QColor pixelAt(const QImage &image, QPointF point)
{
    return QColor::fromRgba(image.pixel(point.toPoint()));
}

bool nearColor(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}
