#ifndef FIELDFIT_H
#define FIELDFIT_H

class FieldScale;
class QLineEdit;
class QString;
class QWidget;

// Minimum widths that keep what a form shows whole in every language, so that
// layouts make room (or scroll) rather than clip.
class FieldFit
{
public:
    // An edit as wide as the widest value its field can show.
    static void fitValue(QLineEdit *edit, const FieldScale &scale);
    // An edit as wide as `widest`, the widest text it can hold.
    static void fitText(QLineEdit *edit, const QString &widest);
    // Every label and combo box under `root` at least as wide as its text in
    // the current language, and every group box the form gave a minimum width
    // as wide as its rows need, that minimum kept as the floor. Run again
    // after each language change.
    static void keepTextsWhole(QWidget *root);
    // Every push button under `root` at least as wide and as high as its text
    // (of one line or several), for a page whose layout would squeeze a button
    // to the form's minimum; that minimum kept as the floor. Run again after
    // each language change.
    static void keepButtonTextsWhole(QWidget *root);
};

#endif
