#include "widgets/windowplacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>
#include <algorithm>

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
    if (!grid)
        return;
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
    const QRect area = over->screen()->availableGeometry();
    QRect placed(QPoint(0, 0), window->frameGeometry().size());
    placed.moveCenter(over->frameGeometry().center());
    placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    window->move(placed.topLeft());
}
