#ifndef OPENINGFOCUS_H
#define OPENINGFOCUS_H

#include <QObject>

class QDialog;
class QWidget;

// A window whose controls send something to a unit or change what is
// recorded opens with the keyboard focus on a field whose keys change
// nothing, and without a default button: a key pressed as it opens (Space,
// Return) starts nothing. Its buttons act on a click, or on Space once the
// user has put the focus on one.
class OpeningFocus : public QObject
{
public:
    // `field` (a read-only one) takes the focus each time `window` opens.
    static void restOn(QDialog *window, QWidget *field);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OpeningFocus(QWidget *field, QObject *parent);

    QWidget *m_field;
};

#endif
