#ifndef CHARTSETTINGS_H
#define CHARTSETTINGS_H

#include <QWidget>

namespace Ui {
class ChartSettings;
}

class QLineEdit;

// The small window of a curve window in which fixed axis ranges are typed.
class ChartSettings : public QWidget
{
    Q_OBJECT

public:
    enum Axis { AxisX, AxisY, AxisY2 };

    // Parentless: owned and deleted by the curve window. Without a second
    // value axis its row is not shown.
    ChartSettings(const QString &baseStyle, bool secondAxis);
    ~ChartSettings() override;

    // Texts again, the value rows labelled with the titles of their axes.
    void refLanguage(const QString &yTitle, const QString &y2Title);

    // Numbers as typed; what is not a number reads as 0.
    double minimum(Axis axis) const;
    double maximum(Axis axis) const;

signals:
    // Set was pressed; per axis whether it takes the typed range from now on.
    void sig_confirmed(bool fixedX, bool fixedY, bool fixedY2);

private slots:
    void on_btnClear_clicked();
    void on_btnSet_clicked();

private:
    QLineEdit *minEdit(Axis axis) const;
    QLineEdit *maxEdit(Axis axis) const;
    bool isFixed(Axis axis) const;

    Ui::ChartSettings *ui;
};

#endif
