// Replies of a simulated unit decoded into the device records by the engine
// running in its own thread: record values, refresh signals and their order,
// success texts and the loaded-parameter mask.
#include <QtTest>
#include <cstring>
#include <memory>

#include "core/bytes.h"
#include "core/globalconfig.h"
#include "protocol/bms_records.h"
#include "protocol/record_decoder.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tools/bmssim/blockwriter.h"
#include "tools/bmssim/simdevice.h"

namespace {

using Request = void (Task_Bms::*)();

// The event that precedes the refresh signals of a successful read from unit 1.
const QString kLinkOk = "sig_setBmsLinkStatus(1,true)";

// Block data whose word i is 0x0101 * (i + 1), so every word is told apart.
QByteArray numberedWords(int count)
{
    // Up to the 255th word both bytes are alike, 0x0101, 0x0202 and so on, so these blocks show
    // that a word landed in the right place but not its byte order. Longer blocks wrap at 16 bits:
    // word 542 is 139294 - 131072 = 0x201E. The words still differ, because 0x0101 is odd.
    BlockWriter w;
    for (int i = 0; i < count; ++i)
        w.word(0x0101 * (i + 1));
    return w.result();
}

// Reads the record as plain 16-bit words in host order. memcpy avoids an unaligned or wrongly
// typed access. The index counts words, and the caller must keep it inside the record.
uint16_t recordWord(const void *record, int index)
{
    uint16_t w;
    std::memcpy(&w, static_cast<const uint8_t *>(record) + 2 * index, 2);
    return w;
}

// The real-time block: the 34 head words (cellNum taken from `cells`), then the
// cells actually sent, the sensor count, the sensors, balance bits, version,
// serial number and `tailWords` of the tail.
QByteArray liveBlock(int cells, int sensors, int tailWords, QVector<int> head = {})
{
    // resize() adds zeros, so a caller may give no head at all or only the words it cares about.
    head.resize(kBasicHeadWords);
    // Overwrites what the caller put there: the last head word is the cell count, which the
    // decoder needs to find the fields behind the cells.
    head[kBasicHeadWords - 1] = cells;
    BlockWriter w;
    for (int v : head)
        w.word(v);
    // At most 24 cells are sent, yet the count word keeps the full number. A block made for 30
    // cells says 30 and carries 24, and the decoder has to cope with that.
    for (int i = 0; i < qMin(cells, 24); ++i)
        w.word(3000 + i);
    w.word(sensors);
    // The same for the sensors, with a limit of 8.
    for (int i = 0; i < qMin(sensors, 8); ++i)
        w.word(700 + i);
    // With 16 cells and 4 sensors the parts add up to 68 + 32 + 2 + 8 + 4 + 2 + 30 = 146 bytes, so
    // the tail starts at byte 146. With other counts it moves.
    w.dword(0x00010002).word(0x0116).text("SN-LIVE-0001", 30);
    // The tail values are all different, so a word stored in its neighbour's field is noticed.
    // realTime() keeps the same list for its comparison.
    const int tail[8] = {2, 0x0006, 0xA55A, 9, 11, 0x0100, 0x0200, 0x8000};
    for (int i = 0; i < tailWords; ++i)
        w.word(tail[i]);
    return w.result();
}

// A slave reply of 80 bytes: the cells fill bytes 0 to 33, three words reach to 39, the current
// follows at 40, the highest temperature at 44 and the capacity at 48. scales() overwrites these
// three by offset, so a change of the layout here has to be carried over there.
QByteArray slaveBlock()
{
    BlockWriter w;
    w.word(16);
    for (int i = 0; i < 16; ++i)
        w.word(3300 + i);
    // The current is a signed 32-bit value in two's complement; -1250 stands for -12.5 A.
    w.words({3315, 3300, 5300}).dword(uint32_t(-1250));
    w.words({2981, 2961, 10000, 50000, 120, 86, 99, 0x0001, 0x0002, 0x0003, 0x0004});
    // The bar code takes bytes 66 to 78 and the version byte 79. Cutting the reply to 79 bytes
    // drops the version, cutting it to 78 also drops the last character of the bar code.
    w.text("SLAVE-BAR-CD1", 13).bytes(QByteArray(1, char(22)));
    return w.result();
}

// A history record packs its fields as single bytes and little-endian words, unlike the other
// blocks: e4 0c is 0x0CE4 = 3300, and 00 00 01 00 is 65536. The fixed part is 48 bytes long and
// ends with the cell count, 0x10 = 16.
QByteArray historyBlock()
{
    QByteArray r = QByteArray::fromHex(
        "01 05 18 05 07 09 03 05 21 e4 0c 96 00 c8 14 12 7a 56 63 23 02"
        "01 02 03 04 00 00 00 02 10 27 20 4e ca 21 ee 02 f8 02 10 27 00 00 00 00 01 00 10");
    // The voltages run from 0x0CE4 to 0x0CF3. The low byte goes from 0xE4 to 0xF3 without a carry,
    // so the high byte can stay 0x0C.
    for (int i = 0; i < 16; ++i)
        r.append(char(0xE4 + i)).append(char(0x0C));
    // Four sensors are counted but eight bytes follow, the last four being unused. The first
    // temperature byte is at index 81, which scales() relies on.
    r.append(char(4)).append(QByteArray::fromHex("00 4b 64 ff 00 00 00 00"));
    return r;
}

} // namespace

// Most tests load a block into the simulated unit, let the engine read it and compare the global
// record, the exact event list and, where it matters, the loaded-parameter mask. The link, the
// checks on length and the decoder are thus tested together; dispatchByStart() alone goes round
// the link.
class TestReplyDecoding : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void wordBlocks_data();
    void wordBlocks();
    void protectionFieldOrder();
    void clockBlock();
    void packBlock();
    void moduleBlock();
    void versionBlock();
    void historyRecord();
    void dvDpRegisters_data();
    void dvDpRegisters();
    void realTime_data();
    void realTime();
    void realTimeIndex_data();
    void realTimeIndex();
    void scales_data();
    void scales();
    void dispatchByStart_data();
    void dispatchByStart();
    void slaveReply_data();
    void slaveReply();
    void masterReply_data();
    void masterReply();
    void shortReplyIsNoRead_data();
    void shortReplyIsNoRead();
    void shortReplyAskedAgain();

private:
    // Runs a read that takes no argument in the engine's thread. Reads with a register or a record
    // number do not fit this pointer type and call f->run() themselves.
    void read(Request request) { f->run([this, request] { (f->engine()->*request)(); }); }

    // Rebuilt for each data row, so the events and received frames counted in a row are its own.
    std::unique_ptr<EngineFixture> f;
};

// Adds a bare unit at address 1. Tests that need one with complete contents install SimDevice on
// top of it.
void TestReplyDecoding::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    f->sim.addUnit(1);
}

void TestReplyDecoding::cleanup()
{
    f.reset();
}

// The replies are longer than the records: 256 bytes are 128 words for 104 fields, 80 bytes are 40
// for 32, and 16 bytes are 8 for 6. The surplus words must be ignored. The masks show that
// protection and capacity have a bit of their own, while debug sets none.
void TestReplyDecoding::wordBlocks_data()
{
    QTest::addColumn<int>("block");   // start register of the block
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("mask");

    QTest::newRow("protection, 256 bytes fill the 104 words")
        << 0x1800 << 256
        << QStringList{kLinkOk, "sig_setBmsProArgData()", "sig_showInfomation(读取保护参数成功)"} << 0x01;
    QTest::newRow("capacity, 80 bytes fill the 32 words")
        << 0x2000 << 80 << QStringList{kLinkOk, "sig_setBmsAdjData()", "sig_showInfomation(读取校准信息成功)"}
        << 0x04;
    QTest::newRow("debug, 16 bytes fill the 6 words")
        << 0x2900 << 16 << QStringList{kLinkOk, "sig_setBmsDebugData()", "sig_showInfomation(读取调试信息成功)"}
        << 0x00;
}

void TestReplyDecoding::wordBlocks()
{
    QFETCH(int, block);
    QFETCH(int, replyLength);
    QFETCH(QStringList, events);
    QFETCH(int, mask);

    // Ties a block to the request that reads it, the global record it fills and the number of
    // words that record takes.
    struct Target {
        Request request;
        void *record;
        int words;
    };
    const QMap<int, Target> targets = {
        {0x1800, {&Task_Bms::task_getBmsProArgData, &bmsProInfo, 104}},
        {0x2000, {&Task_Bms::task_getBmsAdjData, &adjInfo, 32}},
        {0x2900, {&Task_Bms::task_getBmsDebugData, &debugInfo, 6}},
    };
    // Looked up by start register, so a new row in the data table needs an entry in this map. For
    // an unknown key value() gives an empty target with a null request.
    const Target t = targets.value(block);
    f->sim.setRegisters(1, block, numberedWords(replyLength / 2));
    read(t.request);

    QCOMPARE(f->events(), events);
    // Checks each field by position; that the positions carry the right names is left to
    // protectionFieldOrder().
    for (int i = 0; i < t.words; ++i)
        QCOMPARE(recordWord(t.record, i), uint16_t(0x0101 * (i + 1)));
    // The exact value is compared, so a bit set for some other block fails the test as well.
    QCOMPARE(int(g_config.loadedArgMask), mask);
    // Neighbouring records stay as they were.
    QCOMPARE(packInfo.packType, uint16_t(0));
    QCOMPARE(dvInfo.value, uint16_t(0));
}

// Pins field names to registers. wordBlocks() would still pass if two members of the record
// changed places, and the wrong limits would then be shown and written.
void TestReplyDecoding::protectionFieldOrder()
{
    f->sim.setRegisters(1, 0x1800, numberedWords(104));
    read(&Task_Bms::task_getBmsProArgData);
    // Gives the numbered word a register holds. For 0x183C that is (0x3C / 2) + 1 = 31, thus
    // 0x1F1F.
    const auto word = [](int register_) { return uint16_t(0x0101 * ((register_ - 0x1800) / 2 + 1)); };
    QCOMPARE(bmsProInfo.cellOV_alarmValue, word(0x1800));
    QCOMPARE(bmsProInfo.chgOC_lockNum, word(0x183C));
    QCOMPARE(bmsProInfo.chgOC2_protectValue, word(0x183E));
    QCOMPARE(bmsProInfo.dsgOC1_alarmValue, word(0x1844));
    QCOMPARE(bmsProInfo.chgOT_alarmValue, word(0x1858));
    QCOMPARE(bmsProInfo.airUT_alarmValue, word(0x18A0));
    QCOMPARE(bmsProInfo.volDiff_alarmValue, word(0x18B8));
    QCOMPARE(bmsProInfo.socLow_protectDelay, word(0x18CE));

    f->sim.setRegisters(1, 0x2000, numberedWords(40));
    read(&Task_Bms::task_getBmsAdjData);
    // The ninth word, which is register 0x2010. The twelfth and the thirty-second below are the
    // registers 0x2016 and 0x203E.
    QCOMPARE(adjInfo.allChg_H, uint16_t(0x0909));
    QCOMPARE(adjInfo.allDsg_L, uint16_t(0x0C0C));
    QCOMPARE(adjInfo.functionCfg, uint16_t(0x2020));
    // The mask collects bits over several reads: 0x01 from protection and 0x04 from capacity. A
    // read must not clear what an earlier one has set.
    QCOMPARE(int(g_config.loadedArgMask), 0x05);
}

// The clock is set in the unit and read back as six plain words, with the full year. A history
// record by contrast carries two digits, 24.
void TestReplyDecoding::clockBlock()
{
    f->sim.setClock(1, QDateTime(QDate(2024, 5, 7), QTime(9, 3, 5)));
    read(&Task_Bms::task_getBmsTimeData);
    QCOMPARE(f->events(), (QStringList{kLinkOk, "sig_setBmsTimeData()", "sig_showInfomation(读取时间信息成功)"}));
    QCOMPARE(timeInfo.year, uint16_t(2024));
    QCOMPARE(timeInfo.month, uint16_t(5));
    QCOMPARE(timeInfo.day, uint16_t(7));
    QCOMPARE(timeInfo.hour, uint16_t(9));
    QCOMPARE(timeInfo.minute, uint16_t(3));
    QVERIFY(timeInfo.sec == 5 || timeInfo.sec == 6);  // the unit's clock runs
    // The clock is no parameter block, so reading it does not count as loaded parameters.
    QCOMPARE(int(g_config.loadedArgMask), 0);
}

// The block mixes words with text fields of 30 bytes, so one field of a wrong length would shift
// the ones behind it. Fields are checked before, between and after the texts to catch that.
void TestReplyDecoding::packBlock()
{
    BlockWriter w;
    w.words({1, 2, 3400, 30, 550, 650, 5760, 2000}).text("BMS-0001", 30).words({2024, 5, 7});
    w.text("PACK-0002", 30).words({2023, 12, 31}).text("BT-NAME", 30);
    w.words({3, 3000, 30, 1, 5, 2, 3, 20, 2880, 7});
    // Guards the test data itself: 16 + 30 + 6 + 30 + 6 + 30 + 20 = 138. If a text were not padded
    // to its full width, the comparisons below would mislead.
    QCOMPARE(w.result().size(), 138);
    // The unit answers a pack read with 160 bytes; the 22 behind the last field are padding that
    // the decoder has to skip.
    f->sim.setRegisters(1, 0x1C00, w.padded(160));
    read(&Task_Bms::task_getBmsPackArgData);

    QCOMPARE(f->events(),
             (QStringList{kLinkOk, "sig_setBmsPackArgData()", "sig_showInfomation(读取PACK参数成功)"}));
    QCOMPARE(int(g_config.loadedArgMask), 0x02);
    QCOMPARE(packInfo.packType, uint16_t(1));
    QCOMPARE(packInfo.fullAdjCur, uint16_t(2000));
    // Read up to the first zero byte, which works because the text is shorter than its field.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(packInfo.bmsCode)), QByteArray("BMS-0001"));
    QCOMPARE(packInfo.bmsYear, uint16_t(2024));
    QCOMPARE(packInfo.bmsDay, uint16_t(7));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(packInfo.snCode)), QByteArray("PACK-0002"));
    QCOMPARE(packInfo.packMonth, uint16_t(12));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(packInfo.manuCode)), QByteArray("BT-NAME"));
    QCOMPARE(packInfo.dealType, uint16_t(3));
    QCOMPARE(packInfo.deal485Type, uint16_t(5));
    QCOMPARE(packInfo.staticSleepDelay, uint16_t(2880));
    QCOMPARE(packInfo.bmsSoftAdd, uint16_t(7));
}

// Each wire byte equals its offset, so an expected value tells where it came from. Addresses,
// passwords and the port are stored back to front: bytes 00 to 05 become 05 04 03 02 01 00 in
// wifi. Numbers are read high byte first: bytes 0x42 and 0x43 give 0x4243.
void TestReplyDecoding::moduleBlock()
{
    QByteArray wire;
    for (int i = 0; i < 80; ++i)
        wire.append(char(i));
    f->sim.setRegisters(1, 0x2400, wire);
    read(&Task_Bms::task_getBmsModuleData);

    QCOMPARE(f->events(),
             (QStringList{kLinkOk, "sig_setBmsModuleData()", "sig_showInfomation(读取模块信息成功)"}));
    const auto bytes = [](const uint8_t *p, int n) { return QByteArray(reinterpret_cast<const char *>(p), n); };
    QCOMPARE(bytes(moduleInfo.wifi, 6), QByteArray::fromHex("050403020100"));
    QCOMPARE(bytes(moduleInfo.mac, 6), QByteArray::fromHex("0b0a09080706"));
    QCOMPARE(bytes(moduleInfo.server, 4), QByteArray::fromHex("0f0e0d0c"));
    // The port belongs to the reversed byte fields, not to the numbers: offsets 0x10 and 0x11 are
    // stored as 11 10.
    QCOMPARE(bytes(moduleInfo.serverPort, 2), QByteArray::fromHex("1110"));
    QCOMPARE(bytes(moduleInfo.gateway, 4), QByteArray::fromHex("1d1c1b1a"));
    QCOMPARE(bytes(moduleInfo.snmp, 4), QByteArray::fromHex("33323130"));
    QCOMPARE(bytes(moduleInfo.netMac, 6), QByteArray::fromHex("393837363534"));
    // The two single bytes are swapped as a pair as well: wlfd comes from offset 59 and txfd from
    // 58.
    QCOMPARE(moduleInfo.wlfd, uint8_t(59));
    QCOMPARE(moduleInfo.txfd, uint8_t(58));
    QCOMPARE(bytes(moduleInfo.gyroPassword, 6), QByteArray::fromHex("41403f3e3d3c"));
    QCOMPARE(moduleInfo.wlfdDelay, uint16_t(0x4243));
    QCOMPARE(moduleInfo.gyroX, int16_t(0x4647));
    QCOMPARE(moduleInfo.degree, int16_t(0x4C4D));
}

// Six words and two names of 16 bytes make 44 bytes, padded to the 48 of the reply. dealVer is the
// sixth word, at 0x281A; its low byte becomes the version byte of later device commands.
void TestReplyDecoding::versionBlock()
{
    BlockWriter w;
    w.words({0x0102, 3, 1, 22, 35, 0x0123}).text("HW-BMS-16S", 16).text("ESS-48V-PROJECT!", 16);
    f->sim.setRegisters(1, 0x2810, w.padded(48));
    read(&Task_Bms::task_getBmsVersionData);

    QCOMPARE(f->events(),
             (QStringList{kLinkOk, "sig_setBmsVersionData()", "sig_showInfomation(读取版本信息成功)"}));
    QCOMPARE(verInfo.bootVer, uint16_t(0x0102));
    QCOMPARE(verInfo.dealVer, uint16_t(0x0123));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(verInfo.hardName)), QByteArray("HW-BMS-16S"));
    // A 16-character name fills its field without a terminating zero.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(verInfo.proName), 16), QByteArray("ESS-48V-PROJECT!"));
}

// Compares each part of the fixed record with its bytes in historyBlock(). Reading a record
// refreshes the page without a success text, unlike the parameter reads.
void TestReplyDecoding::historyRecord()
{
    f->sim.setHistory(1, {historyBlock()});
    f->run([this] { f->engine()->task_getHistory(0); });

    QCOMPARE(f->events(), (QStringList{kLinkOk, "sig_setHistory()"}));
    QCOMPARE(hisInfo.status, uint16_t(1));
    QCOMPARE(hisInfo.addr, uint16_t(5));
    QCOMPARE(hisInfo.year, uint16_t(24));
    QCOMPARE(hisInfo.second, uint16_t(5));
    QCOMPARE(hisInfo.eventCode, uint16_t(0x21));
    // Low byte first: e4 0c is 0x0CE4. Read the other way round it would be 0xE40C, far outside a
    // cell voltage.
    QCOMPARE(hisInfo.eventValue, uint16_t(3300));
    QCOMPARE(hisInfo.faultParam, uint16_t(150));
    QCOMPARE(hisInfo.packVol, uint16_t(5320));
    QCOMPARE(hisInfo.packCur, uint16_t(31250));
    QCOMPARE(hisInfo.soc, uint16_t(0x56));
    QCOMPARE(hisInfo.mosBits, uint16_t(0x23));
    QCOMPARE(hisInfo.packState, uint8_t(2));
    // The four bytes 01 02 03 04 make 0x04030201, so the first byte on the wire holds the lowest
    // alarm bits.
    QCOMPARE(hisInfo.alarmBits, uint32_t(0x04030201));
    QCOMPARE(hisInfo.protectBits, uint32_t(0x02000000));
    QCOMPARE(hisInfo.fullCap, uint16_t(10000));
    QCOMPARE(hisInfo.tempMos, uint16_t(760));
    QCOMPARE(hisInfo.dsgCapTotal, uint32_t(10000));
    QCOMPARE(hisInfo.chgCapTotal, uint32_t(65536));
    QCOMPARE(hisInfo.cellNum, uint16_t(16));
    QCOMPARE(hisInfo.cellVoltage[0], uint16_t(0x0CE4));
    QCOMPARE(hisInfo.cellVoltage[15], uint16_t(0x0CF3));
    QCOMPARE(hisInfo.tempNum, uint16_t(4));
    // A temperature byte is degrees plus 50, so 0 is -50 and 0x4b = 75 is 25. The byte 0xff gives
    // 205, which shows that it is taken as unsigned.
    QCOMPARE(hisInfo.temperature[0], int16_t(-50));
    QCOMPARE(hisInfo.temperature[1], int16_t(25));
    QCOMPARE(hisInfo.temperature[2], int16_t(50));
    QCOMPARE(hisInfo.temperature[3], int16_t(205));
}

void TestReplyDecoding::dvDpRegisters_data()
{
    QTest::addColumn<bool>("dp");
    QTest::addColumn<int>("reg");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("DV") << false << 0x3006
                        << QStringList{kLinkOk, "sig_setDVData()", "sig_showInfomation(读取DV信息成功)"};
    QTest::newRow("DP") << true << 0x3812
                        << QStringList{kLinkOk, "sig_setDPData()", "sig_showInfomation(读取DP信息成功)"};
}

// DV and DP reads share one record type but fill separate records. The test checks that the chosen
// one gets both register and value, and that the other keeps its address 0.
void TestReplyDecoding::dvDpRegisters()
{
    QFETCH(bool, dp);
    QFETCH(int, reg);
    QFETCH(QStringList, events);
    f->sim.setRegisters(1, reg, QByteArray::fromHex("1234"));
    f->run([this, dp, reg] { dp ? f->engine()->task_getBmsDP(reg) : f->engine()->task_getBmsDV(reg); });

    QCOMPARE(f->events(), events);
    const DvDpData &got = dp ? dpInfo : dvInfo;
    const DvDpData &other = dp ? dvInfo : dpInfo;
    QCOMPARE(int(got.addr), reg);
    QCOMPARE(got.value, uint16_t(0x1234));
    QCOMPARE(other.addr, uint16_t(0));
    // Bytes 2 to 7 of the request hold the start, the end two above it and a zero word. For 0x3006
    // that is 3006 3008 0000.
    QCOMPARE(f->sim.receivedFrames().last().mid(2, 6).toHex(), QByteArray::number(reg, 16).rightJustified(4, '0') +
                                                                 QByteArray::number(reg + 2, 16).rightJustified(4, '0') +
                                                                 "0000");
}

// Cell and sensor counts decide where the later fields lie, and the tail may be missing wholly or
// from some word on. Three tail words end just before the two protocol indexes.
void TestReplyDecoding::realTime_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("sensors");
    QTest::addColumn<int>("tailWords");

    QTest::newRow("16 cells, 4 sensors, whole tail") << 16 << 4 << 8;
    QTest::newRow("no tail") << 16 << 4 << 0;
    QTest::newRow("tail without the protocol indexes") << 16 << 4 << 3;
    QTest::newRow("24 cells, 8 sensors") << 24 << 8 << 8;
    QTest::newRow("more cells and sensors than the record holds") << 30 << 10 << 8;
    QTest::newRow("no cells, no sensors") << 0 << 0 << 8;
}

// The block has no fixed layout, so the fields behind the cells are checked for each combination.
// They come out right only if the decoder steps over exactly the cells and sensors that were sent.
void TestReplyDecoding::realTime()
{
    QFETCH(int, cells);
    QFETCH(int, sensors);
    QFETCH(int, tailWords);

    QVector<int> head(kBasicHeadWords);
    // Head word i is 100 + i, so packVol = 100 is word 0 and maxDsgCur = 132 is word 32. The last
    // word is replaced by the cell count in liveBlock().
    for (int i = 0; i < kBasicHeadWords; ++i)
        head[i] = 100 + i;
    const QByteArray block = liveBlock(cells, sensors, tailWords, head);
    if (cells == 16 && sensors == 4)
        QCOMPARE(block.size(), 146 + 2 * tailWords);  // the tail starts at data byte 146
    f->sim.setRegisters(1, 0x1000, block);
    // Makes the unit reply with just the bytes of this block. Otherwise the reply could be longer,
    // and a missing tail would not look missing.
    f->sim.setReadLength(1, 0x1000, block.size());
    // A mark that the test data does not use. Slots beyond the cells sent must still show it,
    // which proves that the decoder neither clears nor overruns them.
    std::fill(std::begin(bmsInfo.cellVoltage), std::end(bmsInfo.cellVoltage), 0xEEEE);
    std::fill(std::begin(bmsInfo.temperature), std::end(bmsInfo.temperature), 0xEEEE);
    // Values as from an earlier reply. A tail without the protocol indexes has to leave 77 and 78
    // in place, while linkStatus3 must fall back to 0 and not keep 0x1234.
    bmsInfo.canDeal = 77;
    bmsInfo.rs485Deal = 78;
    bmsInfo.linkStatus3 = 0x1234;

    f->run([this] { f->engine()->task_getBasicData(); });

    QCOMPARE(f->events(), (QStringList{kLinkOk, "sig_setBmsBasicInfo()", "sig_addRealTab(0)"}));
    QCOMPARE(bmsInfo.packVol, uint16_t(100));
    QCOMPARE(bmsInfo.packCur[0], uint16_t(102));
    QCOMPARE(bmsInfo.packCur[1], uint16_t(103));
    QCOMPARE(bmsInfo.maxDsgCur, int16_t(132));
    // The count is stored as sent, so it can be 30 while the array holds 24. Code that loops over
    // the voltages has to limit the count itself.
    QCOMPARE(int(bmsInfo.cellNum), cells);
    const int cellsRead = qMin(cells, 24);
    for (int i = 0; i < 24; ++i)
        QCOMPARE(int(bmsInfo.cellVoltage[i]), i < cellsRead ? 3000 + i : 0xEEEE);
    // As with the cells: tempNum may say 10 although eight temperatures are stored.
    QCOMPARE(int(bmsInfo.tempNum), sensors);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(int(bmsInfo.temperature[i]), i < qMin(sensors, 8) ? 700 + i : 0xEEEE);
    QCOMPARE(bmsInfo.balanceBits, uint32_t(0x00010002));
    QCOMPARE(bmsInfo.softVer, uint16_t(0x0116));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(bmsInfo.snCode)), QByteArray("SN-LIVE-0001"));

    const int tailValues[8] = {2, 0x0006, 0xA55A, 9, 11, 0x0100, 0x0200, 0x8000};
    // Missing map and count words read as "nothing reported"; the protocol indexes keep their values.
    const int absent[8] = {0, 0, 0xFFFF, 77, 78, 0, 0, 0};
    // Listed in the order of the tail words on the wire, so that index i fits both lists above.
    const uint16_t got[8] = {bmsInfo.pollNum,   bmsInfo.linkStatus0, bmsInfo.extMark,     bmsInfo.canDeal,
                             bmsInfo.rs485Deal, bmsInfo.linkStatus1, bmsInfo.linkStatus2, bmsInfo.linkStatus3};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(int(got[i]), i < tailWords ? tailValues[i] : absent[i]);
}

// The tab index is the address less one, held within 0 to 63. Address 65 is capped to 63, and
// address 0, whose reply byte wraps to 0xFF, goes to tab 0 and not to the last one.
void TestReplyDecoding::realTimeIndex_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("index");
    QTest::newRow("address 1") << 1 << 0;
    QTest::newRow("address 64") << 64 << 63;
    QTest::newRow("address 65 (reply byte 0x40)") << 65 << 63;
    QTest::newRow("address 0 (reply byte 0xFF)") << 256 << 0;
}

void TestReplyDecoding::realTimeIndex()
{
    QFETCH(int, address);
    QFETCH(int, index);
    f->sim.addUnit(address);
    f->sim.setRegisters(address, 0x1000, liveBlock(16, 4, 8));
    // The cast turns 256 into address 0, which is how that row reaches the wrapped reply byte.
    g_config.curAddr = uint8_t(address);
    f->run([this] { f->engine()->task_getBasicData(); });
    QVERIFY(f->events().contains(QString("sig_addRealTab(%1)").arg(index)));
}

// Each row is one raw value and what the user should see. Live current: (301250 - 300000) / 100 =
// 12.5. Live temperature: (751 - 500) / 10 = 25.1. Slave and master temperature: (2981 - 2731) /
// 10 = 25. History current: (31250 - 30000) / 100 = 12.5.
void TestReplyDecoding::scales_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<quint32>("raw");
    QTest::addColumn<double>("value");

    QTest::newRow("live current at its offset") << "live current" << 300000u << 0.0;
    QTest::newRow("live current charging") << "live current" << 301250u << 12.5;
    QTest::newRow("live current discharging") << "live current" << 290000u << -100.0;
    QTest::newRow("live current lowest raw") << "live current" << 0u << -3000.0;
    QTest::newRow("MOS temperature 25.1") << "live temperature" << 751u << 25.1;
    QTest::newRow("MOS temperature raw 0") << "live temperature" << 0u << -50.0;
    // 0xFFF6 is -10 as a signed word, and (-10 - 500) / 10 = -51. Read as unsigned it would come
    // out in the thousands.
    QTest::newRow("MOS temperature read as signed") << "live temperature" << 0xFFF6u << -51.0;
    QTest::newRow("slave 0.1 K at 25 degC") << "slave temperature" << 2981u << 25.0;
    QTest::newRow("slave 0.1 K below zero") << "slave temperature" << 2631u << -10.0;
    QTest::newRow("slave current signed") << "slave current" << quint32(-1250) << -12.5;
    // The unit of the capacity depends on the value: up to 40000 a step is 0.01 Ah, above it 0.001
    // Ah. So 40000 means 400 Ah but 50000 only 50 Ah.
    QTest::newRow("slave capacity 0.01 Ah up to 40000") << "slave capacity" << 40000u << 400.0;
    QTest::newRow("slave capacity 0.001 Ah above") << "slave capacity" << 50000u << 50.0;
    QTest::newRow("master 0.1 K") << "master temperature" << 2731u << 0.0;
    QTest::newRow("history current, 300 A offset") << "history current" << 31250u << 12.5;
    QTest::newRow("history temperature byte 0") << "history temperature" << 0u << -50.0;
    QTest::newRow("history temperature byte 75") << "history temperature" << 75u << 25.0;
    QTest::newRow("history discharge total 10 27 00 00") << "history total" << 10000u << 1000.0;
}

// Puts the raw value into a real reply and converts what the record holds afterwards. A wrong
// offset, byte order or signedness in the decoder thus fails here just as a wrong factor does. The
// first word of the field name selects the reply.
void TestReplyDecoding::scales()
{
    QFETCH(QString, field);
    QFETCH(quint32, raw);
    QFETCH(double, value);

    double got = 0;
    if (field.startsWith("live")) {
        QVector<int> head(kBasicHeadWords);
        // The live current is 32 bits wide and sent as two words, the high one first: 301250 =
        // 0x000498C2 becomes 0x0004 and 0x98C2. The temperature at word 8 gets the low half, and
        // the row decides which of the two is looked at.
        head[2] = int(raw >> 16);
        head[3] = int(raw & 0xFFFF);
        head[8] = int(raw & 0xFFFF);
        f->sim.setRegisters(1, 0x1000, liveBlock(16, 4, 8, head));
        f->run([this] { f->engine()->task_getBasicData(); });
        got = field == "live current" ? basicCurrentAmps(bmsInfo.packCur) : offsetTenthsToCelsius(bmsInfo.tempMos);
    } else if (field.startsWith("slave")) {
        QByteArray block = slaveBlock();
        auto *p = reinterpret_cast<uint8_t *>(block.data());
        // The raw value goes into current, temperature and capacity alike, at the offsets laid out
        // in slaveBlock(). One block serves all slave rows; only the field that the row names is
        // evaluated.
        put32be(p + 40, raw);
        put16be(p + 44, uint16_t(raw));
        put16be(p + 48, uint16_t(raw));
        f->sim.setOrderReply(1, ORDER_SLAVE, block);
        f->run([this] { f->engine()->task_getRQSlaveData(); });
        if (field == "slave current")
            got = parallelCurrentAmps(slaInfo.packCur);
        else if (field == "slave temperature")
            got = kelvinTenthsToCelsius(slaInfo.tempMax);
        else
            got = slaveCapacityAh(slaInfo.capAll);
    } else if (field.startsWith("master")) {
        // 1084 bytes are the 542 words of a master record. They stay zero except for the
        // temperature at byte 46.
        QByteArray block(1084, 0);
        put16be(reinterpret_cast<uint8_t *>(block.data()) + 46, uint16_t(raw));  // tempMax
        f->sim.setOrderReply(1, ORDER_MASTER, block);
        f->run([this] { f->engine()->task_getRQMasterData(); });
        got = kelvinTenthsToCelsius(masInfo.tempMax);
    } else {
        QByteArray record = historyBlock();
        // The history current lies at bytes 15 and 16, low byte first: 31250 = 0x7A12 is sent as
        // 12 7a.
        record[15] = char(raw & 0xFF);
        record[16] = char(raw >> 8);
        record[81] = char(raw);
        // The discharge total is given as bytes and not computed from raw, to pin the byte order.
        // Four bytes replace four, so the fields behind it do not move.
        record.replace(39, 4, QByteArray::fromHex("10270000"));
        f->sim.setHistory(1, {record});
        f->run([this] { f->engine()->task_getHistory(0); });
        if (field == "history current")
            got = historyCurrentAmps(hisInfo.packCur);
        else if (field == "history temperature")
            got = hisInfo.temperature[0];
        else
            got = hisInfo.dsgCapTotal * 0.1;
    }
    // The scaled values are doubles and mostly not exact, so a small tolerance replaces the
    // comparison for equality. The message shows the value found.
    QVERIFY2(qAbs(got - value) < 1e-6, qPrintable(QString("got %1").arg(got)));
}

// The rows cover how the decoder chooses a record by the start register. Protection needs its
// whole block, pack and version are taken at their exact base alone, and module is decoded from
// 0x2402 as well.
void TestReplyDecoding::dispatchByStart_data()
{
    QTest::addColumn<int>("record");  // 0 protection, 1 pack, 2 version, 3 module
    QTest::addColumn<int>("start");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QByteArray>("recordHead");  // the record's first bytes afterwards (host words)

    // Gives the words as they lie in memory on this machine, because the records are compared as
    // raw bytes.
    const auto host = [](std::initializer_list<int> words) {
        QByteArray b;
        for (int w : words) {
            const auto v = uint16_t(w);
            b.append(reinterpret_cast<const char *>(&v), 2);
        }
        return b;
    };
    // A parameter block is read whole or not at all: a part of it is no read.
    QTest::newRow("protection from 0x1802, 4 bytes: a part, nothing stored")
        << 0 << 0x1802 << QByteArray::fromHex("00110022") << QStringList() << host({0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA});
    QTest::newRow("protection from odd 0x1801: a part, nothing stored")
        << 0 << 0x1801 << QByteArray::fromHex("ff00110022") << QStringList() << host({0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA});
    // A reply that filled nothing refreshes nothing.
    QTest::newRow("protection past its 104 words: nothing stored, no refresh")
        << 0 << 0x18D0 << QByteArray::fromHex("00110022") << QStringList()
        << host({0xAAAA, 0xAAAA});
    QTest::newRow("pack from 0x1C02: no branch") << 1 << 0x1C02 << QByteArray(138, 1) << QStringList()
                                                << host({0xAAAA, 0xAAAA});
    QTest::newRow("version from 0x2812: no branch") << 2 << 0x2812 << QByteArray(44, 1) << QStringList()
                                                   << host({0xAAAA, 0xAAAA});
    QByteArray module(78, 0);
    // The start is not used as an offset: data byte 5 is taken as byte 5 of the block and, as wifi
    // is stored reversed, becomes the first byte of the record.
    module[5] = 0x12;
    QTest::newRow("module from 0x2402 decoded as from 0x2400")
        << 3 << 0x2402 << module
        << QStringList{"sig_setBmsModuleData()", "sig_showInfomation(读取模块信息成功)"}
        << QByteArray::fromHex("1200000000000000");
}

// The link takes only a reply that names the request's start (tst_serial_bms),
// so replies starting elsewhere in a block are handed to the decoder directly.
void TestReplyDecoding::dispatchByStart()
{
    QFETCH(int, record);
    QFETCH(int, start);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, events);
    QFETCH(QByteArray, recordHead);

    // In the order of the record numbers used by the data table; the sizes below must keep the
    // same order.
    void *const records[] = {&bmsProInfo, &packInfo, &verInfo, &moduleInfo};
    const size_t sizes[] = {sizeof(bmsProInfo), sizeof(packInfo), sizeof(verInfo), sizeof(moduleInfo)};
    // The filling 0xAA makes a record that was not touched recognizable; the rows that store
    // nothing expect it back.
    std::memset(records[record], 0xAA, sizes[record]);

    // Called in the engine's thread like a real reply. The data is captured by value and stays
    // valid while the decoder works on it. As the link takes no part, no link status event is
    // expected.
    f->run([this, start, data] { f->engine()->comDataToStruct_0x78(1, uint16_t(start), bytesOf(data), data.size()); });

    QCOMPARE(f->events(), events);
    QCOMPARE(QByteArray(static_cast<const char *>(records[record]), recordHead.size()), recordHead);
    // None of these replies counts as loaded parameters, not even the module reply that is stored.
    QCOMPARE(int(g_config.loadedArgMask), 0);
}

// The index is the address less one, held at 15, so address 20 shares the position of address 16.
// The shorter replies are complete reads as well: what is missing at their end is the version byte
// and possibly the last character of the bar code.
void TestReplyDecoding::slaveReply_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("length");  // data bytes of the reply
    QTest::addColumn<QByteArray>("barCode");
    QTest::addColumn<int>("softVer");  // 99 before the read

    const QByteArray code("SLAVE-BAR-CD1");
    QTest::newRow("address 1") << 1 << 0 << 80 << code << 22;
    QTest::newRow("address 16") << 16 << 15 << 80 << code << 22;
    QTest::newRow("address 20 is the last slave position") << 20 << 15 << 80 << code << 22;
    // Firmware that sends no version byte, or a bar code a byte shorter.
    QTest::newRow("79 bytes: the version kept") << 1 << 0 << 79 << code << 99;
    // The thirteenth character is stored as zero, so nothing of an earlier bar code is left at its
    // end.
    QTest::newRow("78 bytes: a 12-byte bar code") << 1 << 0 << 78 << code.left(12) + QByteArray(1, 0) << 99;
}

void TestReplyDecoding::slaveReply()
{
    QFETCH(int, address);
    QFETCH(int, index);
    QFETCH(int, length);
    QFETCH(QByteArray, barCode);
    QFETCH(int, softVer);

    // A value no reply here carries. It must survive a reply without the version byte, which tells
    // "kept" from "set to zero".
    slaInfo.softVer = 99;
    f->sim.addUnit(address);
    f->sim.setOrderReply(address, ORDER_SLAVE, slaveBlock().left(length));
    g_config.curAddr = uint8_t(address);
    f->run([this] { f->engine()->task_getRQSlaveData(); });

    QCOMPARE(f->events(), (QStringList{QString("sig_setBmsLinkStatus(%1,true)").arg(address), "sig_refUi_0x45()",
                                       QString("sig_getSubDataRight(%1)").arg(index)}));
    // One frame: the replies of 79 and 78 bytes are accepted at once and not asked for again.
    QCOMPARE(f->sim.receivedCount(), 1);
    QCOMPARE(slaInfo.cellVoltage[15], uint16_t(3315));
    QCOMPARE(slaInfo.alarmBits, uint16_t(0x0004));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(slaInfo.barCode), 13), barCode);
    QCOMPARE(int(slaInfo.softVer), softVer);
    // The record keeps the real address even where the index was capped: 20, not 16.
    QCOMPARE(int(slaInfo.busAddr), address);
    // The request holds the address less one, the order 0x45 and the length 0x50 = 80 it asks for.
    // The shorter replies answer the same request.
    QCOMPARE(f->sim.receivedFrames().last().left(8).toHex(),
             QByteArray::number(address - 1, 16).rightJustified(2, '0') + "45000000500000");
}

void TestReplyDecoding::masterReply_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("wordsStored");
    QTest::newRow("1490 bytes: the first 1084 stored") << 1490 << 542;
    QTest::newRow("1084 bytes") << 1084 << 542;
}

// A longer reply is cut to the record: 1490 bytes are 745 words, of which the first 542 are
// stored.
void TestReplyDecoding::masterReply()
{
    QFETCH(int, length);
    QFETCH(int, wordsStored);
    // Filled with a pattern so that a word the decoder left out would show as 0xAAAA.
    std::memset(&masInfo, 0xAA, sizeof(masInfo));
    f->sim.setOrderReply(1, ORDER_MASTER, numberedWords(length / 2));
    f->run([this] { f->engine()->task_getRQMasterData(); });

    QCOMPARE(f->events(), (QStringList{kLinkOk, "sig_refUi_0x44()"}));
    for (int i = 0; i < 542; ++i)
        QCOMPARE(recordWord(&masInfo, i), uint16_t(i < wordsStored ? 0x0101 * (i + 1) : 0xAAAA));
    // The last word of the reply belongs to the last field of the sixteenth slave. This pins the
    // end of the layout, which a word-by-word comparison cannot do.
    if (wordsStored == 542)
        QCOMPARE(masInfo.slave[15].fetBits, uint16_t(0x0101 * 542));
    // The order 0x44 asks for 0x043c = 1084 bytes, the size that is stored.
    QCOMPARE(f->sim.receivedFrames().last().left(8).toHex(), QByteArray("00440000043c0000"));
}

namespace {

// A read and the record its reply fills.
struct BlockRead {
    // A plain function pointer, so the lambdas of the table must capture nothing. It lets reads
    // with an argument stand beside those without.
    void (*request)(Task_Bms *engine);
    void *record;
    // The whole record is filled and compared by this size, so it must belong to the same record
    // as the pointer.
    size_t size;
};

// Indexed by the enum below: the two lists must keep the same order and length, or a row would
// test one block while naming another.
const BlockRead blockReads[] = {
    {[](Task_Bms *e) { e->task_getBasicData(); }, &bmsInfo, sizeof(bmsInfo)},
    {[](Task_Bms *e) { e->task_getBmsProArgData(); }, &bmsProInfo, sizeof(bmsProInfo)},
    {[](Task_Bms *e) { e->task_getBmsPackArgData(); }, &packInfo, sizeof(packInfo)},
    {[](Task_Bms *e) { e->task_getBmsAdjData(); }, &adjInfo, sizeof(adjInfo)},
    {[](Task_Bms *e) { e->task_getBmsModuleData(); }, &moduleInfo, sizeof(moduleInfo)},
    {[](Task_Bms *e) { e->task_getBmsVersionData(); }, &verInfo, sizeof(verInfo)},
    {[](Task_Bms *e) { e->task_getBmsTimeData(); }, &timeInfo, sizeof(timeInfo)},
    {[](Task_Bms *e) { e->task_getBmsDebugData(); }, &debugInfo, sizeof(debugInfo)},
    {[](Task_Bms *e) { e->task_getBmsDV(0x3000); }, &dvInfo, sizeof(dvInfo)},
    {[](Task_Bms *e) { e->task_getHistory(0); }, &hisInfo, sizeof(hisInfo)},
    {[](Task_Bms *e) { e->task_getRQMasterData(); }, &masInfo, sizeof(masInfo)},
    {[](Task_Bms *e) { e->task_getRQSlaveData(); }, &slaInfo, sizeof(slaInfo)},
};

enum { Live, Protection, Pack, Capacity, Module, Version, Clock, Debug, Dv, History, Master, Slave };

} // namespace

// The lengths lie close to the limits where they can: 63 bytes for the 64 of capacity, 43 for the
// 44 of version, 11 for the 12 of the clock, 1 for the 2 of a DV value. The slave's 77 is one less
// than the 78 that slaveReply() accepts.
void TestReplyDecoding::shortReplyIsNoRead_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("length");  // data bytes of each reply
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("frames");

    const QStringList notAnswering{"sig_setBmsLinkStatus(1,false)"};
    // Taken from the plan and not written as a number, so the rows follow when the number of tries
    // is changed.
    const int tries = kRequestPlan.tries;
    // 68 bytes of head and 13 more: six cells and half of the seventh.
    QTest::newRow("live, ends inside its cells") << int(Live) << 2 * kBasicHeadWords + 13 << notAnswering << tries;
    QTest::newRow("protection, 100 of 256") << int(Protection) << 100 << notAnswering << tries;
    QTest::newRow("pack, 50 of 160") << int(Pack) << 50 << notAnswering << tries;
    QTest::newRow("capacity, odd length 63") << int(Capacity) << 63 << notAnswering << tries;
    QTest::newRow("module, 58 of 80") << int(Module) << 58 << notAnswering << tries;
    QTest::newRow("version, 43 bytes") << int(Version) << 43 << notAnswering << tries;
    QTest::newRow("clock, 11 bytes") << int(Clock) << 11 << notAnswering << tries;
    QTest::newRow("debug, 10 bytes") << int(Debug) << 10 << notAnswering << tries;
    QTest::newRow("DV, 1 byte") << int(Dv) << 1 << notAnswering << tries;
    // Its second reply, in the very bytes of the first, may be that one's
    // copy (two records may be alike): a question before its third try.
    QTest::newRow("history, 50 bytes") << int(History) << 50 << notAnswering + QStringList{"sig_historyMissed(false)"}
                                       << tries + 1;
    QTest::newRow("master, 100 bytes") << int(Master) << 100 << notAnswering << tries;
    QTest::newRow("slave, 77 bytes: a bar code cut short") << int(Slave) << 77 << notAnswering << tries;
}

// A reply that does not cover its block is asked for again like a lost one;
// when every try brings one, the read fails as for a unit that does not
// answer, and nothing of the replies is stored.
void TestReplyDecoding::shortReplyIsNoRead()
{
    QFETCH(int, read);
    QFETCH(int, length);
    QFETCH(QStringList, events);
    QFETCH(int, frames);
    const BlockRead &r = blockReads[read];
    // The unit needs full contents here, so that the short replies come from the injected fault
    // alone.
    SimDevice::install(f->sim, 1);
    f->shortenRequestPlan();
    // The pattern covers the whole record, so a single field stored before the length was checked
    // would be found below.
    std::memset(r.record, 0xAA, r.size);
    // As many short replies as frames are expected. If the engine asked once more, it would get a
    // whole reply, and events, record and frame count would all give it away.
    f->sim.injectFault(BmsSimulator::Fault::ShortData, frames, length);
    // Capturing the reference is fine, since the table it points into lasts as long as the
    // program.
    f->run([this, &r] { r.request(f->engine()); });

    QCOMPARE(f->events(), events);
    QCOMPARE(QByteArray(static_cast<const char *>(r.record), int(r.size)), QByteArray(int(r.size), char(0xAA)));
    QCOMPARE(int(g_config.loadedArgMask), 0);
    QCOMPARE(f->sim.receivedCount(), frames);
}

// One short reply costs a try: the whole reply of the next is the read.
void TestReplyDecoding::shortReplyAskedAgain()
{
    SimDevice::install(f->sim, 1);
    f->sim.injectFault(BmsSimulator::Fault::ShortData, 1, 58);
    read(&Task_Bms::task_getBmsModuleData);

    QCOMPARE(f->sim.receivedCount(), 2);
    QCOMPARE(f->events(), (QStringList{kLinkOk, "sig_setBmsModuleData()", "sig_showInfomation(读取模块信息成功)"}));
    // Starts from zeros, because the comparison covers the complete struct. Bytes that
    // decodeModule() does not fill must be zero in moduleInfo as well.
    BmsModuleData whole = {};
    // The expected record comes from the unit's own block through the same decoder, so this checks
    // that the whole reply was used and not how it is decoded; moduleBlock() does that.
    decodeModule(whole, bytesOf(SimDevice::moduleBlock()), SimDevice::moduleBlock().size());
    QCOMPARE(std::memcmp(&whole, &moduleInfo, sizeof(whole)), 0);
}

// Needs no display, as the tests work on the engine, the global records and the simulated unit.
// The include below supplies the moc code for the class defined here.
QTEST_GUILESS_MAIN(TestReplyDecoding)
#include "tst_reply_decoding.moc"
