// A data poll over several simulated units whose values differ, with the live
// page wired to the engine as the main window wires it: every table row, every
// recording line and every refresh pairs an address with its own unit's values,
// however late the GUI thread gets to them.
#include <QCheckBox>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include "core/global_function.h"
#include "core/globalconfig.h"
#include "monitor/realdatafile.h"
#include "monitor/realdatatable.h"
#include "monitor/window_basicinfo.h"
#include "protocol/bms_records.h"
#include "protocol/record_decoder.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tools/bmssim/simdevice.h"

namespace {

const int kUnits[] = {3, 7, 12, 40};

// The record a unit's real-time block decodes into.
BmsBasicInfo unitRecord(int address)
{
    const QByteArray block = SimDevice::realTimeBlock(address);
    BmsBasicInfo info{};
    decodeBasicInfo(info, reinterpret_cast<const uint8_t *>(block.constData()), block.size());
    return info;
}

// Cells of a row from the replying address on (the row number and time differ).
QStringList fromAddress(const QStringList &cells)
{
    return cells.mid(2);
}

} // namespace

class TestPollRecords : public QObject
{
    Q_OBJECT
private slots:
    void rowsAndLinesKeepTheirUnit();
    void replyThatFilledNothingAddsNothing();
};

void TestPollRecords::rowsAndLinesKeepTheirUnit()
{
    EngineFixture f;
    QVERIFY(f.started());
    QTemporaryDir dir;
    saveRealFile = dir.path() + "/recording.csv";
    g_config.f_saveReal = 1;
    uint64_t mask = 0;
    for (int address : kUnits) {
        SimDevice::install(f.sim, address);
        mask |= uint64_t(1) << address;
    }
    g_config.pollMask = mask;
    g_config.f_pollData = 1;

    Window_BasicInfo page;
    page.findChild<QCheckBox *>("chkReal")->setChecked(true);
    QStringList refreshed;  // the unit's serial number at each refresh
    QObject::connect(f.engine(), &Task_Bms::sig_setBmsBasicInfo, &page, [&refreshed, &page] {
        page.setBmsBasicData();
        refreshed << QString::fromLatin1(reinterpret_cast<const char *>(bmsInfo.snCode));
    });
    QObject::connect(f.engine(), &Task_Bms::sig_addRealTab, &page, &Window_BasicInfo::slot_addRealTab);

    // The GUI thread takes nothing while the pass runs: the worker has long
    // decoded the last unit when the first row is made.
    f.run([&f] { f.engine()->task_pollData(); });

    const int units = int(sizeof(kUnits) / sizeof(kUnits[0]));
    auto *view = page.findChild<QTableView *>("tabRealData");
    auto *table = qobject_cast<RealDataTable *>(view->model());
    QVERIFY(table);
    QCOMPARE(table->rowCount(), units);
    QFile file(saveRealFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QTextCodec::codecForLocale()->toUnicode(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), units);
    QCOMPARE(refreshed.size(), units);

    for (int i = 0; i < units; ++i) {
        const int index = kUnits[i] - 1;
        const BmsBasicInfo expected = unitRecord(kUnits[i]);
        RealDataTable reference;
        reference.addRow(expected, index);
        // Newest on top.
        QCOMPARE(fromAddress(table->rowCells(units - 1 - i)), fromAddress(reference.rowCells(0)));
        const QString line = RealDataFile::line(expected, index, QDateTime::currentDateTime());
        QCOMPARE(lines.at(i).section(',', 1), line.section(',', 1).chopped(1));
        QCOMPARE(refreshed.at(i), QString::fromLatin1(reinterpret_cast<const char *>(expected.snCode)));
    }
    g_config.f_saveReal = 0;
}

// A real-time reply without data (unlike the request, it names no end) is no
// answer: with one on every try the unit counts as not answering, and nothing
// comes of them.
void TestPollRecords::replyThatFilledNothingAddsNothing()
{
    EngineFixture f;
    QVERIFY(f.started());
    f.shortenRequestPlan();
    SimDevice::install(f.sim, 1);
    for (int i = 0; i < kRequestPlan.tries; ++i)
        f.sim.injectRawReply(BmsSimulator::frame(0, ORDER_READ, 0x1000, 0x1000, QByteArray()));
    bmsInfo.packVol = 4321;
    f.run([&f] { f.engine()->task_getBasicData(); });

    QCOMPARE(f.events(), QStringList{"sig_setBmsLinkStatus(1,false)"});
    QCOMPARE(bmsInfo.packVol, uint16_t(4321));
}

QTEST_MAIN(TestPollRecords)
#include "tst_pollrecords.moc"
