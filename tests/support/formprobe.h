#ifndef FORMPROBE_H
#define FORMPROBE_H

#include <QString>

class QLayout;
class QObject;

// Where a widget or a layout sits in a layout: "row,column,rowSpan,columnSpan"
// in a grid, the item index in any other layout, "missing" when it is not there.
QString cellOf(QLayout *layout, const QObject *item);

// "left,top,right,bottom" of a layout's contents margins.
QString marginsOf(QLayout *layout);

#endif
