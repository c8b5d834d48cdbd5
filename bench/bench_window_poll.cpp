// The main window polling once a second, as a technician leaves it: shown on
// an X display at 80 % of the screen, its port opened from the connection bar
// to the simulator in a process of its own (one unit answering at the line
// rate, each byte when its last bit would have arrived, as an adapter passes
// a line's bytes on), the window's own 1 s timer reading the unit for a
// minute (or the seconds given) at each rate. Prints the requests the window
// sent beside those answered: the line is clean and the unit answers every
// frame, so every live read sent should be answered and none told unanswered.
// Needs an X display, for example
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_window_poll [seconds] [baud ...]
#include <QApplication>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>

#include "bench/benchsetup.h"
#include "bench/requestlog.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/window_main.h"
#include "protocol/receivemachine.h"
#include "protocol/register_map.h"
#include "tests/support/processstats.h"
#include "tests/support/toolonbus.h"
#include "widgets/scanstyle.h"

namespace {

constexpr int kSeconds = 60;

// The frames that were not the live reads' tries, by order and start register.
QString otherFrames(const RequestLog &log, int frames)
{
    QMap<QString, int> counts;
    const QVector<RequestLog::Frame> sent = log.frames();
    for (int i = 0; i < frames; ++i) {
        const RequestLog::Frame &f = sent.at(i);
        if (!f.ofKey)
            ++counts[QString("%1 of 0x%2").arg(f.order == ORDER_WRITE ? "writes" : "reads").arg(f.start, 4, 16,
                                                                                               QChar('0'))];
    }
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << QString("%1 %2").arg(it.value()).arg(it.key());
    return parts.isEmpty() ? QString("none") : parts.join(", ");
}

// One rate: the simulator started at it, the port opened to it, the window
// left polling, the port closed again.
void pollAt(Window_Main &window, int baud, int seconds, QTextStream &out)
{
    QProcess simulator;
    const QString port = startSimulator(simulator, {"--units", "1", "--pace", QString::number(baud), "--bytes"});
    if (port.isEmpty()) {
        out << "the simulator did not start\n";
        return;
    }
    RequestLog log(window.engine(), ORDER_READ, RegisterMap::live.start);
    if (!openPort(&window, port, baud)) {
        out << "the port did not open\n";
        return;
    }
    const double loadFrom = loadAverage();
    QTest::qWait(seconds * 1000);
    const double loadTo = loadAverage();
    // What the reads reported so far: one under way is left out, with its frames.
    const QVector<RequestLog::Request> requests = log.requests();
    window.findChild<QPushButton *>("btnOpen")->click();
    while (g_config.f_comOpen != 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    simulator.terminate();
    simulator.waitForFinished();

    int answered = 0;
    int tries = 0;
    int frames = 0;
    for (const RequestLog::Request &r : requests) {
        answered += r.answered;
        tries += log.tries(r);
        frames += r.frames;
    }
    out << "The window polling once a second at " << baud << " baud on " << QGuiApplication::platformName() << ", "
        << seconds << " s, load " << QString::number(loadFrom, 'f', 1) << " to " << QString::number(loadTo, 'f', 1)
        << ":\n";
    out << "  requests sent " << tries << ", answered " << answered << " (goal: every one; the unit answers every "
        << "frame on this clean line)\n";
    out << "  live reads " << requests.size() << ": " << answered << " answered, " << requests.size() - answered
        << " told unanswered\n";
    out << "  other frames sent: " << otherFrames(log, frames)
        << " (the clock check every fifth read, and questions)\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!onDisplay(out, "bench_window_poll"))
        return 1;
    QStringList arguments = app.arguments();
    int seconds = kSeconds;
    if (arguments.size() > 1 && arguments.at(1).toInt() > 0)
        seconds = arguments.takeAt(1).toInt();
    const QStringList bauds = baudArguments(arguments);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    prepareEngine();
    g_config.f_openPoll = 0;

    Window_Main window;
    myScan = new ScanStyle(&window);
    myScan->hide();
    window.show();
    window.resize(StartUp::windowSize(QGuiApplication::primaryScreen()->availableGeometry()));
    for (const QString &baud : bauds)
        pollAt(window, baud.toInt(), seconds, out);
    return 0;
}
