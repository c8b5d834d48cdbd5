#ifndef WINDOWFITTER_H
#define WINDOWFITTER_H

#include <QObject>

// Watches every window of the program as it is shown: none opens larger than
// the free area of its screen or, once placed, beyond it, and a message box is
// wide enough for its title. Installed on the application.
class WindowFitter : public QObject
{
public:
    explicit WindowFitter(QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif
