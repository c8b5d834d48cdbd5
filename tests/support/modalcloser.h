#ifndef MODALCLOSER_H
#define MODALCLOSER_H

#include <QObject>
#include <QStringList>
#include <QTimer>

// While it lives, closes every modal window that comes up (message boxes,
// dialogs) and remembers its text, so code under test that asks the user
// something never blocks the test.
class ModalCloser : public QObject
{
    Q_OBJECT

public:
    ModalCloser();

    // Message box texts, or the window titles of other modal windows, in order.
    QStringList texts() const { return seen; }

private:
    void closeActive();

    QTimer timer;
    QStringList seen;
};

#endif
