#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include <QMargins>

class QMessageBox;
class QWidget;

// Where a small window opens and how narrow it may be: over the window it
// belongs to, inside the screen, and wide enough for the window manager to
// show its title.
class WindowPlacement
{
public:
    // What a title bar holds besides the title: the window icon and the
    // minimise, maximise and close buttons of a common window manager.
    static constexpr int kTitleBarRoom = 120;

    // The width at which the title bar shows the window's title whole.
    static int titleWidth(const QWidget *window);
    // Keeps the window at least titleWidth wide.
    static void fitTitle(QWidget *window);
    // A message box sizes itself to its text; this widens it from within,
    // once however often it is asked.
    static void fitTitle(QMessageBox *box);
    // Moves the window, a top-level one, centred over `owner`'s window and
    // then as little as needed to lie inside the available area of that screen.
    static void placeOver(QWidget *window, const QWidget *owner);
    // Makes a top-level window no larger than the available area of its
    // screen (down to its minimum size), its frame included, and moves one
    // that was placed back inside that area.
    static void keepOnScreen(QWidget *window);
    // The frame the window manager puts around a top-level window: its own
    // once known; before that (a window not yet mapped, whose frame comes
    // with its first showing) the frame of another window of the program
    // on screen, which the same window manager drew.
    static QMargins frameOf(const QWidget *window);
};

#endif
