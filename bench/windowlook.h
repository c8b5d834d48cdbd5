#ifndef WINDOWLOOK_H
#define WINDOWLOOK_H

class QString;
class QWidget;

// What a window shows at a moment, written down for the plain window the
// benchmarks measure the tool against (bench/plainwindow): the window's size,
// every text on screen with its place and font (labels, buttons, group
// titles, combo boxes, fields, menu titles, table headers and cells) and where
// a gauge's wave moves. One line an entry, fields apart by tabs:
//     size <width> <height>
//     wave <x> <y> <width> <height>
//     text <x> <y> <width> <height> <font> <text, with \n, \t and \\ escaped>
class WindowLook
{
public:
    static bool write(QWidget *window, const QString &path);
};

#endif
