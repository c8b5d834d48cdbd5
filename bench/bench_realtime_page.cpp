// One live refresh of the real-time page (reply decoded, page redrawn, the
// three curve windows handed their curves, everything painted) with a
// thousand up to a full day of points held per curve.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>
#include <cmath>

#include "bench/benchsetup.h"
#include "monitor/curvebuffers.h"
#include "monitor/customChart.h"
#include "monitor/window_basicinfo.h"
#include "protocol/bms_records.h"
#include "protocol/record_decoder.h"
#include "tests/support/liverecordbuilder.h"
#include "tools/bmssim/simdevice.h"

namespace {

const int kRefreshes = 30;

// A page whose curve clock runs one second per refresh.
class SteppedPage : public Window_BasicInfo
{
public:
    qint64 nowMs = 0;

protected:
    qint64 curveElapsedMs() const override { return nowMs; }
};

// The simulator's 16-cell reply, decoded, with the curve values moving so the
// curves are not flat lines.
void decodeReply(const QByteArray &reply, int t)
{
    decodeBasicInfo(bmsInfo, reinterpret_cast<const uint8_t *>(reply.constData()), reply.size());
    bmsInfo.packVol = uint16_t(5300 + 50 * std::sin(t / 300.0) + t % 7);
    LiveRecordBuilder::setWords(bmsInfo.packCur, uint32_t(300000 + 2000 * std::sin(t / 500.0)));
    bmsInfo.volMax = uint16_t(3350 + 20 * std::sin(t / 200.0) + t % 3);
    bmsInfo.volMin = uint16_t(3290 + 15 * std::cos(t / 250.0) - t % 2);
    bmsInfo.tempMax = uint16_t(810 + 20 * std::sin(t / 900.0));
    bmsInfo.tempMin = uint16_t(745 + t % 5);
}

double refreshMs(int held)
{
    const QByteArray reply = SimDevice::realTimeBlock(1);
    SteppedPage page;
    QList<CustomChart *> charts = {page.curveWindow(Window_BasicInfo::VolCur),
                                   page.curveWindow(Window_BasicInfo::CellVol),
                                   page.curveWindow(Window_BasicInfo::Temp)};
    // History first, with the windows closed, at one point a second.
    for (int t = 0; t < held - 1; ++t) {
        page.nowMs = qint64(t) * 1000;
        decodeReply(reply, t);
        page.setBmsBasicData();
    }
    page.resize(1600, 1000);
    page.show();
    for (CustomChart *chart : charts) {
        chart->show();
        chart->setIsShow(true);
        chart->findChild<QPushButton *>("btnStart")->click();
    }

    auto refresh = [&](int t) {
        page.nowMs = qint64(t) * 1000;
        decodeReply(reply, t);
        page.setBmsBasicData();
        QCoreApplication::processEvents();
        page.grab();
        for (CustomChart *chart : charts)
            chart->grab();
    };
    refresh(held - 1);  // the first paint lays the windows out
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRefreshes; ++i)
        refresh(held + i);
    const double ms = timer.nsecsElapsed() / 1e6 / kRefreshes;
    for (CustomChart *chart : charts)
        chart->close();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out << "Live refresh of the real-time page with its three curve windows shown\n"
        << "(decode, redraw, hand-over, paint), mean of " << kRefreshes << " refreshes:\n";
    const int held[] = {1000, 10000, CurveBuffers::kMaxPoints};
    double ms[3] = {};
    for (int i = 0; i < 3; ++i) {
        ms[i] = refreshMs(held[i]);
        out << QString("  %1 points per curve: %2 ms\n").arg(held[i], 6).arg(ms[i], 0, 'f', 2);
        out.flush();
    }
    out << QString("Ratio full day / 1,000 points: %1 (goal: at most 3)\n").arg(ms[2] / ms[0], 0, 'f', 2);
    return 0;
}
