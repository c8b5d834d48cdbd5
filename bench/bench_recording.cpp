// Recording and history figures:
//  - the time to append one line to the real-time recording file while its
//    folder holds the 10 files the rotation keeps;
//  - the full read of 500 history records through the history page and the
//    engine's task_getHistory from a simulator that sends at 115200 baud,
//    with the connection on and off, beside the time the bytes take on the
//    wire;
//  - with --window, the same read as a user sees it: the main window shown
//    on an X display with the history page, its port opened from the
//    connection bar to the simulator in a process of its own, median of
//    several reads, with the window thread's CPU a record.
//
//   bench_recording [lines]      (default: 5000)
//   bench_recording --window [runs]   (default: 5; needs an X display)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/window_main.h"
#include "monitor/realdatafile.h"
#include "monitor/window_history.h"
#include "protocol/bms_records.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/liverecordbuilder.h"
#include "tests/support/toolonbus.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/scanstyle.h"

namespace {

constexpr int kBaud = 115200;
constexpr int kRecords = 500;
constexpr int kHistoryRequestBytes = 12;       // 8 header bytes, the mode word, CRC
constexpr int kHistoryReplyBytes = 10 + 89;    // 8 header bytes, the record, CRC
// The bound of the history read with the port kept open, in times the wire
// time with the gap before each request.
constexpr double kBound = 1.25;

void benchAppend(int lines, QTextStream &out)
{
    QTemporaryDir dir;
    saveRealPath = dir.path() + "/dataReal";
    QDir().mkpath(saveRealPath);
    for (int day = 1; day <= 9; ++day) {
        QFile f(saveRealPath + QString("/实时数据-2024_05_%1_08_00_00.csv").arg(day, 2, 10, QChar('0')));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(200000, 'x'));  // about a day of lines each
    }
    g_config.f_saveReal = 1;
    g_config.saveRealMaxNum = 10;
    buildRealFile();

    const BmsBasicInfo info = LiveRecordBuilder()
                                  .set(&BmsBasicInfo::packVol, 5320)
                                  .set(&BmsBasicInfo::soc, 8650)
                                  .cells(16, 3290)
                                  .sensors(4, 0, 0);

    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < lines; ++i)
        RealDataFile::append(info, i % 64);
    const qint64 ns = clock.nsecsElapsed();

    out << "Real-time recording: " << lines << " lines appended, "
        << QDir(saveRealPath).entryList({"*.csv"}, QDir::Files).size() << " files in the folder\n";
    out << "  per line                  " << QString::number(ns / 1000.0 / lines, 'f', 1) << " us\n";
    out << "  file size                 " << QFileInfo(saveRealFile).size() / 1024 << " KiB\n";
    out.flush();
}

double historyWireMs()
{
    return kRecords * wireMs(kHistoryRequestBytes + kHistoryReplyBytes, kBaud);
}

// Milliseconds the history page takes to read `kRecords` records, the
// table cleared first.
qint64 readHistory(Window_History &page, QTableWidget *table)
{
    QEventLoop loop;
    // Watched on the rows themselves: a polling timer would cost the window
    // thread what is measured.
    QObject::connect(table->model(), &QAbstractItemModel::rowsInserted, &loop, [&] {
        if (table->rowCount() >= kRecords)
            loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    page.findChild<QPushButton *>("btnReadHistory")->click();
    loop.exec();
    const qint64 total = clock.elapsed();
    page.findChild<QPushButton *>("btnStop")->click();
    return total;
}

void benchHistory(QTextStream &out)
{
    EngineFixture bus;
    if (!bus.started()) {
        out << "no pseudo-terminal available\n";
        return;
    }
    SimDevice::install(bus.sim, 1);
    bus.sim.setHistory(1, SimDevice::historyRecords(1, kRecords + 20));
    bus.sim.setPacingBaud(kBaud);
    Task_Bms *engine = bus.engine();
    Serial_BMS *serial = engine->serial();
    g_config.curAddr = 1;

    Window_History page;
    QObject::connect(engine, &Task_Bms::sig_setHistory, &page, &Window_History::setHistory);
    QObject::connect(engine, &Task_Bms::sig_historyMissed, &page, &Window_History::historyMissed);
    QObject::connect(&page, &Window_History::sig_getHistory, engine, &Task_Bms::task_getHistory);
    auto *table = page.findChild<QTableWidget *>("tabHistory");

    // The reads through task_getHistory as the page asks for them, record by
    // record: with the connection off every request opens and closes the port.
    const qint64 closed = readHistory(page, table);
    bus.run([serial] { serial->openConnection(); });
    const qint64 kept = readHistory(page, table);

    const double wire = historyWireMs();
    out << "History read at " << kBaud << " baud: " << table->rowCount() << " records, wire time " << qRound(wire)
        << " ms (" << QString::number(wire / kRecords, 'f', 1) << " ms a record)\n";
    out << "  connection on, port kept open    " << kept << " ms, "
        << ratiosText(kept, wire, kRecords * gapMs(kBaud), kBound) << "\n";
    out << "  connection off, opened per read  " << closed << " ms, " << QString::number(closed / wire, 'f', 2)
        << " x wire\n";
    out.flush();
}

// The history page of the main window shown at 80 % of the screen, read
// `runs` times from the simulator answering at 115200 baud in its own process.
int benchShownHistory(int runs, QTextStream &out)
{
    if (!onDisplay(out, "bench_recording --window"))
        return 1;
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    prepareEngine();
    g_config.f_openPoll = 0;
    QProcess simulator;
    const QString port = startSimulator(
        simulator, {"--units", "1", "--pace", QString::number(kBaud), "--history", QString::number(kRecords + 20)});
    if (port.isEmpty()) {
        out << "the simulator did not start\n";
        return 1;
    }

    Window_Main window;
    myScan = new ScanStyle(&window);
    myScan->hide();
    window.show();
    window.resize(StartUp::windowSize(QGuiApplication::primaryScreen()->availableGeometry()));
    if (!openPort(&window, port, kBaud)) {
        out << "the port did not open\n";
        return 1;
    }
    window.findChild<QAbstractButton *>("btnHistory")->click();
    auto *page = window.findChild<Window_History *>();
    auto *table = page->findChild<QTableWidget *>("tabHistory");

    QList<double> times, cpuPerRecord;
    for (int run = 0; run < runs; ++run) {
        const double cpu = threadCpuMs();
        const qint64 ms = readHistory(*page, table);
        if (table->rowCount() < kRecords) {
            out << QString("the read ended after %1 records: no figure\n").arg(table->rowCount());
            return 1;
        }
        times << ms;
        cpuPerRecord << (threadCpuMs() - cpu) / kRecords;
    }
    simulator.terminate();
    simulator.waitForFinished();

    const double wire = historyWireMs();
    const double ms = median(times);
    out << QString("History read at %1 baud, page shown on %2, simulator in its own process, median of %3 runs: "
                   "%4 records, wire time %5 ms\n")
               .arg(kBaud)
               .arg(QGuiApplication::platformName())
               .arg(runs)
               .arg(kRecords)
               .arg(qRound(wire));
    out << QString("  connection on, port kept open    %1 ms, %2\n")
               .arg(ms, 0, 'f', 0)
               .arg(ratiosText(ms, wire, kRecords * gapMs(kBaud), kBound));
    out << QString("  window thread CPU a record       %1 ms (wire time a record %2 ms)\n")
               .arg(median(cpuPerRecord), 0, 'f', 2)
               .arg(wire / kRecords, 0, 'f', 1);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool shown = argc > 1 && QByteArray(argv[1]) == "--window";
    if (!shown)
        preferOffscreen();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (shown)
        return benchShownHistory(argc > 2 ? qMax(1, app.arguments().at(2).toInt()) : 5, out);
    prepareEngine();

    const int lines = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 5000;
    benchAppend(lines, out);
    benchHistory(out);
    return 0;
}
