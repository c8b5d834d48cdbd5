// A day of live reads (86,400) against the simulator, accelerated: the main
// window with the real-time page shown, the real-data table recording and the
// three curve windows fed, one read after the other. Prints the resident
// memory the reads add after the first thousand against what the table and
// the curves deliberately hold, the CPU time of one read, and the CPU the
// window costs idle with the port closed.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "monitor/curvebuffers.h"
#include "monitor/customChart.h"
#include "monitor/realdatafile.h"
#include "monitor/realdatatable.h"
#include "monitor/window_basicinfo.h"
#include "protocol/bms_records.h"
#include "protocol/task_bms.h"
#include "tests/support/processstats.h"
#include "widgets/scanstyle.h"

namespace {

// Memory and CPU are counted from this read on, once the windows are laid
// out and the buffers past their first growth.
const int kWarmUp = 1000;
// Progress lines, every this many reads.
const int kStep = 10000;

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Bytes the table rows, the curve buffers, the curve windows' copies of them
// and the console's log (bounded to its last lines) hold now. The log fills
// within the first thousand reads at one a second; accelerated, the replies
// of one flush interval share a line and it fills later.
double heldBytes(const RealDataTable &table, Window_BasicInfo *page, const QTextEdit *console)
{
    double bytes = double(table.rowCount()) * sizeof(LiveRecordRow);
    for (const QVector<QPointF> &curve : page->curves().data())
        bytes += double(curve.capacity()) * sizeof(QPointF);
    for (const CustomChart *chart : {page->chartVolCur, page->chartCellVol, page->chartTemp})
        bytes += double(chart->heldPointBytes());
    bytes += double(console->document()->characterCount()) * sizeof(QChar);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qRegisterMetaType<unsigned char>("uint8_t");
    QLoggingCategory::setFilterRules("default.debug=false");  // only the figures
    QTextStream out(stdout);
    const int reads = argc > 1 ? QByteArray(argv[1]).toInt() : 86400;

    QTemporaryDir work;
    QDir::setCurrent(work.path());
    QProcess simulator;
    simulator.start(BMS_SIMULATOR, {"--units", "1"});
    if (!simulator.waitForReadyRead(10000)) {
        out << "the simulator did not start\n";
        return 1;
    }
    const QString port = QString::fromLocal8Bit(simulator.readLine()).trimmed();

    dataInit();
    g_config.f_saveReal = 1;
    buildRealFile();
    Window_Main window;
    myScan = new ScanStyle(&window);
    myScan->hide();
    window.resize(1536, 864);
    window.show();
    auto *page = window.findChild<Window_BasicInfo *>();
    page->findChild<QCheckBox *>("chkReal")->setChecked(true);
    for (CustomChart *chart : {page->chartVolCur, page->chartCellVol, page->chartTemp}) {
        chart->show();
        chart->setIsShow(true);
    }
    window.findChild<QComboBox *>("comPort")->setEditText(port);
    window.findChild<QComboBox *>("comBaud")->setCurrentText("115200");
    window.findChild<QPushButton *>("btnOpen")->click();
    while (g_config.f_comOpen != 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    int replies = 0;
    QObject::connect(window.engine(), &Task_Bms::sig_addRealTab, [&replies] { ++replies; });
    const RealDataTable &table = *page->findChild<RealDataTable *>();
    const QTextEdit *console = window.findChild<QTextEdit *>("editDebugInfo");
    long rssAt1000 = 0;
    long fileAt1000 = 0;
    long heapAt1000 = 0;
    double heldAt1000 = 0;
    double cpuAt1000 = 0;
    QElapsedTimer wall;
    wall.start();
    double cpuAtStep = cpuSeconds();
    for (int i = 1; i <= reads; ++i) {
        const int before = replies;
        while (g_config.linkState.load() != LINK_IDLE)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        emit window.sig_getBasicData();
        while (replies == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        if (i == kWarmUp) {
            rssAt1000 = residentKiB();
            fileAt1000 = residentFileKiB();
            heapAt1000 = heapInUseKiB();
            heldAt1000 = heldBytes(table, page, console);
            cpuAt1000 = cpuSeconds();
        }
        if (i % kStep == 0) {
            // CPU per read in this stretch: the points held grow over the day.
            const double cpu = cpuSeconds();
            out << QString("  %1 reads, %2 MB resident, %3 MB held, %4 ms CPU per read, %5 s\n")
                       .arg(i)
                       .arg(residentKiB() / 1024.0, 0, 'f', 1)
                       .arg(heldBytes(table, page, console) / 1048576, 0, 'f', 1)
                       .arg((cpu - cpuAtStep) * 1000 / kStep, 0, 'f', 2)
                       .arg(wall.elapsed() / 1000);
            out.flush();
            cpuAtStep = cpu;
        }
    }
    const double cpuPerRead = reads > kWarmUp ? (cpuSeconds() - cpuAt1000) / (reads - kWarmUp) : 0;
    const double grownBytes = (residentKiB() - rssAt1000) * 1024.0;
    const double fileGrowth = (residentFileKiB() - fileAt1000) * 1024.0;
    const double heapGrowth = (heapInUseKiB() - heapAt1000) * 1024.0;
    const double heldGrowth = heldBytes(table, page, console) - heldAt1000;

    window.findChild<QPushButton *>("btnOpen")->click();
    runEvents(2000);
    const double idleFrom = cpuSeconds();
    const int idleMs = 20000;
    runEvents(idleMs);
    const double idleShare = (cpuSeconds() - idleFrom) / (idleMs / 1000.0);

    out << QString("A day of live reads: %1 reads, page shown, table recording, curves fed\n").arg(reads);
    out << QString("  resident memory, end minus at 1,000 reads: %1 MB (bound: held growth %2 MB + 10 % = %3 MB)\n")
               .arg(grownBytes / 1048576, 0, 'f', 2)
               .arg(heldGrowth / 1048576, 0, 'f', 2)
               .arg(heldGrowth * 1.1 / 1048576, 0, 'f', 2);
    out << QString("  of it mapped from files (code and font pages first used): %1 MB; heap in use grew %2 MB\n")
               .arg(fileGrowth / 1048576, 0, 'f', 2)
               .arg(heapGrowth / 1048576, 0, 'f', 2);
    out << QString("  CPU per live read: %1 ms; at one read a second %2 % of a core with the idle cost "
                   "(bound 1 %)\n")
               .arg(cpuPerRead * 1000, 0, 'f', 2)
               .arg((cpuPerRead + idleShare) * 100, 0, 'f', 2);
    out << QString("  idle, page shown, port closed: %1 % of a core (bound 0.2 %)\n").arg(idleShare * 100, 0, 'f', 3);
    simulator.kill();
    simulator.waitForFinished();
    return 0;
}
