#ifndef SCANSTYLE_H
#define SCANSTYLE_H

#include <QWidget>

namespace Ui {
class ScanStyle;
}

// Borderless overlay over the main window while the start-up scan probes the
// bus: a spinner above the address being probed. Shown, updated and hidden
// by the GUI thread only.
class ScanStyle : public QWidget
{
    Q_OBJECT
public:
    explicit ScanStyle(QWidget *parent = nullptr);
    ~ScanStyle() override;

    void setText(QString text);

private:
    Ui::ScanStyle *ui;
};

#endif
