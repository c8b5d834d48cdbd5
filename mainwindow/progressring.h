#ifndef PROGRESSRING_H
#define PROGRESSRING_H

#include <QWidget>

// Placeholder so that the real-time page form builds; replaced by the gauge itself.
class ProgressRing : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRing(QWidget *parent = nullptr) : QWidget(parent) {}
};

#endif
