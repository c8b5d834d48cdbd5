/*
 * Runs requests to the BMS one at a time over a single serial link and turns the replies into
 * shared records and signals. A task claims the link state, reopens the port, does its exchanges
 * and releases both again. A verified reply stays in the receive buffer of the link, where the
 * order byte and the start address choose the decoder; the decoder fills a global record and a
 * signal then tells the pages to refresh. Writes take the opposite way: a slice of a register
 * image is copied behind a guard in the request buffer and sent. Exchanges therefore belong inside
 * a task frame, and a reply must be decoded before the next exchange.
 */
#include "task_bms.h"

#include <QDateTime>
#include <QDebug>
#include <QtGlobal>
#include <cstring>

#include "bms_records.h"
#include "bytes.h"
#include "deviceprofile.h"
#include "globalconfig.h"
#include "record_decoder.h"
#include "register_images.h"
#include "serial_bms.h"
#include "serial_functions.h"

namespace {

constexpr uint16_t kBasicStart = 0x1000;
constexpr uint16_t kBasicEnd = 0x10A0;
constexpr uint16_t kClockStart = 0x2800;
constexpr uint16_t kHistoryStart = 0x4000;
constexpr int kBusAddresses = 64;
// The clock is rewritten when it is further off the PC clock than this.
constexpr qint64 kClockToleranceSecs = 5;

// One branch of the dispatch of a read reply by its start address.
struct ReadBranch {
    // Both ends are inclusive and are compared with the start address of the reply, not with the
    // range asked for. The PACK read asks for 0x1C00 to 0x1CA0, yet its branch needs to match
    // 0x1C00 alone.
    uint16_t first;
    uint16_t last;
    bool (*decode)(uint16_t startAddr, const uint8_t *data, int len);
    uint8_t loadedBit;  // bit of loadedArgMask, 0 for none
    void (Task_Bms::*refresh)();
    const char *text;   // success text, null for none
};

// The first matching branch wins, so new ranges must not overlap the old ones. The range is
// checked before decode runs, so an offset such as s - 0x1800 cannot go negative: a reply starting
// at 0x1810 is decoded at offset 0x10. The lambdas must stay without captures, or they no longer
// convert to the plain function pointer.
const ReadBranch readBranches[] = {
    {0x1800, 0x1900,
     [](uint16_t s, const uint8_t *d, int l) { return decodeWordBlock(&bmsProInfo, 104, s - 0x1800, d, l); },
     0x01, &Task_Bms::sig_setBmsProArgData, QT_TRANSLATE_NOOP("Task_Bms", "读取保护参数成功")},
    {0x1C00, 0x1C00, [](uint16_t, const uint8_t *d, int l) { return decodePackArg(packInfo, d, l); },
     0x02, &Task_Bms::sig_setBmsPackArgData, QT_TRANSLATE_NOOP("Task_Bms", "读取PACK参数成功")},
    {0x2000, 0x2050,
     [](uint16_t s, const uint8_t *d, int l) { return decodeWordBlock(&adjInfo, 32, s - 0x2000, d, l); },
     0x04, &Task_Bms::sig_setBmsAdjData, QT_TRANSLATE_NOOP("Task_Bms", "读取校准信息成功")},
    {0x2400, 0x2450, [](uint16_t, const uint8_t *d, int l) { return decodeModule(moduleInfo, d, l); },
     0, &Task_Bms::sig_setBmsModuleData, QT_TRANSLATE_NOOP("Task_Bms", "读取模块信息成功")},
    {0x2800, 0x280F,
     [](uint16_t s, const uint8_t *d, int l) { return decodeWordBlock(&timeInfo, 6, s - 0x2800, d, l); },
     0, &Task_Bms::sig_setBmsTimeData, QT_TRANSLATE_NOOP("Task_Bms", "读取时间信息成功")},
    {0x2810, 0x2810, [](uint16_t, const uint8_t *d, int l) { return decodeVersion(verInfo, d, l); },
     0, &Task_Bms::sig_setBmsVersionData, QT_TRANSLATE_NOOP("Task_Bms", "读取版本信息成功")},
    {0x2900, 0x2910,
     [](uint16_t s, const uint8_t *d, int l) { return decodeWordBlock(&debugInfo, 6, s - 0x2900, d, l); },
     0, &Task_Bms::sig_setBmsDebugData, QT_TRANSLATE_NOOP("Task_Bms", "读取调试信息成功")},
    {kHistoryStart, kHistoryStart, [](uint16_t, const uint8_t *d, int l) { return decodeHistory(hisInfo, d, l); },
     0, &Task_Bms::sig_setHistory, nullptr},
};

// Addresses 1 to 63 use the bit of the same number and address 64 wraps to bit 0, because 64 % 64
// is 0. Whoever fills the mask has to use the same mapping.
bool addressSelected(int address)
{
    return (g_config.pollMask.load() >> (address % 64)) & 1;
}

} // namespace

// As a child of this object the serial link moves with it to another thread and is deleted with
// it.
Task_Bms::Task_Bms(QObject *parent)
    : QObject(parent), m_serial(new Serial_BMS(this))
{
}

// ---- request frame ----------------------------------------------------------

bool Task_Bms::beginTask(Origin origin)
{
    // A failed compare-exchange writes the state it found into this variable, so it has to be a
    // fresh local and not a constant.
    uint16_t idle = LINK_IDLE;
    // Test and claim are one atomic step, so two callers cannot both find the bus idle. Any state
    // other than LINK_IDLE refuses the request.
    if (!g_config.linkState.compare_exchange_strong(idle, LINK_BUSY)) {
        qDebug() << "request dropped: another request holds the bus";
        if (origin == Origin::User)
            emit sig_showCritical(tr("串口被占用"));
        return false;
    }
    // Every request works on a freshly opened port with the settings last handed
    // over; a port that does not open makes its exchanges fail at once.
    m_serial->closePort();
    openSerial(m_serial->portNameText(), m_serial->baudText(), m_serial->port());
    return true;
}

// The port is closed before the state turns idle, so whoever claims the bus next does not meet a
// port still in use. The plain store also clears a state that was set during the request to give
// it up.
void Task_Bms::endTask()
{
    m_serial->closePort();
    g_config.linkState = LINK_IDLE;
}

// Runs work synchronously between claim and release, which is why callers may capture locals by
// reference. A return inside the lambda still reaches endTask. Frames must not be nested: the
// inner one would find the bus busy and be dropped.
template <class Work>
void Task_Bms::taskFrame(Origin origin, Work work)
{
    // A refused request must not reach endTask, which would close the port and free the bus under
    // the request that holds it.
    if (!beginTask(origin))
        return;
    work();
    endTask();
}

// ---- exchanges --------------------------------------------------------------

bool Task_Bms::exchange(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                        const uint8_t *data)
{
    // With 3 tries and a timeout of 1500 each, a silent address holds the bus for about 4500 in
    // the same unit.
    return m_serial->sendOrder_RQ(mAddr, order, startAddr, endAddr, len, data, kRequestPlan.tries,
                                  kRequestPlan.timeout, kRequestPlan.interval);
}

// Drops the result of sendOrder, for callers that need nothing beyond the signals and the decoded
// records.
void Task_Bms::slot_sendOrder(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                              uint8_t *data)
{
    sendOrder(mAddr, order, startAddr, endAddr, len, data);
}

bool Task_Bms::sendOrder(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                         const uint8_t *data)
{
    if (exchange(mAddr, order, startAddr, endAddr, len, data)) {
        // The status goes out before the decoding, so listeners connected directly learn that the
        // link is up before they are told to refresh.
        emit sig_setBmsLinkStatus(mAddr, true);
        decodeReply();
        return true;
    }
    // An exchange that was given up on request has moved the state away from LINK_BUSY. It says
    // nothing about the device, so it is not shown as a lost link.
    if (g_config.linkState.load() == LINK_BUSY)
        emit sig_setBmsLinkStatus(mAddr, false);
    return false;
}

void Task_Bms::slot_sendOrderDV(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                                uint8_t *data)
{
    registerRead(&Task_Bms::comDataToStruct_0x78_DV, mAddr, order, startAddr, endAddr, len, data);
}

void Task_Bms::slot_sendOrderDP(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                                uint8_t *data)
{
    registerRead(&Task_Bms::comDataToStruct_0x78_DP, mAddr, order, startAddr, endAddr, len, data);
}

// The caller names the decoder, so these replies bypass readBranches and the start address is
// handed on for the decoder to place the data. The link status is reported for both outcomes.
void Task_Bms::registerRead(RegisterDecoder decode, uint8_t mAddr, uint8_t order, uint16_t startAddr,
                            uint16_t endAddr, uint16_t len, const uint8_t *data)
{
    const bool ok = exchange(mAddr, order, startAddr, endAddr, len, data);
    emit sig_setBmsLinkStatus(mAddr, ok);
    const uint8_t *rx = m_serial->rxBuffer();
    // The order byte is checked before decoding, so that the data of a reply to another order is
    // not read as register contents. Byte 0 holds the address minus one.
    if (ok && rx[1] == ORDER_READ)
        (this->*decode)(uint8_t(rx[0] + 1), get16be(rx + 2), rx + 8, get16be(rx + 6));
}

// A failed write shows up only as a link status; an empty text suppresses the success box as well.
void Task_Bms::reportWrite(bool ok, uint8_t mAddr, const QString &text)
{
    emit sig_setBmsLinkStatus(mAddr, ok);
    if (ok && !text.isEmpty())
        emit sig_showInfomation(text);
}

void Task_Bms::slot_setReg(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                           uint8_t *data)
{
    const bool ok = exchange(mAddr, order, startAddr, endAddr, len, data);
    // Entering and leaving calibration mode happens behind the user's back.
    reportWrite(ok, mAddr, startAddr == kAdjModeRegister ? QString() : tr("设置成功"));
}

void Task_Bms::slot_adj(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                        uint8_t *data)
{
    reportWrite(exchange(mAddr, order, startAddr, endAddr, len, data), mAddr, tr("校准成功"));
}

void Task_Bms::slot_set(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                        uint8_t *data)
{
    reportWrite(exchange(mAddr, order, startAddr, endAddr, len, data), mAddr, tr("操作成功"));
}

// ---- reply decoding ---------------------------------------------------------

// Hands the verified reply in the receive buffer to the decoder of its order.
void Task_Bms::decodeReply()
{
    const uint8_t *rx = m_serial->rxBuffer();
    // The frame carries the address counted from zero, so a byte of 0 means bus address 1.
    const auto addr = uint8_t(rx[0] + 1);
    const uint16_t startAddr = get16be(rx + 2);
    const uint16_t len = get16be(rx + 6);
    switch (rx[1]) {
    case ORDER_MASTER:
        comDataToStruct_0x44(rx + 8, len);
        break;
    case ORDER_SLAVE:
        comDataToStruct_0x45(addr, rx + 8, len);
        break;
    case ORDER_READ:
        comDataToStruct_0x78(addr, startAddr, rx + 8, len);
        break;
    // The reply to a write ends here: it confirms the write but brings no data to decode.
    default:
        break;
    }
}

void Task_Bms::comDataToStruct_0x44(const uint8_t *data, int len)
{
    decodeMaster(masInfo, data, len);
    emit sig_refUi_0x44();
}

void Task_Bms::comDataToStruct_0x45(uint8_t addr, const uint8_t *data, int len)
{
    // The index counts from 0 and is clamped to 16 places: address 1 gives 0, address 16 gives 15,
    // and so does every higher one.
    const int index = qBound(0, addr - 1, 15);
    decodeSlave(slaInfo, data, len);
    // The address comes from the frame header and is stored before the signals, so that slots
    // reading slaInfo find the address that belongs to the data.
    slaInfo.busAddr = addr;
    emit sig_refUi_0x45();
    emit sig_getSubDataRight(index);
}

void Task_Bms::comDataToStruct_0x78(uint8_t addr, uint16_t startAddr, const uint8_t *data, int len)
{
    // Basic data stays out of the table because its signal needs the address: the tab index runs
    // from 0 to 63 for addresses 1 to 64.
    if (startAddr == kBasicStart) {
        decodeBasicInfo(bmsInfo, data, len);
        emit sig_setBmsBasicInfo();
        emit sig_addRealTab(qBound(0, addr - 1, kBusAddresses - 1));
        return;
    }
    for (const ReadBranch &b : readBranches) {
        if (startAddr < b.first || startAddr > b.last)
            continue;
        // Only a reply that covered the whole block counts as a read of it.
        const bool whole = b.decode(startAddr, data, len);
        // The bits are combined, so a block loaded earlier stays marked. A partial reply leaves
        // the mask alone and does not clear a bit set before.
        if (whole && b.loadedBit)
            g_config.loadedArgMask.fetch_or(b.loadedBit);
        // Signals are ordinary member functions, so they can be called through a pointer. The
        // refresh also follows a partial reply, while the success text needs a whole one.
        emit(this->*b.refresh)();
        if (whole && b.text)
            emit sig_showInfomation(tr(b.text));
        // One reply feeds one branch. A start address that matches none falls out of the loop,
        // with no record changed and no signal sent.
        return;
    }
}

void Task_Bms::comDataToStruct_0x78_DV(uint8_t, uint16_t startAddr, const uint8_t *data, int len)
{
    const bool whole = decodeDvDp(dvInfo, startAddr, data, len);
    // The refresh comes even when the block is incomplete, so the page follows dvInfo; only the
    // success message depends on whole.
    emit sig_setDVData();
    if (whole)
        emit sig_showInfomation(tr("读取DV信息成功"));
}

void Task_Bms::comDataToStruct_0x78_DP(uint8_t, uint16_t startAddr, const uint8_t *data, int len)
{
    const bool whole = decodeDvDp(dpInfo, startAddr, data, len);
    emit sig_setDPData();
    if (whole)
        emit sig_showInfomation(tr("读取DP信息成功"));
}

// ---- reads --------------------------------------------------------------------

void Task_Bms::readBlock(Origin origin, uint8_t order, uint16_t startAddr, uint16_t endAddr)
{
    // A read carries no payload, hence length 0 and a null pointer; the two addresses alone
    // describe the block.
    taskFrame(origin, [=] { slot_sendOrder(g_config.curAddr, order, startAddr, endAddr, 0, nullptr); });
}

void Task_Bms::task_getBasicData()
{
    taskFrame(Origin::Periodic, [this] {
        // One copy of the address serves both steps, so the clock check goes to the same device
        // even if the selection changes in between.
        const uint8_t addr = g_config.curAddr;
        slot_sendOrder(addr, ORDER_READ, kBasicStart, kBasicEnd, 0, nullptr);
        // Fetches and clears the flag in one step, so one request for a check leads to one check.
        // The flag is used up even if the basic read before it failed.
        if (g_config.f_checkTime.exchange(0))
            checkClock(addr);
    });
}

// Reads the BMS clock and sets it to the PC time when it has drifted.
void Task_Bms::checkClock(uint8_t mAddr)
{
    // Calls the link directly instead of sendOrder, so this background check sends no link status,
    // leaves timeInfo untouched and shows no success box.
    if (!m_serial->sendOrder_RQ(mAddr, ORDER_READ, kClockStart, 0x280F, 0, nullptr, kRequestPlan.tries,
                                kRequestPlan.timeout, kRequestPlan.interval))
        return;
    const uint8_t *rx = m_serial->rxBuffer();
    constexpr int kClockBytes = 12;
    if (get16be(rx + 6) < kClockBytes) {
        qDebug() << "clock reply too short:" << get16be(rx + 6) << "bytes";
        return;
    }
    int field[6];
    // Six big-endian words follow the header, from year to second. The minute, for example, is
    // word 4 and lies in bytes 16 and 17.
    for (int i = 0; i < 6; ++i)
        field[i] = get16be(rx + 8 + 2 * i);
    qDebug() << field[0] << "年" << field[1] << "月" << field[2] << "日" << field[3] << "时" << field[4] << "分"
             << field[5] << "秒";

    // The whole date and time counts: a clock off by hours or days is as wrong
    // as one off by seconds, and a clock that holds no valid date is wrong too.
    const QDateTime pc = QDateTime::currentDateTime();
    const QDateTime bms(QDate(field[0], field[1], field[2]), QTime(field[3], field[4], field[5]));
    // Validity must be tested first, because secsTo returns 0 for an invalid date and would make
    // it look exact. The absolute value covers a clock that runs ahead as well as one behind: 5
    // seconds are accepted, 6 are corrected.
    if (bms.isValid() && qAbs(bms.secsTo(pc)) <= kClockToleranceSecs) {
        qDebug() << "时间偏差小,不修改时间";
        return;
    }
    qDebug() << "时间偏差过大，发送校准指令";
    writeGuard(m_request, writeVersionByte());
    // All six fields come from the one moment in pc; asking the system clock again for each could
    // mix values from both sides of a minute or midnight.
    const int now[6] = {pc.date().year(), pc.date().month(), pc.date().day(),
                        pc.time().hour(), pc.time().minute(), pc.time().second()};
    for (int i = 0; i < 6; ++i)
        put16be(m_request + kWriteGuardSize + 2 * i, uint16_t(now[i]));
    // The end address counts the 12 clock bytes alone, 0x2800 + 12 = 0x280C, while the length also
    // includes the guard in front of them. The outcome is not reported.
    m_serial->sendOrder_RQ(mAddr, ORDER_WRITE, kClockStart, kClockStart + kClockBytes, kWriteGuardSize + kClockBytes,
                           m_request, kRequestPlan.tries, kRequestPlan.timeout, kRequestPlan.interval);
}

void Task_Bms::task_firstOpenComPoll()
{
    taskFrame(Origin::Periodic, [this] {
        // The flag is read before every address, so clearing it from elsewhere ends the scan after
        // the exchange in progress.
        for (int address = 1; address <= kBusAddresses && g_config.f_firstOpenPoll.load(); ++address) {
            // Sent before the selection test, so the progress also moves on over addresses that
            // are skipped.
            emit sig_scanProgress(address);
            if (!addressSelected(address))
                continue;
            // The short plan limits a silent address to 2 x 250 = 500, against 4500 for a normal
            // request; over 64 addresses that makes 32000 at worst.
            if (m_serial->sendOrder_RQ(uint8_t(address), ORDER_READ, kBasicStart, kBasicEnd, 0, nullptr,
                                       kScanPlan.tries, kScanPlan.timeout, kScanPlan.interval)) {
                decodeReply();
                // The first device that answers ends the scan. A full pass without an answer
                // leaves the flag as it was.
                g_config.f_firstOpenPoll = 0;
                emit sig_firstOpenComPollResult(address);
                emit sig_setBmsLinkStatus(uint8_t(address), true);
                return;
            }
            emit sig_setBmsLinkStatus(uint8_t(address), false);
        }
    });
}

// Visits all selected addresses in one frame and, unlike the scan, goes on after an answer. The
// bus stays claimed for the whole round, so other requests are refused until it ends or the flag
// is cleared.
void Task_Bms::pollAddresses(std::atomic<uint8_t> &flag, uint8_t order, uint16_t startAddr, uint16_t endAddr)
{
    taskFrame(Origin::Periodic, [&] {
        for (int address = 1; address <= kBusAddresses && flag.load(); ++address) {
            if (addressSelected(address))
                slot_sendOrder(uint8_t(address), order, startAddr, endAddr, 0, nullptr);
        }
    });
}

void Task_Bms::task_pollData()
{
    pollAddresses(g_config.f_pollData, ORDER_READ, kBasicStart, kBasicEnd);
}

void Task_Bms::task_pollRQSlaveData()
{
    pollAddresses(g_config.f_pollRQSlave, ORDER_SLAVE, 0, 0x0050);
}

// The master and slave reads repeat on timers and, from a button, run only when
// the bus is idle: like the other periodic reads they are dropped silently.
void Task_Bms::task_getRQMasterData()
{
    readBlock(Origin::Periodic, ORDER_MASTER, 0, 0x043C);
}

void Task_Bms::task_getRQSlaveData()
{
    readBlock(Origin::Periodic, ORDER_SLAVE, 0, 0x0050);
}

// This and the following block reads come from the user, so a busy bus is reported in a box. Their
// start addresses have to match a branch of readBranches, or the reply is not shown.
void Task_Bms::task_getBmsProArgData()
{
    readBlock(Origin::User, ORDER_READ, 0x1800, 0x1900);
}

void Task_Bms::task_getBmsPackArgData()
{
    readBlock(Origin::User, ORDER_READ, 0x1C00, 0x1CA0);
}

void Task_Bms::task_getBmsAdjData()
{
    readBlock(Origin::User, ORDER_READ, 0x2000, 0x2050);
}

void Task_Bms::task_getBmsModuleData()
{
    readBlock(Origin::User, ORDER_READ, 0x2400, 0x2450);
}

void Task_Bms::task_getBmsTimeData()
{
    readBlock(Origin::User, ORDER_READ, kClockStart, 0x280F);
}

void Task_Bms::task_getBmsVersionData()
{
    readBlock(Origin::User, ORDER_READ, 0x2810, 0x2840);
}

void Task_Bms::task_getBmsDebugData()
{
    readBlock(Origin::User, ORDER_READ, 0x2900, 0x2910);
}

void Task_Bms::task_getBmsDV(int startAddr)
{
    // The range spans 2 from the chosen start address, and the reply goes to the DV decoder
    // instead of the table.
    taskFrame(Origin::User, [=] {
        slot_sendOrderDV(g_config.curAddr, ORDER_READ, uint16_t(startAddr), uint16_t(startAddr + 2), 0, nullptr);
    });
}

void Task_Bms::task_getBmsDP(int startAddr)
{
    taskFrame(Origin::User, [=] {
        slot_sendOrderDP(g_config.curAddr, ORDER_READ, uint16_t(startAddr), uint16_t(startAddr + 2), 0, nullptr);
    });
}

// The history page reads record by record and must know when a record did not
// come, so a partial history is never taken for a whole one: a dropped or
// unanswered request is reported to the page, which retries or tells the user
// (instead of the general "port occupied" box). An exchange given up on
// request reports nothing: whoever asked for that knows.
void Task_Bms::task_getHistory(int mode)
{
    // Starts as true because the lambda does not run when the bus is taken, and a dropped request
    // has to count as missed.
    bool missed = true;
    taskFrame(Origin::Periodic, [&] {
        // The record request is a read with a payload: the mode travels as two data bytes, hence
        // the length of 2.
        put16be(m_request, uint16_t(mode));
        const bool answered =
            sendOrder(g_config.curAddr, ORDER_READ, kHistoryStart, kHistoryStart + 1, 2, m_request);
        // A late reply to an earlier request that was given up carries that
        // request's start address: it is decoded as what it is, but it is no record.
        const bool record = answered && get16be(m_serial->rxBuffer() + 2) == kHistoryStart;
        // Has to be worked out inside the frame, since endTask sets the state to idle and the test
        // for LINK_BUSY would then fail every time.
        missed = !record && g_config.linkState.load() == LINK_BUSY;
    });
    // Sent after the frame has released the bus, so a page that retries at once can claim it.
    if (missed)
        emit sig_historyMissed();
}

// ---- writes and commands ----------------------------------------------------

void Task_Bms::sendWrite(uint8_t version, int startAddr, int len, const uint8_t *source, ExchangeSlot slot)
{
    // The guard fills the first kWriteGuardSize bytes and the payload follows. For a two-byte word
    // at 0x290C the end address is 0x290E, while the length is 2 plus the guard.
    writeGuard(m_request, version);
    std::memcpy(m_request + kWriteGuardSize, source, size_t(len));
    (this->*slot)(g_config.curAddr, ORDER_WRITE, uint16_t(startAddr), uint16_t(startAddr + len),
                  uint16_t(len + kWriteGuardSize), m_request);
}

// A slice outside its image, or one the request buffer cannot hold, is never sent.
bool Task_Bms::writeFits(const uint8_t *source, int startAddr, int len)
{
    // A null source stands for a slice that could not be provided. The limit of 0xFFFF keeps the
    // 16-bit end address from wrapping: start 0xFFF0 with length 0x10 would end at 0x10000 and is
    // refused.
    if (source && startAddr >= 0 && startAddr + len <= 0xFFFF && len + kWriteGuardSize <= kRequestBufferSize)
        return true;
    qWarning() << "write refused: slice outside its register image" << Qt::hex << startAddr << Qt::dec << len;
    return false;
}

void Task_Bms::task_setArg(int ver, int startAddr, int len, uint8_t flag)
{
    // The slice is looked up and checked before the frame, so a refused write neither claims the
    // bus nor opens the port.
    const uint8_t *source = regBlockSlice(flag, startAddr, len);
    if (!writeFits(source, startAddr, len))
        return;
    taskFrame(Origin::User, [=] { sendWrite(uint8_t(ver), startAddr, len, source, &Task_Bms::slot_setReg); });
}

void Task_Bms::task_adj(int ver, int startAddr, int len, uint8_t flag)
{
    // The flag and the length select the source bytes here; startAddr merely says which register
    // they go to.
    const uint8_t *source = adjItemSlice(flag, len);
    if (!writeFits(source, startAddr, len))
        return;
    taskFrame(Origin::User, [=] { sendWrite(uint8_t(ver), startAddr, len, source, &Task_Bms::slot_adj); });
}

void Task_Bms::sendWord(uint16_t reg, const QByteArray &word, ExchangeSlot slot)
{
    // The lambda holds its own copy of the byte array, so the pointer from constData stays valid
    // until sendWrite has copied the bytes.
    taskFrame(Origin::User, [=] {
        sendWrite(writeVersionByte(), reg, word.size(), reinterpret_cast<const uint8_t *>(word.constData()), slot);
    });
}

// The register is fixed, but the word written to it comes from the current device profile, so the
// commands here and below follow the selected device.
void Task_Bms::task_leaveDefault()
{
    sendWord(0x290C, DeviceProfile::current().cmdRestoreDefault, &Task_Bms::slot_set);
}

void Task_Bms::task_leaveFactory()
{
    sendWord(0x290E, DeviceProfile::current().cmdFactoryReset, &Task_Bms::slot_set);
}

void Task_Bms::task_clearhistory()
{
    sendWord(0x2910, DeviceProfile::current().cmdClearHistory, &Task_Bms::slot_set);
}

void Task_Bms::task_resSys()
{
    sendWord(0x2912, DeviceProfile::current().cmdRestart, &Task_Bms::slot_set);
}

// A protocol index is one register word; anything else (a combo box without a
// selection gives -1) would select a protocol nobody chose.
void Task_Bms::sendProtocolIndex(uint16_t reg, int index)
{
    // Without this test the cast to 16 bits would turn -1 into 0xFFFF, and 0x10000 into 0.
    if (index < 0 || index > 0xFFFF) {
        qWarning() << "protocol index out of range, nothing sent:" << index;
        return;
    }
    uint8_t word[2];
    put16be(word, uint16_t(index));
    sendWord(reg, QByteArray(reinterpret_cast<const char *>(word), 2), &Task_Bms::slot_setReg);
}

void Task_Bms::task_set485Deal(int index)
{
    // Like the CAN register 0x1C76, this one lies within the PACK block 0x1C00 to 0x1CA0, so a new
    // PACK read covers the range it was written to.
    sendProtocolIndex(0x1C7E, index);
}

void Task_Bms::task_setCanDeal(int index)
{
    sendProtocolIndex(0x1C76, index);
}
