#ifndef UNUSEDICON_H
#define UNUSEDICON_H

#include <QCoreApplication>
#include <QString>

// The window's icon file (Icon/icon.png) when the tool found it at start and
// could not use it: the start-up tells the user why, as it tells an unusable
// settings file. A missing icon file is nothing to tell.
class UnusedIcon
{
    Q_DECLARE_TR_FUNCTIONS(UnusedIcon)

public:
    enum class Why { None, NotRegular, Unreadable, TooManyBytes, TooManyPixels, NotAnImage };

    // Remembers why the file at `path` is not shown; for Unreadable, `reason`
    // is why, as FileError::of() tells it.
    static void found(const QString &path, Why why, int reason = 0);
    // Nothing to tell: the icon is used, or there is none.
    static void clear();
    // What to tell the user, translated now; empty when there is nothing to tell.
    static QString message();
    // Bounds no usable icon reaches: no icon needs more pixels, and Qt
    // decodes an icon image whole.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    static constexpr int kMaxSide = 4096;

private:
    static QString reason();
};

#endif
