// One live refresh of the three curve windows (point added, handed over,
// redrawn and painted) with a minute up to a full day of points held per
// curve, and the time to save a full day.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>

#include "bench/benchsetup.h"
#include "monitor/curvebuffers.h"
#include "monitor/customChart.h"
#include "widgets/filedialogs.h"

namespace {

const int kRefreshes = 30;

// One value per curve, in the order refresh() loads them: 0 and 1 for volCur, 2 and 3 for cellVol,
// 4 and 5 for temp. They depend on t alone, so each run draws the same curves; t = 0 gives 53,
// -20, 3350, 3305, 31 and 24.5.
std::array<double, CurveBuffers::kCurveCount> sample(int t)
{
    return {53 + 0.5 * std::sin(t / 300.0) + 0.05 * std::sin(t * 1.7),
            -20 + 30 * std::sin(t / 500.0),
            3350 + 20 * std::sin(t / 200.0) + t % 3,
            3290 + 15 * std::cos(t / 250.0) - t % 2,
            31 + 2 * std::sin(t / 900.0),
            24.5 + (t % 5) * 0.1};
}

struct Windows {
    CustomChart volCur;
    CustomChart cellVol;
    CustomChart temp;

    Windows()
    {
        volCur.setSeriesNameList({"V", "A"}, 1, 1);
        cellVol.setSeriesNameList({"max", "min"}, -1, -1);
        temp.setSeriesNameList({"max", "min"}, -1, -1);
        for (CustomChart *w : all()) {
            w->show();
            w->setIsShow(true);
            // Found by object name, so the name here must match the one the chart gives its
            // button.
            w->findChild<QPushButton *>("btnStart")->click();
        }
    }
    QList<CustomChart *> all() { return {&volCur, &cellVol, &temp}; }

    // What the live page does after a reply, then the paint the screen would get.
    void refresh(CurveBuffers &buffers, int t)
    {
        buffers.append(t, sample(t));
        volCur.loadData(buffers.data(), 0, 1);
        cellVol.loadData(buffers.data(), 2, 3);
        temp.loadData(buffers.data(), 4, 5);
        QCoreApplication::processEvents();
        // grab() renders the window at once, so the painting falls within the measured time even
        // without a screen.
        for (CustomChart *w : all())
            w->grab();
    }
};

// The loop adds all but one of the held points and the untimed refresh the last: for 60 held, t
// runs from 0 to 58, then 59, and the timed refreshes go on from 60 to 89.
double refreshMs(int held)
{
    CurveBuffers buffers;
    for (int t = 0; t < held - 1; ++t)
        buffers.append(t, sample(t));
    Windows windows;
    windows.refresh(buffers, held - 1);  // first paint lays the windows out
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRefreshes; ++i)
        windows.refresh(buffers, held + i);
    return timer.nsecsElapsed() / 1e6 / kRefreshes;
}

double fullDaySaveMs()
{
    CurveBuffers buffers;
    for (int t = 0; t < CurveBuffers::kMaxPoints; ++t)
        buffers.append(t, sample(t));
    CustomChart window;
    window.setSeriesNameList({"V", "A"}, 1, 1);
    window.loadData(buffers.data(), 0, 1);
    QTemporaryDir dir;
    // Answers the request for a file name in place of a dialog, which would wait for a user. The
    // callback refers to dir, so dir must outlive the save; the directory goes with its file on
    // return.
    FileDialogs::setSaveFileName([&dir](QWidget *, const QString &, const QString &, const QString &) {
        return dir.path() + "/day.txt";
    });
    QElapsedTimer timer;
    timer.start();
    window.OutputFlie();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    preferOffscreen();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out << "Refresh of the three curve windows, mean of " << kRefreshes << " refreshes:\n";
    // The ratios below pick their times by position (0, 1 and 3), so a change of order here
    // changes what they compare.
    const int held[] = {60, 1000, 10000, CurveBuffers::kMaxPoints};
    double ms[4] = {};
    for (int i = 0; i < 4; ++i) {
        ms[i] = refreshMs(held[i]);
        out << QString("  %1 points per curve: %2 ms\n").arg(held[i], 6).arg(ms[i], 0, 'f', 2);
    }
    out << QString("Ratio full day / 1,000 points: %1 (goal: at most 3)\n").arg(ms[3] / ms[1], 0, 'f', 2);
    out << QString("Ratio full day / one minute: %1\n").arg(ms[3] / ms[0], 0, 'f', 2);
    out << QString("Saving a full day (2 curves x 86,400 points): %1 ms\n").arg(fullDaySaveMs(), 0, 'f', 1);
    return 0;
}
