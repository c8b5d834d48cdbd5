// Self-update figures against a loopback server that streams without a
// length and without end, as fast as the tool takes the bytes:
//  - the update check: the time until its answer is refused as too large,
//    and the growth of the resident memory meanwhile;
//  - the download of a program file: the time until it is refused at the
//    256 MiB bound, the bytes the server got rid of beyond the bound, and the
//    growth of the resident memory meanwhile.
// Each figure beside its bound. Runs offscreen unless a platform is given.
//
//   bench_selfupdate [runs]      (default: 3)
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "tests/support/httpserver.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/processstats.h"
#include "tests/support/residentpeak.h"
#include "upgrade/b_upgradeapp.h"
#include "upgrade/downloadtool.h"
#include "upgrade/updatetransfer.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// Resident growth allowed while the endless stream runs, in MiB.
constexpr double kGrowthBound = 32;
// Bytes the server may hand over beyond the bound: what the reply's buffer
// and the sockets hold, in MiB.
constexpr double kBeyondBound = 8;
constexpr double kCheckSecondsBound = 1;
constexpr double kDownloadSecondsBound = 10;

struct Figures {
    double seconds;
    double grownMiB;
    double streamedMiB;
    QString said;
};

Figures run(bool download)
{
    HttpServer server;
    HttpServer::Answer endless;
    endless.stream = -1;
    const QString name = "KYZ-TQ-NV-V9.0.0.exe";
    const QJsonObject latest{{b_UpgradeApp::linkMember, server.base() + "/files/" + name}};
    HttpServer::Answer answer;
    answer.body = QJsonDocument(latest).toJson();
    server.answers["/latestApp.txt"] = download ? answer : endless;
    server.answers["/files/" + name] = endless;
    // The user presses Enter on every box: "立即下载" on the offer.
    MessageBoxAnswerer enter;
    enter.whileOpen = [](QMessageBox *box) {
        if (QPushButton *button = box->defaultButton())
            button->click();
    };
    const long before = residentKiB();
    ResidentPeak peak;
    QElapsedTimer clock;
    clock.start();
    appClass.chkNewestApp(server.base(), "/latestApp.txt", 1);
    while (DownloadTool::running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const long grown = peak.stop() - before;
    return {seconds, grown / 1024.0, server.streamed / kMiB, enter.boxes.isEmpty() ? QString() : enter.boxes.last().text};
}

void report(QTextStream &out, const char *what, const QVector<Figures> &runs, double secondsBound, double boundMiB)
{
    QVector<double> seconds, grown, beyond;
    for (const Figures &f : runs) {
        seconds << f.seconds;
        grown << f.grownMiB;
        beyond << f.streamedMiB - boundMiB;
    }
    out << what << " (" << runs.size() << " runs, medians), refused with \""
        << QString(runs.last().said).replace('\n', " / ") << "\"\n";
    out << QString("  time to the refusal      %1 s   (bound %2 s)\n").arg(median(seconds), 0, 'f', 3).arg(secondsBound);
    out << QString("  resident memory growth   %1 MiB (bound %2 MiB)\n").arg(median(grown), 0, 'f', 1).arg(kGrowthBound);
    out << QString("  sent beyond the bound    %1 MiB (bound %2 MiB)\n").arg(median(beyond), 0, 'f', 2).arg(kBeyondBound);
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules("default.debug=false");
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QVector<Figures> checks, downloads;
    for (int i = 0; i < runs; ++i) {
        checks << run(false);
        downloads << run(true);
    }
    QTextStream out(stdout);
    out << "self-update against a server streaming without length and without end (read buffer "
        << UpdateTransfer::kReadBufferBytes / 1024 << " KiB)\n";
    report(out, "update check (answer bound 64 KB)", checks, kCheckSecondsBound, b_UpgradeApp::kMaxAnswerBytes / kMiB);
    report(out, "download (bound 256 MiB)", downloads, kDownloadSecondsBound, DownloadTool::kMaxProgramBytes / kMiB);
    return 0;
}
