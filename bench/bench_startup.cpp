// Start-up of the tool against a plain Qt serial terminal: time from starting
// the program to its window on screen, and resident memory and threads at
// that moment. Median of several alternating runs, each in a fresh folder.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

const int kRuns = 9;

struct Start {
    double ms = 0;
    long rssKiB = 0;
    long threads = 0;
};

Start startOnce(const QString &program)
{
    QTemporaryDir dir;
    // A PC without serial ports would be offered the driver installer first.
    QDir(dir.path()).mkpath("config");
    QFile config(dir.filePath("config/config.json"));
    if (config.open(QIODevice::WriteOnly))
        config.write("{\"g_config.f_installDrive\": 1, \"g_config.f_saveReal\": 0}\n");
    config.close();

    QProcess process;
    process.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BMS_START_PROBE", "1");
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    Start start;
    while (process.waitForReadyRead(10000)) {
        const QList<QByteArray> fields = process.readAll().trimmed().split(' ');
        if (fields.value(0) == "shown") {
            start.ms = clock.nsecsElapsed() / 1e6;
            start.rssKiB = fields.value(1).toLong();
            start.threads = fields.value(2).toLong();
            break;
        }
    }
    process.waitForFinished(5000);
    return start;
}

Start median(QList<Start> runs)
{
    Start m;
    std::sort(runs.begin(), runs.end(), [](const Start &a, const Start &b) { return a.ms < b.ms; });
    m.ms = runs[runs.size() / 2].ms;
    std::sort(runs.begin(), runs.end(), [](const Start &a, const Start &b) { return a.rssKiB < b.rssKiB; });
    m.rssKiB = runs[runs.size() / 2].rssKiB;
    m.threads = runs[runs.size() / 2].threads;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTextStream out(stdout);
    QList<Start> tool;
    QList<Start> terminal;
    for (int i = 0; i < kRuns; ++i) {
        terminal << startOnce(PLAIN_TERMINAL);
        tool << startOnce(TOOL_PROBE);
    }
    const Start t = median(tool);
    const Start p = median(terminal);
    out << "Start-up to a shown window, median of " << kRuns << " runs:\n";
    out << QString("  plain Qt serial terminal: %1 ms, %2 MB resident, %3 threads\n")
               .arg(p.ms, 0, 'f', 1).arg(p.rssKiB / 1024.0, 0, 'f', 1).arg(p.threads);
    out << QString("  the tool:                 %1 ms, %2 MB resident, %3 threads\n")
               .arg(t.ms, 0, 'f', 1).arg(t.rssKiB / 1024.0, 0, 'f', 1).arg(t.threads);
    out << QString("  time ratio %1 (bound 1.5), memory ratio %2 (bound 1.3)\n")
               .arg(t.ms / p.ms, 0, 'f', 2).arg(double(t.rssKiB) / p.rssKiB, 0, 'f', 2);
    return 0;
}
