#include "fieldwidth.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace {
// Frame, text margins and cursor of a line edit, in pixels.
constexpr int kEditChrome = 14;
}

void fitFieldWidth(QLineEdit *edit, const QString &widest)
{
    edit->ensurePolished();
    const QMargins margins = edit->textMargins();
    const int width = edit->fontMetrics().horizontalAdvance(widest) + margins.left() + margins.right() + kEditChrome;
    edit->setMinimumWidth(qMax(edit->minimumWidth(), width));
}
