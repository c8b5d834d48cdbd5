#ifndef UNUSEDTITLE_H
#define UNUSEDTITLE_H

#include <QCoreApplication>
#include <QString>

#include "platform/wholefile.h"

// The window's title file (config/title.txt) when the tool found it at start
// and could not use it: the start-up tells the user why, as it tells an
// unusable icon file. A missing title file is nothing to tell.
class UnusedTitle
{
    Q_DECLARE_TR_FUNCTIONS(UnusedTitle)

public:
    // Remembers why the file at `path` is not used: `refusal` as
    // WholeFile::load() told it, with `reason` as FileError::of() tells.
    static void found(const QString &path, WholeFile::Refusal refusal, int reason);
    // Nothing to tell: the title file is used, or there is none.
    static void clear();
    // What to tell the user, translated now; empty when there is nothing to tell.
    static QString message();
    // A bound no usable title file reaches: no window shows a title this long.
    static constexpr qint64 kMaxBytes = 4 * 1024;

private:
    static QString reason();
};

#endif
