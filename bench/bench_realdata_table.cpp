// The real-data table with recording on for a day at one reply a second
// (86,400 rows) in a shown table view: resident memory the rows add, and the
// time to add the last row (model and view) and to repaint after it.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTextStream>

#include "bench/benchsetup.h"
#include "monitor/realdatatable.h"
#include "protocol/bms_records.h"
#include "tests/support/liverecordbuilder.h"
#include "tests/support/processstats.h"

namespace {

const int kRows = 86400;

// A 16-cell pack whose values move from reply to reply.
BmsBasicInfo reply(int t)
{
    using B = BmsBasicInfo;
    // The differing moduli keep the columns moving at different paces, while the protect bits flip
    // every 600 replies and the alarm bits every 300. For t = 86399 the quotients are 143 and 287,
    // both odd, so the last row carries both sets.
    return LiveRecordBuilder()
        .set(&B::packVol, uint16_t(5300 + t % 50))
        .current(uint32_t(300000 + (t % 4000) - 2000))
        .set(&B::soc, uint16_t(5000 + t % 500))
        .set(&B::soh, 98)
        .protect((t / 600) % 2 ? 0x0003 : 0)
        .alarm((t / 300) % 2 ? 0x0011 : 0)
        .set(&B::mosBits, 0x03)
        .set(&B::signalBits, 0x01)
        .set(&B::rmCap, uint16_t(10000 + t % 1000))
        .set(&B::fullCap, 20000)
        .set(&B::nomCap, 20000)
        .set(&B::tempMos, uint16_t(750 + t % 20))
        .set(&B::tempAir, 720)
        .set(&B::packState, uint16_t(t % 3))
        .set(&B::cycNum, 12)
        .set(&B::volMax, uint16_t(3350 + t % 7))
        .set(&B::volMin, 3300)
        .set(&B::volAve, 3325)
        .set(&B::tempMax, 760)
        .set(&B::tempMin, 720)
        .cells(16, 3300 + t % 50)
        .sensors(4, 740);
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, whose constructor picks the platform plugin.
    preferOffscreen();
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // Taken before the table and view exist, so the difference reported includes them and their
    // painting as well as the rows.
    const long before = residentKiB();
    // Declared before the view, so it is destroyed after the view attached to it.
    RealDataTable table;
    QTableView view;
    view.setAlternatingRowColors(true);
    table.attach(&view);
    view.resize(1200, 600);
    view.show();
    QCoreApplication::processEvents();

    const QDateTime start = QDateTime::currentDateTime();
    // Stops one row short; the last is added under the timer.
    for (int t = 0; t < kRows - 1; ++t) {
        table.addRow(reply(t), 0, start.addSecs(t));
        if (t % 1000 == 0)
            QCoreApplication::processEvents();
    }
    // Handles what has queued up since row 86000, so that it does not weigh on the timed steps.
    QCoreApplication::processEvents();

    // Built ahead, to keep the record's construction out of the add time.
    const BmsBasicInfo last = reply(kRows - 1);
    QElapsedTimer timer;
    timer.start();
    table.addRow(last, 0, start.addSecs(kRows - 1));
    const double addMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    // repaint() paints before it returns, where update() would only queue the work and leave the
    // timer nothing to measure.
    view.viewport()->repaint();
    const double paintMs = timer.nsecsElapsed() / 1e6;
    const long after = residentKiB();
    out << QString("Real-data table, %1 rows in a shown table view:\n").arg(table.rowCount());
    out << QString("  resident memory added: %1 MB (goal: under 200 MB)\n").arg((after - before) / 1024.0, 0, 'f', 1);
    out << QString("  adding the last row (model and view): %1 ms (goal: under 2 ms)\n").arg(addMs, 0, 'f', 3);
    out << QString("  repainting the table after it: %1 ms\n").arg(paintMs, 0, 'f', 3);
    out << QString("  top row: %1 ... %2\n").arg(table.cellText(0, 0), table.cellText(0, 3));
    return 0;
}
