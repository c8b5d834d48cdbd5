#include "widgets/windowplacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>
#include <algorithm>

namespace {

const char *const kTitleFitted = "titleFitted";

// `placed` moved as little as needed to lie inside `area`.
QPoint inside(const QRect &area, QRect placed)
{
    placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    return placed.topLeft();
}

const QScreen *screenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// Empty while the platform has not told it (a window it never framed
// reports a frame one pixel short of its size).
QMargins knownFrame(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(std::max(0, inner.left() - frame.left()), std::max(0, inner.top() - frame.top()),
                    std::max(0, frame.right() - inner.right()), std::max(0, frame.bottom() - inner.bottom()));
}

} // namespace

int WindowPlacement::titleWidth(const QWidget *window)
{
    // The window manager draws the title in a font of its own; the
    // application's font is the one it most likely follows.
    const QFontMetrics metrics(QApplication::font());
    return metrics.horizontalAdvance(window->windowTitle()) + kTitleBarRoom;
}

void WindowPlacement::fitTitle(QWidget *window)
{
    window->setMinimumWidth(std::max(window->minimumWidth(), titleWidth(window)));
}

void WindowPlacement::fitTitle(QMessageBox *box)
{
    // The box fixes its own size from its layout each time it is shown, so
    // the room goes into the layout.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid || box->property(kTitleFitted).toBool())
        return;
    box->setProperty(kTitleFitted, true);
    grid->addItem(new QSpacerItem(titleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                  0, 1, grid->columnCount());
}

void WindowPlacement::placeOver(QWidget *window, const QWidget *owner)
{
    // Polished and laid out, the window has the size it opens with; created,
    // it has the frame where the platform knows it before the window shows.
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    window->winId();
    const QWidget *over = owner->window();
    const QRect area = screenOf(over)->availableGeometry();
    QRect placed(QPoint(0, 0), window->frameGeometry().size());
    placed.moveCenter(over->frameGeometry().center());
    window->move(inside(area, placed));
}

QMargins WindowPlacement::frameOf(const QWidget *window)
{
    const QMargins own = knownFrame(window);
    if (!own.isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->windowType() == window->windowType()
            && !knownFrame(other).isNull())
            return knownFrame(other);
    }
    return own;
}

void WindowPlacement::keepOnScreen(QWidget *window)
{
    const QRect area = screenOf(window)->availableGeometry();
    const QMargins margins = frameOf(window);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize room = area.size() - frame;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    // A window nobody placed is placed by the platform, inside the screen.
    const QRect framed = window->geometry().marginsAdded(margins);
    if (window->testAttribute(Qt::WA_Moved) && !area.contains(framed))
        window->move(inside(area, framed));
}
