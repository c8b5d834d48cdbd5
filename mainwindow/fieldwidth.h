#ifndef FIELDWIDTH_H
#define FIELDWIDTH_H

#include <QString>

class QLineEdit;

// Gives a line edit the minimum width that shows `widest` whole in the
// edit's own (style-sheet) font, frame and text margins included.
// A minimum above the maximum overrides it.
void fitFieldWidth(QLineEdit *edit, const QString &widest);

#endif
