/*
 * Lets the user type a minimum and maximum per axis and reports on Set which axes have a usable
 * range. The signal carries only the three flags; the numbers are read from the edits through
 * minimum() and maximum(), so they follow the text at the time of the call.
 */
#include "monitor/chartsettings.h"

#include "ui_chartsettings.h"

namespace {

const char *const kOwnStyle =
    "QLineEdit{border: 1px solid rgb(180, 180, 180);border-radius:5px;height: 20;}"
    "QLabel{font: 16px '黑体';}";

} // namespace

ChartSettings::ChartSettings(const QString &baseStyle, bool secondAxis)
    : QWidget(nullptr)
    , ui(new Ui::ChartSettings)
{
    ui->setupUi(this);
    // A helper window: closing the main window must still end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(baseStyle + QString::fromUtf8(kOwnStyle));
    if (!secondAxis) {
        QWidget *const secondRow[] = {ui->labY2, ui->editY2Min, ui->labY2Dash, ui->editY2Max};
        for (QWidget *w : secondRow)
            w->hide();
    }
}

ChartSettings::~ChartSettings()
{
    delete ui;
}

void ChartSettings::refLanguage(const QString &yTitle, const QString &y2Title)
{
    // Has to come first: it sets the form's own texts again and would overwrite the axis titles.
    ui->retranslateUi(this);
    ui->labY->setText(tr("%1").arg(yTitle));
    ui->labY2->setText(tr("%1").arg(y2Title));
}

double ChartSettings::minimum(Axis axis) const
{
    return minEdit(axis)->text().toDouble();
}

double ChartSettings::maximum(Axis axis) const
{
    return maxEdit(axis)->text().toDouble();
}

QLineEdit *ChartSettings::minEdit(Axis axis) const
{
    // Indexed by Axis, so the order must match the enum; the same holds in maxEdit.
    QLineEdit *const edits[] = {ui->editXMin, ui->editYMin, ui->editY2Min};
    return edits[axis];
}

QLineEdit *ChartSettings::maxEdit(Axis axis) const
{
    QLineEdit *const edits[] = {ui->editXMax, ui->editYMax, ui->editY2Max};
    return edits[axis];
}

// 5 to 5 or 10 to 2 is not fixed; "abc" to 10 is, as 0 to 10.
bool ChartSettings::isFixed(Axis axis) const
{
    return !minEdit(axis)->text().isEmpty() && !maxEdit(axis)->text().isEmpty()
        && maximum(axis) > minimum(axis);
}

void ChartSettings::on_btnClear_clicked()
{
    for (Axis axis : {AxisX, AxisY, AxisY2}) {
        minEdit(axis)->clear();
        maxEdit(axis)->clear();
    }
}

void ChartSettings::on_btnSet_clicked()
{
    emit sig_confirmed(isFixed(AxisX), isFixed(AxisY), isFixed(AxisY2));
    close();
}
