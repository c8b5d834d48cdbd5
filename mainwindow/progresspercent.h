#ifndef PROGRESSPERCENT_H
#define PROGRESSPERCENT_H

#include <QWidget>

// Placeholder so that the real-time page form builds; replaced by the gauge itself.
class ProgressPercent : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressPercent(QWidget *parent = nullptr) : QWidget(parent) {}
};

#endif
