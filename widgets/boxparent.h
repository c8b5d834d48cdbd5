#ifndef BOXPARENT_H
#define BOXPARENT_H

class QWidget;

// The parent of a message box that is not asked for by a window of its own
// (a worker's result, an update check): the window the user is working in.
// Parented there, a modal box stays above that window and a click on the
// window cannot hide it.
class BoxParent
{
public:
    // The active window when it is `owner` or one of owner's windows (or any
    // active window when `owner` is null); otherwise `owner`.
    static QWidget *of(QWidget *owner);
};

#endif
