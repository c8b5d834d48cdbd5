#ifndef FORMPROBE_H
#define FORMPROBE_H

#include <QList>
#include <QSizePolicy>
#include <QString>
#include <QStringList>

class QGridLayout;
class QLayout;
class QObject;

// Helpers for tests that check a designer form's structure.

// Where a widget or a layout sits in a layout: "row,column,rowSpan,columnSpan"
// in a grid, the item index in any other layout, "missing" when it is not there.
QString cellOf(QLayout *layout, const QObject *item);

struct Cell {
    const QObject *item;
    QString place;  // as cellOf gives it
};
// Every cell whose item is elsewhere, as "name: actual, expected place"; empty when all sit right.
QStringList misplaced(QLayout *layout, const QList<Cell> &cells);

// "left,top,right,bottom" of a layout's contents margins.
QString marginsOf(QLayout *layout);

// "WxH hP vP" of the spacer at a grid cell, "no spacer" when there is none.
QString spacerAt(QGridLayout *grid, int row, int column);
QString spacerText(int width, int height, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical);

// Runs the form generator tools/forms/<script> into a scratch file and compares
// the result with the committed forms/<form>: empty when they are byte for byte
// the same, else what went wrong. Needs the source tree (BMS_SOURCE_DIR) and
// python3; formGeneratorsRun() tells whether they are there.
bool formGeneratorsRun();
QString generatedFormDiffers(const QString &script, const QString &form);

// The group-box style sheet the forms share.
extern const char groupBoxStyle[];

#endif
