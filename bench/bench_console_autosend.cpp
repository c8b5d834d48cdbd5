// The raw frame console auto-sending at its shortest interval against the
// simulator (paced at 9600 baud), shown, for a stretch of minutes: CPU of the
// GUI thread and resident memory along the run, and how long a keystroke in
// the data field waits until the console has handled it.
//
//   bench_console_autosend [--minutes N]    (default 10)
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/global_function.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "service/window_debug.h"
#include "tests/support/enginefixture.h"
#include "tests/support/processstats.h"
#include "tools/bmssim/simdevice.h"

namespace {

// Each CPU figure is an average over one such stretch, so the "first" and "last" figures printed
// at the end cover the first and last stretch, not single moments.
constexpr int kSampleSecs = 10;
constexpr int kKeystrokeMs = 250;

double rssMiB()
{
    return residentKiB() / 1024.0;
}

// Minutes after --minutes, or 10 when the option is absent or stands last with no value. toInt
// gives 0 for text that is no number, and qMax raises that, like a negative value, to 1.
int minutesArgument(const QStringList &args)
{
    const int at = args.indexOf("--minutes");
    return at >= 0 && at + 1 < args.size() ? qMax(1, args[at + 1].toInt()) : 10;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    prepareEngine();
    QTextStream out(stdout);
    const int minutes = minutesArgument(app.arguments());

    EngineFixture bus;
    if (!bus.started()) {
        out << "no pseudo-terminal\n";
        return 1;
    }
    bus.sim.setPacingBaud(9600);
    SimDevice::install(bus.sim, 1);
    Serial_BMS *serial = bus.engine()->serial();
    const QString port = bus.sim.portName();
    bus.run([serial, port] {
        serial->setPortSettings(port, "9600");
        serial->openPort();
    });

    Window_Debug console;
    QObject::connect(&console, &Window_Debug::sig_sendData, serial, &Serial_BMS::sendData);
    QObject::connect(serial, &Serial_BMS::sig_trace, &console, &Window_Debug::slot_trace);
    QObject::connect(serial, &Serial_BMS::sig_frameEnded, &console, &Window_Debug::slot_frameReceived);
    QObject::connect(serial, &Serial_BMS::sig_sendResult, &console, &Window_Debug::slot_sendResult);
    console.show();
    auto *data = console.findChild<QLineEdit *>("editData");
    // A read of the unit's debug words: 10 bytes out, 26 back.
    console.findChild<QLineEdit *>("editAddr")->setText("00");
    console.findChild<QLineEdit *>("editFunCode")->setText("78");
    console.findChild<QLineEdit *>("editStartAddr")->setText("29 00");
    console.findChild<QLineEdit *>("editEndAddr")->setText("29 10");
    // Zero asks for the shortest interval; the heading printed below gives it as kMinAutoSendMs.
    console.findChild<QLineEdit *>("editAutoDelay")->setText("0");
    // Ticked last, so the address, function code, range and delay are in place before sending is
    // switched on.
    console.findChild<QCheckBox *>("checkAutoSend")->setChecked(true);

    int sentFrames = 0;
    // Counts the console's send signals, not the replies that come back.
    QObject::connect(&console, &Window_Debug::sig_sendData, [&sentFrames] { ++sentFrames; });

    // Keystrokes: an "A" or a backspace posted to the data field; the latency
    // runs until the console has rebuilt its CRC and preview for it.
    QList<double> latencies;
    QElapsedTimer keyClock;
    bool typeLetter = true;
    // Qt calls slots in the order they were connected, so this one runs after those the console
    // connected to the field in its constructor. A text change without a running clock is not a
    // posted key and adds no latency.
    QObject::connect(data, &QLineEdit::textChanged, [&] {
        if (keyClock.isValid())
            latencies << keyClock.nsecsElapsed() / 1e6;
        keyClock.invalidate();
    });
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        // Letter and backspace take turns, so the field does not grow over the run.
        const int key = typeLetter ? Qt::Key_A : Qt::Key_Backspace;
        const QString text = typeLetter ? "A" : QString(QChar(8));
        typeLetter = !typeLetter;
        // The clock starts before the event is posted, so the time it waits in the queue behind
        // the console's other work counts too. postEvent takes ownership of the event, which must
        // therefore come from new.
        keyClock.start();
        QCoreApplication::postEvent(data, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    });
    data->setFocus();
    keys.start(kKeystrokeMs);

    out << "console auto-send at its shortest interval (" << Window_Debug::kMinAutoSendMs
        << " ms), simulator paced at 9600 baud, run of " << minutes << " min (--minutes N; default 10)\n";
    out << "  t(s)  GUI CPU %  RSS MiB  frames  log lines\n";
    out.flush();

    QList<double> cpuPercent;
    QList<double> rss;
    double lastCpu = threadCpuMs();
    QElapsedTimer run;
    run.start();
    qint64 lastSample = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const qint64 now = run.elapsed();
        const double cpu = threadCpuMs();
        // CPU time over the time really elapsed, since the timer may fire early or late: 1,500 ms
        // of CPU in 10,000 ms gives 15.0 %.
        cpuPercent << 100.0 * (cpu - lastCpu) / double(now - lastSample);
        rss << rssMiB();
        lastCpu = cpu;
        lastSample = now;
        out << QString("%1  %2  %3  %4  %5\n")
                   .arg(now / 1000, 5)
                   .arg(cpuPercent.last(), 9, 'f', 1)
                   .arg(rss.last(), 7, 'f', 1)
                   .arg(sentFrames, 6)
                   .arg(console.findChild<QTextEdit *>("editDebugInfo")->document()->blockCount(), 9);
        out.flush();
        // The end is checked only at a sample, so a tick just short of the limit adds one more
        // stretch: with one minute, a sixth tick at 59,990 ms lets the run go on to about 70 s.
        if (now >= qint64(minutes) * 60000)
            app.quit();
    });
    sampler.start(kSampleSecs * 1000);
    const double rssStart = rssMiB();
    app.exec();

    std::sort(latencies.begin(), latencies.end());
    // Needs the sorted list. The index is rounded down: of 2,400 latencies the median is entry
    // 1199, the 99th percentile entry 2375 and q = 1 the last entry, 2399. Without keystrokes it
    // gives 0.
    const auto at = [&latencies](double q) { return latencies.isEmpty() ? 0.0 : latencies[int(q * (latencies.size() - 1))]; };
    // value() returns 0 for an index out of range, so a run that ends before its first sample
    // still prints its figures.
    out << QString("GUI thread CPU: first %1 s %2 %, last %1 s %3 %\n")
               .arg(kSampleSecs)
               .arg(cpuPercent.value(0), 0, 'f', 1)
               .arg(cpuPercent.value(cpuPercent.size() - 1), 0, 'f', 1);
    out << QString("resident memory: start %1 MiB, end %2 MiB\n")
               .arg(rssStart, 0, 'f', 1)
               .arg(rss.value(rss.size() - 1), 0, 'f', 1);
    out << QString("keystrokes: %1, latency median %2 ms, 99th percentile %3 ms, max %4 ms (goal 50 ms)\n")
               .arg(latencies.size())
               .arg(at(0.5), 0, 'f', 2)
               .arg(at(0.99), 0, 'f', 2)
               .arg(at(1.0), 0, 'f', 2);
    out << QString("frames sent: %1\n").arg(sentFrames);
    return 0;
}
