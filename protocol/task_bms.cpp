#include "protocol/task_bms.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>
#include <QtGlobal>
#include <QVector>
#include <cstring>

#include "core/bytes.h"
#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "core/unitname.h"
#include "protocol/bms_records.h"
#include "protocol/firmwareupgrade.h"
#include "protocol/parametermodel.h"
#include "protocol/record_decoder.h"
#include "protocol/recordpatch.h"
#include "protocol/register_images.h"
#include "protocol/register_map.h"
#include "protocol/serial_bms.h"
#include "protocol/serial_functions.h"

namespace {

namespace Map = RegisterMap;

constexpr int kBusAddresses = 64;
constexpr int kSlavePositions = 16;
// The clock is rewritten when it is further off the PC clock than this.
constexpr qint64 kClockToleranceSecs = 5;

// Lays a decoded reply over its global record; runs in the GUI thread only.
using Store = std::function<void()>;

// Decodes a reply into a record of the worker's own and returns what lays it
// over `global`; `result` tells how much of the block the reply held.
template <class Record, class Decode>
Store decodeInto(Record &global, Decoded *result, Decode decode)
{
    const RecordPatch<Record> patch([&](Record &record) { *result = decode(record); });
    return [&global, patch] { patch.applyTo(global); };
}

template <class Record>
constexpr int wordsOf(const Record &)
{
    return int(sizeof(Record) / 2);
}

template <class Record>
Store wordBlock(Record &global, const RegisterBlock &block, uint16_t startAddr, const uint8_t *data, int len,
                Decoded *result)
{
    return decodeInto(global, result, [&](Record &r) {
        return decodeWordBlock(&r, wordsOf(r), startAddr - block.start, data, len);
    });
}

// One branch of the dispatch of a read reply by its start address: replies
// starting from the block's start up to `last`.
struct ReadBranch {
    uint16_t first;
    uint16_t last;
    Store (*decode)(uint16_t startAddr, const uint8_t *data, int len, Decoded *result);
    uint8_t loadedBit;  // bit of loadedArgMask, 0 for none
    // The model that holds the block's values with their origin, null for
    // none: a reply goes there, as a read of its unit, not into the record.
    ParameterModel &(*model)();
    void (Task_Bms::*refresh)();
    const char *text;   // success text, null for none
    const char *name;   // what it reads, as a cut read names it
};

const ReadBranch readBranches[] = {
    {Map::protection.start, Map::protection.end,
     [](uint16_t s, const uint8_t *d, int l, Decoded *r) { return wordBlock(bmsProInfo, Map::protection, s, d, l, r); },
     kLoadedProtection, &ParameterModel::protection, &Task_Bms::sig_setBmsProArgData,
     QT_TRANSLATE_NOOP("Task_Bms", "读取保护参数成功"),
     QT_TRANSLATE_NOOP("Task_Bms", "保护参数")},
    {Map::pack.start, Map::pack.start,
     [](uint16_t, const uint8_t *d, int l, Decoded *r) {
         return decodeInto(packInfo, r, [&](BmsPackArgData &p) { return decodePackArg(p, d, l); });
     },
     kLoadedPack, &ParameterModel::pack, &Task_Bms::sig_setBmsPackArgData,
     QT_TRANSLATE_NOOP("Task_Bms", "读取PACK参数成功"),
     QT_TRANSLATE_NOOP("Task_Bms", "PACK参数")},
    {Map::capacity.start, Map::capacity.end,
     [](uint16_t s, const uint8_t *d, int l, Decoded *r) { return wordBlock(adjInfo, Map::capacity, s, d, l, r); },
     kLoadedCapacity, &ParameterModel::capacity, &Task_Bms::sig_setBmsAdjData,
     QT_TRANSLATE_NOOP("Task_Bms", "读取校准信息成功"),
     QT_TRANSLATE_NOOP("Task_Bms", "校准信息")},
    {Map::module.start, Map::module.end,
     [](uint16_t, const uint8_t *d, int l, Decoded *r) {
         return decodeInto(moduleInfo, r, [&](BmsModuleData &m) { return decodeModule(m, d, l); });
     },
     0, &ParameterModel::module, &Task_Bms::sig_setBmsModuleData,
     QT_TRANSLATE_NOOP("Task_Bms", "读取模块信息成功"),
     QT_TRANSLATE_NOOP("Task_Bms", "模块信息")},
    {Map::clock.start, Map::clock.end,
     [](uint16_t s, const uint8_t *d, int l, Decoded *r) { return wordBlock(timeInfo, Map::clock, s, d, l, r); },
     0, nullptr, &Task_Bms::sig_setBmsTimeData, QT_TRANSLATE_NOOP("Task_Bms", "读取时间信息成功"),
     QT_TRANSLATE_NOOP("Task_Bms", "时间信息")},
    {Map::version.start, Map::version.start,
     [](uint16_t, const uint8_t *d, int l, Decoded *r) {
         return decodeInto(verInfo, r, [&](BmsVersionData &v) { return decodeVersion(v, d, l); });
     },
     0, nullptr, &Task_Bms::sig_setBmsVersionData, QT_TRANSLATE_NOOP("Task_Bms", "读取版本信息成功"),
     QT_TRANSLATE_NOOP("Task_Bms", "版本信息")},
    {Map::debug.start, Map::debug.end,
     [](uint16_t s, const uint8_t *d, int l, Decoded *r) { return wordBlock(debugInfo, Map::debug, s, d, l, r); },
     0, nullptr, &Task_Bms::sig_setBmsDebugData, QT_TRANSLATE_NOOP("Task_Bms", "读取调试信息成功"),
     QT_TRANSLATE_NOOP("Task_Bms", "调试信息")},
    {Map::history.start, Map::history.start,
     [](uint16_t, const uint8_t *d, int l, Decoded *r) {
         return decodeInto(hisInfo, r, [&](HistoryRecord &h) { return decodeHistory(h, d, l); });
     },
     0, nullptr, &Task_Bms::sig_setHistory, nullptr, QT_TRANSLATE_NOOP("Task_Bms", "历史记录")},
};

const ReadBranch *readBranch(uint16_t startAddr)
{
    for (const ReadBranch &b : readBranches) {
        if (startAddr >= b.first && startAddr <= b.last)
            return &b;
    }
    return nullptr;
}

// What a read of the block at `startAddr` reads, as a cut read names it.
const char *readName(uint16_t startAddr)
{
    if (Map::dvSpace.contains(startAddr))
        return QT_TRANSLATE_NOOP("Task_Bms", "DV信息");
    if (Map::dpSpace.contains(startAddr))
        return QT_TRANSLATE_NOOP("Task_Bms", "DP信息");
    const ReadBranch *b = readBranch(startAddr);
    return b ? b->name : QT_TRANSLATE_NOOP("Task_Bms", "数据");
}

// A reply answers a read only when it holds the whole record of its block,
// found by decoding it into a record of its own. A write's reply carries no
// data, and a block no decoder knows is judged by its echo alone.
bool wholeRecord(const uint8_t *frame)
{
    const uint16_t startAddr = get16be(frame + 2);
    const uint8_t *data = frame + 8;
    const int len = get16be(frame + 6);
    Decoded result = Decoded::Whole;
    if (frame[1] == ORDER_MASTER) {
        MasterInfo master{};
        result = decodeMaster(master, data, len);
    } else if (frame[1] == ORDER_SLAVE) {
        SlaveInfo slave{};
        result = decodeSlave(slave, data, len);
    } else if (frame[1] != ORDER_READ) {
        return true;
    } else if (startAddr == Map::live.start) {
        BmsBasicInfo info{};
        result = decodeBasicInfo(info, data, len);
    } else if (Map::dvSpace.contains(startAddr) || Map::dpSpace.contains(startAddr)) {
        DvDpData reg{};
        result = decodeDvDp(reg, startAddr, data, len);
    } else if (const ReadBranch *b = readBranch(startAddr)) {
        b->decode(startAddr, data, len, &result);
    }
    return result == Decoded::Whole;
}

Serial_BMS::Judged holdsWholeRecord(const uint8_t *frame)
{
    return wholeRecord(frame) ? Serial_BMS::Judged::Take : Serial_BMS::Judged::Short;
}

bool addressSelected(int address)
{
    return (g_config.pollMask.load() >> (address % 64)) & 1;
}

} // namespace

std::atomic<quint64> Task_Bms::s_exchanges{0};

Task_Bms::Task_Bms(QObject *parent)
    : QObject(parent), m_serial(new Serial_BMS(this)), m_seenTakeovers(g_config.takeovers.load())
{
    qRegisterMetaType<WriteAllPlan>();
}

// ---- request frame ----------------------------------------------------------

bool Task_Bms::beginTask(Origin origin, LinkState hold)
{
    // The program closes: what was queued behind the running request starts no more.
    if (QThread::currentThread()->isInterruptionRequested())
        return false;
    uint16_t idle = LINK_IDLE;
    if (!g_config.linkState.compare_exchange_strong(idle, hold)) {
        qDebug() << "request dropped: another request holds the bus";
        if (origin == Origin::User)
            emit sig_showCritical(tr("串口被占用"));
        return false;
    }
    // A page's take-over that waits, or got the bus since the last request
    // began, gets its request in next: the timer's gives way. Asked once the
    // bus is held, as until then the take-over finds it idle and posts the
    // page's request at once; the wait first, as it ends after the count.
    const bool waiting = g_config.takeoversWaiting.load() > 0;
    const uint32_t takeovers = g_config.takeovers.load();
    if (m_timerRequest && (waiting || takeovers != m_seenTakeovers)) {
        m_seenTakeovers = takeovers;
        g_config.linkState = LINK_IDLE;
        qDebug() << "timer request dropped: a page took the bus over after it was posted";
        return false;
    }
    m_seenTakeovers = takeovers;
    // A port that does not open makes the request's exchanges fail at once.
    m_serial->openForRequest();
    return true;
}

void Task_Bms::endTask()
{
    m_serial->releaseAfterRequest();
    g_config.linkState = LINK_IDLE;
}

template <class Work>
void Task_Bms::taskFrame(Origin origin, Work work, LinkState hold)
{
    if (!beginTask(origin, hold))
        return;
    work();
    endTask();
}

void Task_Bms::timerRequest(void (Task_Bms::*request)())
{
    const QScopedValueRollback<bool> timed(m_timerRequest, true);
    (this->*request)();
}

// ---- exchanges --------------------------------------------------------------

bool Task_Bms::exchange(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                        const uint8_t *data, const RetryPlan &plan, Serial_BMS::Effect effect)
{
    m_exchange = ++s_exchanges;
    return m_serial->sendOrder_RQ(mAddr, order, startAddr, endAddr, len, data, plan.tries, plan.timeout,
                                  plan.interval, holdsWholeRecord, effect);
}

bool Task_Bms::exchange(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                        const uint8_t *data)
{
    return exchange(mAddr, order, startAddr, endAddr, len, data, m_plan);
}

void Task_Bms::slot_sendOrder(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                              uint8_t *data)
{
    sendOrder(mAddr, order, startAddr, endAddr, len, data, m_plan);
}

bool Task_Bms::sendOrder(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                         const uint8_t *data, const RetryPlan &plan, Serial_BMS::Effect effect)
{
    const bool ok = exchange(mAddr, order, startAddr, endAddr, len, data, plan, effect);
    tellLink(mAddr, ok);
    if (ok)
        decodeReply();
    return ok;
}

// A request given up for a page's take-over found nothing out about the unit.
void Task_Bms::tellLink(uint8_t mAddr, bool ok)
{
    if (ok || (!requestAborted() && !m_serial->unitAnswered()))
        emit sig_setBmsLinkStatus(mAddr, ok);
}

// Nothing a page asked for ends in silence: a read another action's take-over
// ended is told, naming what it read, as the tool closing is not; so is one
// whose answers could not be told from another master's.
void Task_Bms::tellReadCut(bool answered, uint16_t startAddr)
{
    if (answered || QThread::currentThread()->isInterruptionRequested())
        return;
    if (requestAborted())
        emit sig_showCritical(tr("读取%1被其他操作打断，这次读取的值没有显示，请重新读取").arg(tr(readName(startAddr))));
    else if (m_serial->otherMasterHeard())
        emit sig_showCritical(tr("读取%1没有完成：%2").arg(tr(readName(startAddr)), otherMasterText()));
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

void Task_Bms::registerRead(RegisterDecoder decode, uint8_t mAddr, uint8_t order, uint16_t startAddr,
                            uint16_t endAddr, uint16_t len, const uint8_t *data)
{
    const bool ok = exchange(mAddr, order, startAddr, endAddr, len, data);
    tellLink(mAddr, ok);
    tellReadCut(ok, startAddr);
    const uint8_t *rx = m_serial->rxBuffer();
    if (ok && rx[1] == ORDER_READ)
        (this->*decode)(uint8_t(rx[0] + 1), get16be(rx + 2), rx + 8, get16be(rx + 6));
}

// Every write asked for is told: done only when the unit answered it; one
// that went out unanswered as not confirmed, with what to check; one that
// never went out as not sent, with why (but for a write its page sends
// again by itself: leaving calibration mode, which nobody clicked).
void Task_Bms::reportWrite(Write result, uint8_t mAddr, const WriteKind &kind)
{
    m_writeResult = result;
    m_writeAddr = mAddr;
    tellLink(mAddr, result == Write::Held);
    const QString unit = UnitName::of(mAddr);
    switch (result) {
    case Write::Held:
        if (kind.done)
            emit sig_showInfomation(tr(kind.done));
        break;
    case Write::Unanswered:
        emit sig_showCritical(tr("%1未确认：%2。\n%3").arg(tr(kind.name), unconfirmedReason(unit), tr(kind.check)));
        break;
    case Write::NotSent:
        if (!kind.retried && !QThread::currentThread()->isInterruptionRequested())
            emit sig_showCritical(tr("%1没有发送到 %2：%3").arg(tr(kind.name), unit, notSentReason()));
        break;
    }
}

QString Task_Bms::notSentReason() const
{
    if (requestAborted())
        return tr("被其他操作打断，请重新操作");
    switch (m_serial->unanswered()) {
    case Serial_BMS::Unanswered::OtherMaster:
        return otherMasterText();
    case Serial_BMS::Unanswered::Question:
        return tr("它没有应答");
    case Serial_BMS::Unanswered::No:
        break;
    }
    return tr("串口没有打开");
}

// A write that went out and whose answer could not be told: the unit was
// silent, or what it sent proved nothing.
QString Task_Bms::unconfirmedReason(const QString &unit) const
{
    if (m_serial->otherMasterHeard())
        return otherMasterText();
    if (m_serial->unitAnswered())
        return tr("%1 的应答无法确认").arg(unit);
    return tr("%1 没有应答").arg(unit);
}

// Frames of another master on the line: what it was answered cannot be told
// from the tool's own answers.
QString Task_Bms::otherMasterText()
{
    return tr("总线上还有另一台主机在通信（并机系统的主机或另一个工具），无法确认应答。"
              "请断开或停下另一台主机后重新操作");
}

Task_Bms::Write Task_Bms::confirmedWrite(uint8_t mAddr, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                                         const uint8_t *data, Serial_BMS::Effect effect)
{
    if (exchange(mAddr, ORDER_WRITE, startAddr, endAddr, len, data, m_plan, effect))
        return Write::Held;
    return m_serial->requestSent() ? Write::Unanswered : Write::NotSent;
}

namespace {

// What the user is told of each kind of write.
const Task_Bms::WriteKind kSetting{QT_TRANSLATE_NOOP("Task_Bms", "设置"), QT_TRANSLATE_NOOP("Task_Bms", "设置成功"),
                                   QT_TRANSLATE_NOOP("Task_Bms", "它可能已经收到这次设置，也可能没有。请读取参数，看它现在的值。")};
const Task_Bms::WriteKind kAdjMode{QT_TRANSLATE_NOOP("Task_Bms", "切换校准模式"), nullptr,
                                   QT_TRANSLATE_NOOP("Task_Bms", "它可能已经切换，也可能没有。请重新进入或退出校准模式。"),
                                   true};
const Task_Bms::WriteKind kCalibration{
    QT_TRANSLATE_NOOP("Task_Bms", "校准"), QT_TRANSLATE_NOOP("Task_Bms", "校准成功"),
    QT_TRANSLATE_NOOP("Task_Bms", "它可能已经执行了这次校准，也可能没有。请看它现在的读数，需要时再校准。")};
// The system debug page has no "读取参数": an unconfirmed write of its words
// names the read button of the group the write came from, as the page shows it.
const Task_Bms::WriteKind kDebugSetting{
    QT_TRANSLATE_NOOP("Task_Bms", "设置"), QT_TRANSLATE_NOOP("Task_Bms", "设置成功"),
    QT_TRANSLATE_NOOP("Task_Bms", "它可能已经收到这次设置，也可能没有。请点击“调试信息”中的“读取”，看它现在的值。")};
const Task_Bms::WriteKind kDvSetting{
    QT_TRANSLATE_NOOP("Task_Bms", "设置"), QT_TRANSLATE_NOOP("Task_Bms", "设置成功"),
    QT_TRANSLATE_NOOP("Task_Bms", "它可能已经收到这次设置，也可能没有。请点击“DV”中的“读取”，看它现在的值。")};
const Task_Bms::WriteKind kDpSetting{
    QT_TRANSLATE_NOOP("Task_Bms", "设置"), QT_TRANSLATE_NOOP("Task_Bms", "设置成功"),
    QT_TRANSLATE_NOOP("Task_Bms", "它可能已经收到这次设置，也可能没有。请点击“DP”中的“读取”，看它现在的值。")};

// What a write of a value at `startAddr` is told as.
const Task_Bms::WriteKind &settingAt(uint16_t startAddr)
{
    // Entering and leaving calibration mode happens behind the user's back.
    if (startAddr == Map::adjModeWord)
        return kAdjMode;
    if (Map::debug.contains(startAddr))
        return kDebugSetting;
    if (Map::dvSpace.contains(startAddr))
        return kDvSetting;
    if (Map::dpSpace.contains(startAddr))
        return kDpSetting;
    return kSetting;
}

} // namespace

void Task_Bms::slot_setReg(uint8_t mAddr, uint8_t, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                           uint8_t *data)
{
    reportWrite(confirmedWrite(mAddr, startAddr, endAddr, len, data, Serial_BMS::Effect::Value), mAddr,
                settingAt(startAddr));
}

// A calibration or a command acts as it lands: it is sent again only once it
// is known not to have been answered.
void Task_Bms::slot_adj(uint8_t mAddr, uint8_t, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                        uint8_t *data)
{
    reportWrite(confirmedWrite(mAddr, startAddr, endAddr, len, data, Serial_BMS::Effect::Action), mAddr,
                kCalibration);
}


// ---- reply decoding ---------------------------------------------------------

// Hands the verified reply in the receive buffer to the decoder of its order.
void Task_Bms::decodeReply()
{
    const uint8_t *rx = m_serial->rxBuffer();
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
    default:
        break;
    }
}

// The worker itself never waits for the GUI thread: the queued call copies the
// work, and a call still queued when the engine is gone (tests end the worker
// thread while the GUI thread waits for it) does nothing.
void Task_Bms::inGuiThread(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QPointer<Task_Bms> self(this);
    QMetaObject::invokeMethod(
        app, [self, work] {
            if (self)
                work();
        },
        Qt::QueuedConnection);
}

void Task_Bms::comDataToStruct_0x44(const uint8_t *data, int len)
{
    Decoded result;
    const Store store = decodeInto(masInfo, &result, [&](MasterInfo &m) { return decodeMaster(m, data, len); });
    if (result == Decoded::Nothing)
        return;
    inGuiThread([this, store] {
        store();
        emit sig_refUi_0x44();
    });
}

void Task_Bms::comDataToStruct_0x45(uint8_t addr, const uint8_t *data, int len)
{
    Decoded result;
    const Store store = decodeInto(slaInfo, &result, [&](SlaveInfo &s) {
        // The unit's own address travels with its reply: the index below stops at 16.
        s.busAddr = addr;
        return decodeSlave(s, data, len);
    });
    if (result == Decoded::Nothing)
        return;
    const int index = qBound(0, addr - 1, kSlavePositions - 1);
    inGuiThread([this, store, index] {
        store();
        emit sig_refUi_0x45();
        emit sig_getSubDataRight(index);
    });
}

void Task_Bms::comDataToStruct_0x78(uint8_t addr, uint16_t startAddr, const uint8_t *data, int len)
{
    Decoded result = Decoded::Nothing;
    if (startAddr == Map::live.start) {
        const Store store =
            decodeInto(bmsInfo, &result, [&](BmsBasicInfo &info) { return decodeBasicInfo(info, data, len); });
        if (result == Decoded::Nothing)
            return;
        const int index = qBound(0, addr - 1, kBusAddresses - 1);
        inGuiThread([this, store, index] {
            store();
            emit sig_setBmsBasicInfo();
            emit sig_addRealTab(index);
        });
        return;
    }
    if (const ReadBranch *branch = readBranch(startAddr)) {
        const Store store = branch->decode(startAddr, data, len, &result);
        // A model takes a block whole, as a read of its unit, or not at all.
        if (result == Decoded::Nothing || (branch->model && result != Decoded::Whole))
            return;
        if (startAddr == Map::version.start)
            decodeVersion(m_version, data, len);
        const QByteArray reply(reinterpret_cast<const char *>(data), len);
        const quint64 asked = m_exchange;
        inGuiThread([this, store, branch, result, addr, reply, asked] {
            // Only a reply that covered the whole block counts as a read of it.
            const bool whole = result == Decoded::Whole;
            if (branch->model)
                branch->model().setRead(reply, addr, asked);
            else
                store();
            if (whole && branch->loadedBit)
                g_config.loadedArgMask.fetch_or(branch->loadedBit);
            emit(this->*branch->refresh)();
            if (whole && branch->text)
                emit sig_showInfomation(tr(branch->text));
        });
        return;
    }
}

void Task_Bms::comDataToStruct_0x78_DV(uint8_t, uint16_t startAddr, const uint8_t *data, int len)
{
    registerValue(dvInfo, &Task_Bms::sig_setDVData, QT_TR_NOOP("读取DV信息成功"), startAddr, data, len);
}

void Task_Bms::comDataToStruct_0x78_DP(uint8_t, uint16_t startAddr, const uint8_t *data, int len)
{
    registerValue(dpInfo, &Task_Bms::sig_setDPData, QT_TR_NOOP("读取DP信息成功"), startAddr, data, len);
}

void Task_Bms::registerValue(DvDpData &global, void (Task_Bms::*refresh)(), const char *text, uint16_t startAddr,
                             const uint8_t *data, int len)
{
    Decoded result;
    const Store store = decodeInto(global, &result, [&](DvDpData &r) { return decodeDvDp(r, startAddr, data, len); });
    if (result == Decoded::Nothing)
        return;
    inGuiThread([this, store, refresh, text] {
        store();
        emit(this->*refresh)();
        emit sig_showInfomation(tr(text));
    });
}

// ---- reads --------------------------------------------------------------------

void Task_Bms::readBlock(Origin origin, uint8_t order, uint16_t startAddr, uint16_t endAddr)
{
    taskFrame(origin, [=] {
        const bool answered = sendOrder(g_config.curAddr, order, startAddr, endAddr, 0, nullptr, m_plan);
        if (origin == Origin::User)
            tellReadCut(answered, startAddr);
    });
}

void Task_Bms::task_getBasicData()
{
    taskFrame(Origin::Periodic, [this] {
        const uint8_t addr = g_config.curAddr;
        const bool answered = sendOrder(addr, ORDER_READ, Map::live.start, Map::live.end, 0, nullptr, m_plan);
        // A check the take-over cut off, or one of a unit that did not
        // answer, stays due for the next read.
        if (answered && !requestAborted() && g_config.f_checkTime.exchange(0))
            checkClock(addr);
    });
}

// Reads the BMS clock and sets it to the PC time when it has drifted.
void Task_Bms::checkClock(uint8_t mAddr)
{
    // Nobody clicked for this write: without the user's yes to the default
    // tag the clock is left as it is.
    if (!DeviceProfile::unsettled({&DeviceProfile::writeTag}).isEmpty()) {
        qDebug() << "clock not checked: the write tag of the device profile is not usable";
        return;
    }
    if (!exchange(mAddr, ORDER_READ, Map::clock.start, Map::clock.end, 0, nullptr))
        return;
    const uint8_t *rx = m_serial->rxBuffer();
    int field[6];
    for (int i = 0; i < 6; ++i)
        field[i] = get16be(rx + 8 + 2 * i);
    qDebug() << field[0] << "年" << field[1] << "月" << field[2] << "日" << field[3] << "时" << field[4] << "分"
             << field[5] << "秒";

    // The whole date and time counts: a clock off by hours or days is as wrong
    // as one off by seconds, and a clock that holds no valid date is wrong too.
    const QDateTime pc = QDateTime::currentDateTime();
    const QDateTime bms(QDate(field[0], field[1], field[2]), QTime(field[3], field[4], field[5]));
    if (bms.isValid() && qAbs(bms.secsTo(pc)) <= kClockToleranceSecs) {
        qDebug() << "时间偏差小,不修改时间";
        return;
    }
    qDebug() << "时间偏差过大，发送校准指令";
    writeGuard(m_request, writeVersionByte(m_version));
    const int now[6] = {pc.date().year(), pc.date().month(), pc.date().day(),
                        pc.time().hour(), pc.time().minute(), pc.time().second()};
    for (int i = 0; i < 6; ++i)
        put16be(m_request + kWriteGuardSize + 2 * i, uint16_t(now[i]));
    exchange(mAddr, ORDER_WRITE, Map::clock.start, Map::clock.start + Map::clockBytes,
             kWriteGuardSize + Map::clockBytes, m_request);
}

void Task_Bms::task_firstOpenComPoll()
{
    taskFrame(Origin::Periodic, [this] {
        // A scan on another line, or after the connection was off, is a new one.
        if (m_scanLine != m_serial->lineChanges())
            m_scanFrom = 1;
        m_scanLine = m_serial->lineChanges();
        for (int address = m_scanFrom; address <= kBusAddresses && g_config.f_firstOpenPoll.load(); ++address) {
            // A take-over stops the scan at this address; the scan goes on from it.
            m_scanFrom = address;
            if (requestAborted())
                return;
            emit sig_scanProgress(address);
            if (!addressSelected(address))
                continue;
            if (m_serial->sendOrder_RQ(uint8_t(address), ORDER_READ, Map::live.start, Map::live.end, 0, nullptr,
                                       kScanPlan.tries, kScanPlan.timeout, kScanPlan.interval, holdsWholeRecord)) {
                decodeReply();
                m_scanFrom = 1;
                g_config.f_firstOpenPoll = 0;
                emit sig_firstOpenComPollResult(address);
                emit sig_setBmsLinkStatus(uint8_t(address), true);
                return;
            }
            // An exchange given up on request asked nobody.
            if (requestAborted())
                return;
            tellLink(uint8_t(address), false);
        }
        m_scanFrom = 1;
    });
}

void Task_Bms::pollAddresses(std::atomic<uint8_t> &flag, uint8_t order, uint16_t startAddr, uint16_t endAddr)
{
    taskFrame(Origin::Periodic, [&] {
        for (int address = 1; address <= kBusAddresses && flag.load() && !requestAborted(); ++address) {
            if (addressSelected(address))
                slot_sendOrder(uint8_t(address), order, startAddr, endAddr, 0, nullptr);
        }
    });
}

void Task_Bms::task_pollData()
{
    pollAddresses(g_config.f_pollData, ORDER_READ, Map::live.start, Map::live.end);
}

void Task_Bms::task_pollRQSlaveData()
{
    pollAddresses(g_config.f_pollRQSlave, ORDER_SLAVE, Map::slave.start, Map::slave.end);
}

// The master and slave reads repeat on timers and, from a button, run only when
// the bus is idle: like the other periodic reads they are dropped silently.
void Task_Bms::task_getRQMasterData()
{
    readBlock(Origin::Periodic, ORDER_MASTER, Map::master.start, Map::master.end);
}

void Task_Bms::task_getRQSlaveData()
{
    readBlock(Origin::Periodic, ORDER_SLAVE, Map::slave.start, Map::slave.end);
}

void Task_Bms::task_getBmsProArgData()
{
    readBlock(Origin::User, ORDER_READ, Map::protection.start, Map::protection.end);
}

void Task_Bms::task_getBmsPackArgData()
{
    readBlock(Origin::User, ORDER_READ, Map::pack.start, Map::pack.end);
}

void Task_Bms::task_getBmsAdjData()
{
    readBlock(Origin::User, ORDER_READ, Map::capacity.start, Map::capacity.end);
}

void Task_Bms::task_getBmsPackAndAdjData()
{
    taskFrame(Origin::User, [this] {
        const uint8_t addr = g_config.curAddr;
        uint16_t block = Map::pack.start;
        bool answered = sendOrder(addr, ORDER_READ, Map::pack.start, Map::pack.end, 0, nullptr, m_plan);
        // The Read is one action: a value imported or typed once it went out
        // keeps against both its blocks.
        const quint64 asked = m_exchange;
        if (answered && !requestAborted()) {
            block = Map::capacity.start;
            answered = exchange(addr, ORDER_READ, Map::capacity.start, Map::capacity.end, 0, nullptr);
            tellLink(addr, answered);
            m_exchange = asked;
            if (answered)
                decodeReply();
        }
        tellReadCut(answered, block);
    });
}

void Task_Bms::task_getBmsModuleData()
{
    readBlock(Origin::User, ORDER_READ, Map::module.start, Map::module.end);
}

void Task_Bms::task_getBmsTimeData()
{
    readBlock(Origin::User, ORDER_READ, Map::clock.start, Map::clock.end);
}

void Task_Bms::task_getBmsVersionData()
{
    readBlock(Origin::User, ORDER_READ, Map::version.start, Map::version.end);
}

void Task_Bms::task_getBmsDebugData()
{
    readBlock(Origin::User, ORDER_READ, Map::debug.start, Map::debug.end);
}

void Task_Bms::task_getBmsDV(int startAddr)
{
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
// come, so a partial history is never taken for a whole one: a request that
// brought no record, for whatever reason, is reported to the page, which
// retries or tells the user (instead of the general "port occupied" box).
//
// The first record's request only sets the unit back to its first record:
// it is tried as every request, and a lost answer costs its try. A request
// for the next record moves the unit on to it: sent again, it would move the
// unit twice and the record between would be lost. It goes out once and its
// answer is awaited as long as three tries would take, so a late answer is
// the record it asked for. Either is taken only beyond doubt (the unit is
// asked something else first while an earlier request's answer may still
// come), so records alike are each shown.
void Task_Bms::task_getHistory(int mode)
{
    bool missed = true, cut = false;
    taskFrame(Origin::Periodic, [&] {
        put16be(m_request, uint16_t(mode));
        const bool moves = mode != 0;
        const RetryPlan plan = moves ? RetryPlan{1, m_plan.tries * m_plan.timeout, m_plan.interval} : m_plan;
        missed = !sendOrder(g_config.curAddr, ORDER_READ, Map::history.start, Map::history.end, 2, m_request, plan,
                            Serial_BMS::Effect::Record);
        // Another page took the bus over, or the unit may have moved on.
        cut = requestAborted() || (moves && m_serial->requestSent());
    });
    if (missed)
        emit sig_historyMissed(cut);
}

// ---- writes and commands ----------------------------------------------------

void Task_Bms::sendWrite(uint8_t version, int startAddr, const QByteArray &bytes, ExchangeSlot slot,
                         quint64 madeAt)
{
    writeGuard(m_request, version);
    std::memcpy(m_request + kWriteGuardSize, bytes.constData(), size_t(bytes.size()));
    (this->*slot)(g_config.curAddr, ORDER_WRITE, uint16_t(startAddr), uint16_t(startAddr + bytes.size()),
                  uint16_t(bytes.size() + kWriteGuardSize), m_request);
    // Whichever page sent it (a parameter page, the protocol box), a write of
    // a parameter its unit holds reaches the model every page shows.
    if (m_writeResult == Write::Held)
        tellWritten(m_writeAddr, startAddr, bytes, madeAt);
}

// A write without bytes, past the register space or too long for the request
// buffer is never sent.
bool Task_Bms::writeFits(int startAddr, const QByteArray &bytes)
{
    const int len = bytes.size();
    if (len > 0 && startAddr >= 0 && startAddr + len <= 0xFFFF && len + kWriteGuardSize <= kRequestBufferSize)
        return true;
    qWarning() << "write refused: no bytes or too many" << Qt::hex << startAddr << Qt::dec << len;
    return false;
}

bool Task_Bms::profileAllows(const DeviceProfile::Values &values)
{
    const DeviceProfile::Values unsettled = DeviceProfile::unsettled(values);
    if (unsettled.isEmpty())
        return true;
    emit sig_showCritical(DeviceProfile::refusal(unsettled));
    return false;
}

bool Task_Bms::registerWrite(int ver, int startAddr, const QByteArray &bytes, ExchangeSlot slot, quint64 madeAt,
                             DeviceProfile::Value command)
{
    bool held = false;
    m_writeResult = Write::NotSent;
    if (writeFits(startAddr, bytes) && profileAllows({&DeviceProfile::writeTag, command})) {
        taskFrame(Origin::User, [&] {
            sendWrite(uint8_t(ver), startAddr, bytes, slot, madeAt);
            held = m_writeResult == Write::Held;
        });
    }
    return held;
}

namespace {
constexpr int kWriteAllPauseMs = 5000;
} // namespace

// Sends the known words of each selected item and ends with one message that
// says which of the selected items were written and which were not. A write
// that is not answered ends the run, but for the cell count, after which the
// run goes on as the BMS expects.
void Task_Bms::task_setAllArg(int addr, WriteAllPlan plan)
{
    if (!profileAllows({&DeviceProfile::writeTag})) {
        emit sig_setAllArgEnded();
        return;
    }
    taskFrame(Origin::User, [&] {
        const QVector<WriteAllPlan::Item> &items = WriteAllPlan::items();
        QVector<WriteAllOutcome> outcomes(items.size(), WriteAllOutcome::NotSelected);
        bool stopped = false, failed = false;
        emit sig_setAllArgProcess(0);
        for (int i = 0; i < items.size(); ++i) {
            const WriteAllPlan::Item &item = items.at(i);
            const bool selected = plan.selected(item);
            // A take-over ends the run: nothing more of it goes out.
            if (requestAborted())
                stopped = failed = true;
            if (selected && stopped) {
                outcomes[i] = WriteAllOutcome::NotWritten;
            } else if (selected) {
                const QVector<WriteAllPlan::Frame> frames = plan.frames(item);
                Write last = Write::NotSent;
                const int held = writeFrames(uint8_t(addr), frames, plan.madeAt(), &last);
                const bool written = !frames.isEmpty() && held == frames.size();
                // A write that went out without an answer, or whose answer
                // could not be confirmed, may have landed.
                const bool unsure = last == Write::Unanswered;
                outcomes[i] = !written && unsure            ? WriteAllOutcome::NotConfirmed
                    : held == 0                             ? WriteAllOutcome::NotWritten
                    : written && plan.whollyKnown(item)     ? WriteAllOutcome::Written
                                                            : WriteAllOutcome::WrittenInPart;
                if (!frames.isEmpty() && !written) {
                    failed = true;
                    stopped = item.examined;
                }
                if (!item.examined && !frames.isEmpty())
                    waitEvents(kWriteAllPauseMs, requestAborted, nullptr);
            }
            if (!stopped && item.progress != 0 && (item.examined || selected))
                emit sig_setAllArgProcess(item.progress);
        }
        if (!failed)
            emit sig_setAllArgProcess(100);
        reportWriteAll(outcomes, failed);
    }, LINK_WRITEALL);
    emit sig_setAllArgEnded();
}

int Task_Bms::writeFrames(uint8_t addr, const QVector<WriteAllPlan::Frame> &frames, quint64 madeAt, Write *last)
{
    int held = 0;
    for (const WriteAllPlan::Frame &frame : frames) {
        writeGuard(m_request, writeVersionByte(m_version));
        std::memcpy(m_request + kWriteGuardSize, frame.bytes.constData(), size_t(frame.bytes.size()));
        const auto bytes = uint16_t(frame.bytes.size());
        *last = confirmedWrite(addr, frame.start, uint16_t(frame.start + bytes), uint16_t(bytes + kWriteGuardSize),
                               m_request, Serial_BMS::Effect::Value);
        if (*last != Write::Held)
            break;
        tellWritten(addr, frame.start, frame.bytes, madeAt);
        ++held;
    }
    return held;
}

// Success only when every selected item went out whole; otherwise the
// message names what was written and what was not.
void Task_Bms::reportWriteAll(const QVector<WriteAllOutcome> &outcomes, bool failed)
{
    QStringList written, notWritten, notConfirmed;
    for (int i = 0; i < outcomes.size(); ++i) {
        const QString caption = WriteAllPlan::caption(WriteAllPlan::items().at(i));
        switch (outcomes.at(i)) {
        case WriteAllOutcome::Written: written << caption; break;
        case WriteAllOutcome::WrittenInPart: written << tr("%1（部分）").arg(caption); break;
        case WriteAllOutcome::NotWritten: notWritten << caption; break;
        case WriteAllOutcome::NotConfirmed: notConfirmed << caption; break;
        case WriteAllOutcome::NotSelected: break;
        }
    }
    if (written.isEmpty() && notWritten.isEmpty() && notConfirmed.isEmpty()) {
        emit sig_showInfomation(tr("没有选中的参数，未写入"));
        return;
    }
    if (notWritten.isEmpty() && notConfirmed.isEmpty() && !outcomes.contains(WriteAllOutcome::WrittenInPart)) {
        emit sig_showInfomation(tr("设置成功"));
        return;
    }
    const auto list = [this](const QStringList &captions) {
        return captions.isEmpty() ? tr("无") : captions.join(tr("、"));
    };
    QString text = (failed ? tr("设置失败") : tr("部分参数未写入")) + QLatin1Char('\n')
        + tr("已写入：%1").arg(list(written)) + QLatin1Char('\n') + tr("未写入：%1").arg(list(notWritten));
    if (!notConfirmed.isEmpty())
        text += QLatin1Char('\n') + tr("未确认：%1").arg(list(notConfirmed));
    if (failed)
        emit sig_showCritical(text);
    else
        emit sig_showInfomation(text);
}

void Task_Bms::task_setArg(int ver, int startAddr, QByteArray bytes, quint64 madeAt)
{
    emit sig_setArgResult(startAddr, registerWrite(ver, startAddr, bytes, &Task_Bms::slot_setReg, madeAt));
}

// The unit now holds what it acknowledged: the model of the block learns it.
void Task_Bms::tellWritten(uint8_t addr, int startAddr, const QByteArray &bytes, quint64 madeAt)
{
    const quint64 sent = m_exchange;
    inGuiThread([addr, startAddr, bytes, madeAt, sent] {
        ParameterModel::written(addr, startAddr, bytes, madeAt, sent);
    });
}

void Task_Bms::task_adj(int ver, int startAddr, QByteArray bytes)
{
    registerWrite(ver, startAddr, bytes, &Task_Bms::slot_adj, ParameterModel::changes());
}

namespace {

// The device commands: each acts once it lands; after a reset the values
// read from the unit before may no longer be its own.
struct Command {
    uint16_t reg;
    DeviceProfile::Value word;
    Task_Bms::WriteKind kind;
    bool resets;
};

const char *const kResetCheck =
    QT_TRANSLATE_NOOP("Task_Bms", "BMS 可能已经执行了这条命令，之前从它读取或写入的参数可能已不是它现在的参数，请重新读取。");
const char *const kCommandDone = QT_TRANSLATE_NOOP("Task_Bms", "操作成功");

const Command kCommands[] = {
    {Map::restoreDefaultWord, &DeviceProfile::cmdRestoreDefault,
     {QT_TRANSLATE_NOOP("Task_Bms", "恢复默认参数"), kCommandDone, kResetCheck}, true},
    {Map::factoryResetWord, &DeviceProfile::cmdFactoryReset,
     {QT_TRANSLATE_NOOP("Task_Bms", "恢复出厂设置"), kCommandDone, kResetCheck}, true},
    {Map::clearHistoryWord, &DeviceProfile::cmdClearHistory,
     {QT_TRANSLATE_NOOP("Task_Bms", "清除历史记录"), kCommandDone,
      QT_TRANSLATE_NOOP("Task_Bms", "BMS 可能已经清除了历史记录，也可能没有。请读取历史记录查看。")},
     false},
    {Map::restartWord, &DeviceProfile::cmdRestart,
     {QT_TRANSLATE_NOOP("Task_Bms", "重启"), kCommandDone,
      QT_TRANSLATE_NOOP("Task_Bms", "BMS 可能已经重启，也可能没有。请在 BMS 上查看。")},
     false},
};

const Command &commandAt(uint16_t reg)
{
    for (const Command &c : kCommands) {
        if (c.reg == reg)
            return c;
    }
    return kCommands[0];
}

} // namespace

// No model holds the command registers: the count it is made at is moot.
// Once the unit acknowledged a reset, the parameter models no longer take
// what they hold from it for its own.
void Task_Bms::sendCommand(uint16_t reg)
{
    const Command &c = commandAt(reg);
    const bool held = registerWrite(writeVersionByte(m_version), reg, DeviceProfile::current().*c.word,
                                    &Task_Bms::slot_set, ParameterModel::changes(), c.word);
    const int unit = m_writeAddr;
    if (held && c.resets)
        inGuiThread([unit] { ParameterModel::unitReset(unit); });
}

void Task_Bms::slot_set(uint8_t mAddr, uint8_t, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                        uint8_t *data)
{
    reportWrite(confirmedWrite(mAddr, startAddr, endAddr, len, data, Serial_BMS::Effect::Action), mAddr,
                commandAt(startAddr).kind);
}

void Task_Bms::task_leaveDefault()
{
    sendCommand(Map::restoreDefaultWord);
}

void Task_Bms::task_leaveFactory()
{
    sendCommand(Map::factoryResetWord);
}

void Task_Bms::task_clearhistory()
{
    sendCommand(Map::clearHistoryWord);
}

void Task_Bms::task_resSys()
{
    sendCommand(Map::restartWord);
}

// A protocol index is one register word; anything else (a combo box without a
// selection gives -1) would select a protocol nobody chose.
void Task_Bms::sendProtocolIndex(uint16_t reg, int index, quint64 madeAt)
{
    if (index < 0 || index > 0xFFFF) {
        qWarning() << "protocol index out of range, nothing sent:" << index;
        return;
    }
    uint8_t word[2];
    put16be(word, uint16_t(index));
    registerWrite(writeVersionByte(m_version), reg, QByteArray(reinterpret_cast<const char *>(word), 2),
                  &Task_Bms::slot_setReg, madeAt);
}

void Task_Bms::task_set485Deal(int index, quint64 madeAt)
{
    sendProtocolIndex(Map::rs485ProtocolWord, index, madeAt);
}

void Task_Bms::task_setCanDeal(int index, quint64 madeAt)
{
    sendProtocolIndex(Map::canProtocolWord, index, madeAt);
}

// ---- firmware upgrades ----------------------------------------------------------

void Task_Bms::task_upgradeFirm()
{
    runUpgrade(FirmwareUpgrade::Way::Serial, &FirmwareUpgrade::upgradeSerial);
}

void Task_Bms::task_forceUpgradeFirm()
{
    runUpgrade(FirmwareUpgrade::Way::Forced, &FirmwareUpgrade::forceUpgradeSerial);
}

void Task_Bms::task_canUpgradeFirm()
{
    runUpgrade(FirmwareUpgrade::Way::Can, &FirmwareUpgrade::upgradeCan);
}

void Task_Bms::runUpgrade(FirmwareUpgrade::Way way, void (FirmwareUpgrade::*sequence)())
{
    // Refused before it began, it has ended too: the window counts it.
    if (!profileAllows(FirmwareUpgrade::profileValues(way))) {
        emit sig_upgradeNg();
        return;
    }
    const bool serialPort = way != FirmwareUpgrade::Way::Can;
    // The result is told once the bus is free again: a take-over refuses
    // while an upgrade holds it, and the window's automatic repetition starts
    // the next upgrade as soon as it hears of this one's end.
    bool passed = false;
    QString text;
    const FirmwareUpgrade::Reporter reporter{
        [this](int value) { emit sig_setUpgradePlan(value); },
        [&passed](bool ok) { passed = ok; },
        [&text](const QString &result) { text = result; },
    };
    FirmwareUpgrade upgrade(m_serial, FirmwareImage::handedOver(), reporter);
    bool ran = false;
    // The upgrade holds the bus word throughout, so console frames are refused meanwhile.
    const auto work = [&] {
        ran = true;
        (upgrade.*sequence)();
    };
    if (serialPort) {
        taskFrame(Origin::User, work, LINK_UPGRADE);
    } else {
        uint16_t idle = LINK_IDLE;
        if (g_config.linkState.compare_exchange_strong(idle, LINK_UPGRADE)) {
            work();
            g_config.linkState = LINK_IDLE;
        } else {
            emit sig_showCritical(tr("串口被占用"));
        }
    }
    // A dropped upgrade has ended too; the window counts it and frees its button.
    passed ? emit sig_upgradePass() : emit sig_upgradeNg();
    if (ran && !text.isEmpty())
        emit sig_showInfomation(text);
}
