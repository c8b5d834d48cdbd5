// One slave poll of the parallel test page over 16 slaves at 115200 baud,
// against a simulator that sends at the line rate, with the page showing,
// tabulating and recording every reply. Prints the time of a full pass beside
// the wire time of its 16 requests and replies, and what the page spends on
// the replies afterwards.
//
//   bench_slave_poll [passes]      (default 5)
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "parallel/paralleldatafile.h"
#include "parallel/polldatatable.h"
#include "parallel/window_polltest.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"

namespace {

constexpr int kBaud = 115200;
constexpr int kSlaves = 16;
constexpr int kRequestBytes = 10;
constexpr int kFrameBytes = 10;  // header and CRC around a reply's data

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    prepareEngine();
    const int passes = argc > 1 ? qMax(1, QString(argv[1]).toInt()) : 5;
    QTextStream out(stdout);

    EngineFixture bus;
    if (!bus.started()) {
        out << "no pseudo-terminal available\n";
        return 1;
    }
    BmsSimulator &sim = bus.sim;
    Task_Bms *engine = bus.engine();
    QList<int> slaves;
    for (int a = 2; a <= kSlaves + 1; ++a)
        slaves << a;
    SimDevice::installParallel(sim, 1, slaves);
    sim.setPacingBaud(kBaud);

    QTemporaryDir dir;
    savePollPath = dir.path() + "/dataPoll";
    g_config.f_savePoll = 1;
    buildPollFile();

    bus.run([&] { engine->serial()->setPortSettings(sim.portName(), QString::number(kBaud)); });

    Window_PollTest page;
    page.resize(1400, 900);
    page.show();
    page.findChild<QCheckBox *>("chkPoll")->setChecked(true);
    QObject::connect(engine, &Task_Bms::sig_refUi_0x45, &page, &Window_PollTest::setSlaveInfo);
    QObject::connect(engine, &Task_Bms::sig_getSubDataRight, &page, &Window_PollTest::setPollTabData);

    uint64_t mask = 0;
    for (int a : slaves)
        mask |= uint64_t(1) << a;
    g_config.pollMask = mask;
    g_config.f_pollRQSlave = 1;

    const double wire = kSlaves * wireMs(kRequestBytes + SimDevice::slaveReply(2).size() + kFrameBytes, kBaud);
    double passSum = 0, pageSum = 0;
    for (int p = 0; p < passes; ++p) {
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(engine, [engine] { engine->task_pollRQSlaveData(); },
                                  Qt::BlockingQueuedConnection);
        passSum += clock.nsecsElapsed() / 1e6;
        clock.restart();
        QCoreApplication::processEvents();
        pageSum += clock.nsecsElapsed() / 1e6;
    }

    out << "Slave poll of " << kSlaves << " slaves at " << kBaud << " baud, " << passes << " passes\n";
    out << "  full pass, measured       " << QString::number(passSum / passes, 'f', 1) << " ms\n";
    out << "  wire time of the pass     " << QString::number(wire, 'f', 1) << " ms (ratio "
        << QString::number(passSum / passes / wire, 'f', 2) << ")\n";
    out << "  page: 16 replies shown, tabulated and recorded  " << QString::number(pageSum / passes, 'f', 1)
        << " ms\n";
    out << "  table rows " << page.pollTable()->rowCount() << "\n";
    out.flush();
    return 0;
}
