#include "formprobe.h"

#include <QGridLayout>
#include <QWidget>

QString cellOf(QLayout *layout, const QObject *item)
{
    if (!layout)
        return "no layout";
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *entry = layout->itemAt(i);
        if (entry->widget() != item && entry->layout() != item)
            continue;
        auto *grid = qobject_cast<QGridLayout *>(layout);
        if (!grid)
            return QString::number(i);
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        return QString("%1,%2,%3,%4").arg(row).arg(column).arg(rowSpan).arg(columnSpan);
    }
    return "missing";
}

QString marginsOf(QLayout *layout)
{
    const QMargins m = layout->contentsMargins();
    return QString("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}
