// Start-up of the tool as a user sees it, in Chinese and in English, against
// a plain Qt window with the same look (bench/plainwindow: the texts of the
// tool's start-up window in their fonts and places, at its size, written down
// by bench/startlook), and for reference against a serial terminal users
// already run (CuteCom where it is installed, else the plain Qt terminal built
// beside this benchmark): from starting the program to its window mapped and
// to its drawing done (nothing drawn for 500 ms), then the resident and the
// proportional memory (PSS) at that moment. Median of alternating runs, each
// program started in a fresh folder with a fresh home. Needs an X display of
// its own, for example
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_startup
// It maps no library of the programs it measures but Qt Core, so their PSS
// is theirs.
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
// The languages measured: the configured value and the name.
const struct {
    int code;
    const char *name;
} kLanguages[] = {{0, "Chinese"}, {2, "English"}};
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

Start startOnce(const QString &program, const QStringList &arguments, int language, ScreenWatch &screen)
{
    QTemporaryDir dir;
    // A PC without serial ports would be offered the driver installer first.
    QDir(dir.path()).mkpath("config");
    QFile config(dir.filePath("config/config.json"));
    if (config.open(QIODevice::WriteOnly))
        config.write(QString("{\"g_config.f_installDrive\": 1, \"g_config.f_language\": %1}\n").arg(language).toUtf8());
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
    process.start(program, arguments);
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
        .arg(name, -24)
        .arg(medianOf(runs, &Start::mappedMs), 0, 'f', 1)
        .arg(medianOf(runs, &Start::drawnMs), 0, 'f', 1)
        .arg(medianOf(runs, &Start::rssKiB) / 1024.0, 0, 'f', 1)
        .arg(medianOf(runs, &Start::pssKiB) / 1024.0, 0, 'f', 1)
        .arg(medianOf(runs, &Start::threads));
}

template <class T>
double ratio(const QList<Start> &of, const QList<Start> &to, T Start::*field)
{
    return double(medianOf(of, field)) / medianOf(to, field);
}

// The tool's drawing done and PSS against another program's, per language.
QString ratios(const QString &against, const QList<Start> (&tool)[2], const QList<Start> (&other)[2])
{
    QString text = QString("    %1").arg(against, -22);
    for (int l = 0; l < 2; ++l) {
        text += QString("drawing done %1, PSS %2 (resident %3)%4")
                    .arg(ratio(tool[l], other[l], &Start::drawnMs), 0, 'f', 2)
                    .arg(ratio(tool[l], other[l], &Start::pssKiB), 0, 'f', 2)
                    .arg(ratio(tool[l], other[l], &Start::rssKiB), 0, 'f', 2)
                    .arg(l == 0 ? "    " : "\n");
    }
    return text;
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
    const QString referenceName = cutecom.isEmpty() ? "the plain Qt terminal" : "CuteCom";

    // The look of the tool's start-up window in each language, on this display.
    QTemporaryDir looks;
    QStringList lookFiles;
    for (const auto &language : kLanguages) {
        lookFiles << looks.filePath(QString("look-%1.txt").arg(language.code));
        if (QProcess::execute(START_LOOK, {QString::number(language.code), lookFiles.last()}) != 0) {
            out << "the look of the start-up window could not be written down\n";
            return 1;
        }
    }

    QList<Start> terminal;
    QList<Start> plain[2];
    QList<Start> tool[2];
    for (int i = 0; i < kRuns; ++i) {
        terminal << startOnce(reference, {}, 0, screen);
        for (int l = 0; l < 2; ++l) {
            plain[l] << startOnce(PLAIN_WINDOW, {lookFiles[l]}, kLanguages[l].code, screen);
            tool[l] << startOnce(TOOL, {}, kLanguages[l].code, screen);
        }
    }
    out << QString("Start-up on display %1 until nothing is drawn for %2 ms, median of %3 runs:\n")
               .arg(qEnvironmentVariable("DISPLAY"))
               .arg(kQuietMs)
               .arg(kRuns);
    out << line(referenceName + ":", terminal);
    for (int l = 0; l < 2; ++l) {
        out << line(QString("%1 plain window:").arg(kLanguages[l].name), plain[l]);
        out << line(QString("%1 tool:").arg(kLanguages[l].name), tool[l]);
    }
    const QList<Start> terminals[2] = {terminal, terminal};
    out << QString("  the tool against          %1%2\n").arg(kLanguages[0].name, -48).arg(kLanguages[1].name);
    out << ratios("the plain window:", tool, plain) << "      (bounds: drawing done and PSS 1.1)\n";
    out << ratios(referenceName + ":", tool, terminals) << "      (for reference)\n";
    out << "  threads of the tool: " << tool[0].last().threadNames.join(", ") << "\n";
    return 0;
}
