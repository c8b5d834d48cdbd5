// A day of parallel monitoring, accelerated: one row per polled unit per pass,
// 16 units, one pass a second (1,382,400 rows) added to the monitor page while
// it is shown. Prints the resident memory added per row and the time to add
// the last row, beside the same figures of the real-time page's table over a
// day of one reply a second (86,400 rows).
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTextStream>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/globalconfig.h"
#include "monitor/realdatatable.h"
#include "parallel/window_pollmonitor.h"
#include "protocol/bms_records.h"
#include "tests/support/processstats.h"

namespace {

constexpr int kUnits = 16;
constexpr int kPasses = 86400;

// A 16-cell pack whose values move from reply to reply and from unit to unit.
BmsBasicInfo reply(int t, int unit)
{
    BmsBasicInfo info = {};
    info.packVol = uint16_t(5300 + (t + unit) % 50);
    const uint32_t current = uint32_t(300000 + (t % 4000) - 2000 + unit);
    info.packCur[0] = uint16_t(current >> 16);
    info.packCur[1] = uint16_t(current & 0xFFFF);
    info.soc = uint16_t(5000 + t % 500);
    info.soh = 98;
    info.protectBits[1] = uint16_t((t / 600) % 2 ? 0x0003 : 0);
    info.alarmBits[1] = uint16_t((t / 300) % 2 ? 0x0011 : 0);
    info.mosBits = 0x03;
    info.rmCap = uint16_t(10000 + t % 1000);
    info.fullCap = 20000;
    info.nomCap = 20000;
    info.tempMos = uint16_t(750 + t % 20);
    info.tempAir = 720;
    info.packState = uint16_t(t % 3);
    info.cycNum = uint16_t(12 + unit);
    info.volMax = uint16_t(3350 + t % 7);
    info.volMin = 3300;
    info.volAve = 3325;
    info.tempMax = 760;
    info.tempMin = 720;
    info.cellNum = 16;
    for (int i = 0; i < 16; ++i)
        info.cellVoltage[i] = uint16_t(3300 + (t + i + unit) % 50);
    info.tempNum = 4;
    for (int i = 0; i < 4; ++i)
        info.temperature[i] = uint16_t(740 + i);
    return info;
}

struct Figures {
    int rows;
    double bytesPerRow;
    double lastRowMs;
};

// Fills the rows with `add(t, unit)` and measures the last one.
template <class Add>
Figures day(int passes, int units, Add add)
{
    const long before = residentKiB();
    for (int t = 0; t < passes; ++t) {
        for (int u = 0; u < units; ++u) {
            if (t == passes - 1 && u == units - 1)
                break;
            add(t, u);
        }
        if (t % 1000 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    add(passes - 1, units - 1);
    const double ms = timer.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    const long after = residentKiB();
    const int rows = passes * units;
    return {rows, (after - before) * 1024.0 / rows, ms};
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QTextStream out(stdout);

    Figures realPage;
    {
        RealDataTable table;
        QTableView view;
        table.attach(&view);
        view.resize(1200, 600);
        view.show();
        realPage = day(kPasses, 1, [&](int t, int) { table.addRow(reply(t, 0), 0); });
    }

    Window_PollMonitor page;
    page.resize(1200, 700);
    page.show();
    g_config.f_pollData = 1;
    const Figures monitor = day(kPasses, kUnits, [&](int t, int unit) {
        bmsInfo = reply(t, unit);
        page.slot_addRealTab(unit);
    });

    out << "A day of rows, accelerated, table shown:\n";
    out << QString("  monitor page, %1 units: %2 rows, %3 bytes a row, last row %4 ms (goal: no more a row "
                   "than the real-time table, last row under 2 ms)\n")
               .arg(kUnits)
               .arg(monitor.rows)
               .arg(monitor.bytesPerRow, 0, 'f', 0)
               .arg(monitor.lastRowMs, 0, 'f', 3);
    out << QString("  real-time page's table:  %1 rows, %2 bytes a row, last row %3 ms\n")
               .arg(realPage.rows)
               .arg(realPage.bytesPerRow, 0, 'f', 0)
               .arg(realPage.lastRowMs, 0, 'f', 3);
    return 0;
}
