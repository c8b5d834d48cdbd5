// Start-up of the tool as a user sees it, against a serial terminal users
// already run (CuteCom where it is installed, else the plain Qt terminal built
// beside this benchmark): from starting the program to its window mapped and
// to its drawing done (nothing drawn for 500 ms), then the resident and the
// proportional memory (PSS) at that moment. Median of alternating runs, each
// program started in a fresh folder with a fresh home. Needs an X display of
// its own, for example
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_startup
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "bench/screenwatch.h"
#include "tests/support/processstats.h"

namespace {

const int kRuns = 9;
const int kQuietMs = 500;
const int kGiveUpMs = 20000;
// A blinking text cursor is not drawing.
const int kMinPixels = 64;

struct Start {
    double mappedMs = 0;
    double drawnMs = 0;
    long rssKiB = 0;
    long pssKiB = 0;
    long threads = 0;
    QStringList threadNames;
};

QStringList threadNames(qint64 pid)
{
    QStringList names;
    const QDir tasks(QString("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromLocal8Bit(comm.readAll().trimmed());
    }
    return names;
}

Start startOnce(const QString &program, ScreenWatch &screen)
{
    QTemporaryDir dir;
    // A PC without serial ports would be offered the driver installer first.
    QDir(dir.path()).mkpath("config");
    QFile config(dir.filePath("config/config.json"));
    if (config.open(QIODevice::WriteOnly))
        config.write("{\"g_config.f_installDrive\": 1}\n");
    config.close();

    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    process.setProcessEnvironment(env);
    screen.drain();
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    Start start;
    // The first window, then drawing until it stops for a while.
    for (;;) {
        const ScreenWatch::Seen seen = screen.next(start.mappedMs > 0 ? kQuietMs : kGiveUpMs, kMinPixels);
        if (seen == ScreenWatch::Nothing)
            break;
        const double ms = clock.nsecsElapsed() / 1e6;
        if (seen == ScreenWatch::Mapped && start.mappedMs == 0)
            start.mappedMs = ms;
        else if (start.mappedMs > 0)
            start.drawnMs = ms;
    }
    const qint64 pid = process.processId();
    const QString proc = QString::number(pid);
    start.rssKiB = procField(proc, "status", "VmRSS:");
    start.pssKiB = procField(proc, "smaps_rollup", "Pss:");
    start.threadNames = threadNames(pid);
    start.threads = start.threadNames.size();
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    return start;
}

template <class T>
T medianOf(QList<Start> runs, T Start::*field)
{
    std::sort(runs.begin(), runs.end(), [field](const Start &a, const Start &b) { return a.*field < b.*field; });
    return runs[runs.size() / 2].*field;
}

QString line(const QString &name, const QList<Start> &runs)
{
    return QString("  %1 window mapped %2 ms, drawing done %3 ms, %4 MB resident, %5 MB proportional (PSS), "
                   "%6 threads\n")
        .arg(name, -10)
        .arg(medianOf(runs, &Start::mappedMs), 0, 'f', 1)
        .arg(medianOf(runs, &Start::drawnMs), 0, 'f', 1)
        .arg(medianOf(runs, &Start::rssKiB) / 1024.0, 0, 'f', 1)
        .arg(medianOf(runs, &Start::pssKiB) / 1024.0, 0, 'f', 1)
        .arg(medianOf(runs, &Start::threads));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    ScreenWatch screen;
    if (!screen.open()) {
        out << "bench_startup measures what is drawn on an X display with DAMAGE: run it under Xvfb, for example\n"
               "    xvfb-run -a -s \"-screen 0 1920x1080x24\" build/bench/bench_startup\n";
        return 1;
    }
    const QString cutecom = QStandardPaths::findExecutable("cutecom");
    const QString reference = cutecom.isEmpty() ? QString(PLAIN_TERMINAL) : cutecom;
    const QString referenceName = cutecom.isEmpty() ? "plain Qt terminal:" : "CuteCom:";

    QList<Start> tool;
    QList<Start> other;
    for (int i = 0; i < kRuns; ++i) {
        other << startOnce(reference, screen);
        tool << startOnce(TOOL, screen);
    }
    auto ratio = [&](auto field) { return double(medianOf(tool, field)) / medianOf(other, field); };
    out << QString("Start-up on display %1 until nothing is drawn for %2 ms, median of %3 runs:\n")
               .arg(qEnvironmentVariable("DISPLAY"))
               .arg(kQuietMs)
               .arg(kRuns);
    out << line(referenceName, other) << line("the tool:", tool);
    out << QString("  drawing done: ratio %1 (bound 1.2); window mapped: ratio %2\n")
               .arg(ratio(&Start::drawnMs), 0, 'f', 2)
               .arg(ratio(&Start::mappedMs), 0, 'f', 2);
    out << QString("  PSS: ratio %1 (bound 1.2); resident: ratio %2\n")
               .arg(ratio(&Start::pssKiB), 0, 'f', 2)
               .arg(ratio(&Start::rssKiB), 0, 'f', 2);
    out << "  threads of the tool: " << tool.last().threadNames.join(", ") << "\n";
    return 0;
}
