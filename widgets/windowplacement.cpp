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

void WindowPlacement::keepOnScreen(QWidget *window)
{
    const QRect area = screenOf(window)->availableGeometry();
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize room = area.size() - frame;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    // A window nobody placed is placed by the platform, inside the screen.
    if (window->testAttribute(Qt::WA_Moved) && !area.contains(window->frameGeometry()))
        window->move(inside(area, window->frameGeometry()));
}
