/*
 * Puts the place of items, margins and spacers of a form into short strings, so that a test
 * compares text and its failure shows what was found, and checks a stored form against its
 * generator's output. misplaced() relies on cellOf() and spacerAt() on spacerText(), so expected
 * and actual values share one format. formGeneratorsRun() is to be asked before
 * generatedFormDiffers(), which takes the source folder and python3 as given.
 */
#include "tests/support/formprobe.h"

#include <QFile>
#include <QGridLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

const char groupBoxStyle[] = "QGroupBox{\n"
                             "border: 1px solid rgb(180, 180, 180);\n"
                             "border-radius: 10px;\n"
                             "font-family: 黑体;\n"
                             "font: 16px;\n"
                             "margin-top: 6px;\n"
                             "}\n"
                             "QGroupBox::title{\n"
                             "subcontrol-origin: margin;\n"
                             "left: 10px;\n"
                             "padding: 0px 5px 0px 5px;\n"
                             "}";

QString cellOf(QLayout *layout, const QObject *item)
{
    if (!layout)
        return "no layout";
    // Only the layout's direct entries are searched; an item inside a nested layout is "missing"
    // here.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *entry = layout->itemAt(i);
        // An entry has a widget or a layout and gives null for the other, so `item` must not be
        // null: it would match the first entry.
        if (entry->widget() != item && entry->layout() != item)
            continue;
        auto *grid = qobject_cast<QGridLayout *>(layout);
        if (!grid)
            return QString::number(i);
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        // "2,0,1,3" is the third row, first column, one row high and three columns wide.
        return QString("%1,%2,%3,%4").arg(row).arg(column).arg(rowSpan).arg(columnSpan);
    }
    return "missing";
}

QStringList misplaced(QLayout *layout, const QList<Cell> &cells)
{
    QStringList wrong;
    for (const Cell &cell : cells) {
        const QString actual = cellOf(layout, cell.item);
        if (actual != cell.place)
            wrong << QString("%1: %2, expected %3").arg(cell.item->objectName(), actual, cell.place);
    }
    return wrong;
}

QString marginsOf(QLayout *layout)
{
    const QMargins m = layout->contentsMargins();
    return QString("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

QString spacerText(int width, int height, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    // The policies appear as their enum numbers: 40 by 20, Expanding and Minimum, gives "40x20 h7
    // v1".
    return QString("%1x%2 h%3 v%4").arg(width).arg(height).arg(horizontal).arg(vertical);
}

QString spacerAt(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    // An empty cell has no item, and the item of a widget or a layout gives null here; both end as
    // "no spacer".
    QSpacerItem *spacer = item ? item->spacerItem() : nullptr;
    if (!spacer)
        return "no spacer";
    const QSizePolicy policy = spacer->sizePolicy();
    return spacerText(spacer->sizeHint().width(), spacer->sizeHint().height(), policy.horizontalPolicy(),
                      policy.verticalPolicy());
}

bool formGeneratorsRun()
{
    return !qEnvironmentVariable("BMS_SOURCE_DIR").isEmpty() && !QStandardPaths::findExecutable("python3").isEmpty();
}

QString generatedFormDiffers(const QString &script, const QString &form)
{
    const QString source = qEnvironmentVariable("BMS_SOURCE_DIR");
    // The folder and the generated form in it are removed on every return.
    QTemporaryDir dir;
    const QString out = dir.filePath(form);
    QProcess run;
    run.start(QStandardPaths::findExecutable("python3"), {source + "/tools/forms/" + script, out});
    // The wait also fails when python3 does not start or runs for more than a minute; the error
    // text may then be empty.
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return script + " failed: " + QString::fromUtf8(run.readAllStandardError());
    QFile generated(out), committed(source + "/forms/" + form);
    // Opened without text mode, so a difference in line endings counts too.
    if (!generated.open(QIODevice::ReadOnly) || !committed.open(QIODevice::ReadOnly))
        return "cannot read " + form;
    if (generated.readAll() != committed.readAll())
        return QString("forms/%1 differs from what %2 writes: run it and commit the form").arg(form, script);
    return QString();
}
