#ifndef TASK_BMS_H
#define TASK_BMS_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/deviceprofile.h"
#include "protocol/bms_records.h"
#include "protocol/firmwareupgrade.h"
#include "protocol/serial_bms.h"
#include "protocol/writeallplan.h"

// The request engine: the one object of the worker thread that does bus work.
// Pages ask for work by queued calls to the task_ methods; each runs alone (the
// busy word in g_config is the lock and the abort channel) on the port the
// connection keeps open, or one opened for it while the connection is off,
// and reports by signals, which are queued to the GUI thread.
//
// The global records belong to the GUI thread: the engine decodes a reply into
// a record of its own and hands a copy to the GUI thread, which lays it over the
// global and then emits the refresh signals. A write carries its bytes by value.
class Task_Bms : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRequestBufferSize = 300;

    explicit Task_Bms(QObject *parent = nullptr);

    // How a kind of write is told (source texts of this context): its name,
    // the text of its success (null: none), and what to check when it went
    // out unanswered.
    struct WriteKind {
        const char *name;
        const char *done;
        const char *check;
        // Not sent, it is not told: what asks for it tries again by itself.
        bool retried = false;
    };

    Serial_BMS *serial() const { return m_serial; }
    // The number of requests every engine has numbered so far: a reply to a
    // request numbered no more than this went out before now.
    static quint64 exchangesSent() { return s_exchanges.load(); }
    // The plan of every exchange of the requests (kRequestPlan); a test whose
    // subject is not the plan may shorten it.
    void setRequestPlan(const RetryPlan &plan)
    {
        m_plan = plan;
        m_serial->setQuestionPlan(plan);
    }

    // Runs a request the main window's timer posted. One posted before a
    // page's take-over began is dropped when it comes to run: the page's
    // request, queued behind it, goes first.
    void timerRequest(void (Task_Bms::*request)());

    // Reads.
    void task_getBasicData();
    void task_firstOpenComPoll();
    void task_pollData();
    void task_getRQMasterData();
    void task_getRQSlaveData();
    void task_pollRQSlaveData();
    void task_getBmsProArgData();
    void task_getBmsPackArgData();
    void task_getBmsAdjData();
    // The configuration page's read: the pack block and, once it is answered,
    // the capacity block, both of the unit selected at the start, in one hold
    // of the bus, so no other request comes between them.
    void task_getBmsPackAndAdjData();
    void task_getBmsModuleData();
    void task_getBmsTimeData();
    void task_getBmsVersionData();
    void task_getBmsDebugData();
    void task_getBmsDV(int startAddr);
    void task_getBmsDP(int startAddr);
    void task_getHistory(int mode);

    // Writes and device commands. The bytes of a parameter or calibration write
    // are the page's slice of its register image, copied when the page asked
    // (WriteRelay); `ver` gives the version byte.
    // `madeAt`: the count of parameter changes the bytes were taken at
    // (ParameterModel::changes()).
    void task_setArg(int ver, int startAddr, QByteArray bytes, quint64 madeAt);
    void task_adj(int ver, int startAddr, QByteArray bytes);
    // The write-all sequence to bus address `addr`, as the user started it.
    void task_setAllArg(int addr, WriteAllPlan plan);
    void task_leaveDefault();
    void task_leaveFactory();
    void task_clearhistory();
    void task_resSys();
    // The protocol box's writes, made from the models at `madeAt`.
    void task_set485Deal(int index, quint64 madeAt);
    void task_setCanDeal(int index, quint64 madeAt);

    // Firmware upgrades of the image handed over (FirmwareImage::handOver);
    // each ends with sig_upgradePass or sig_upgradeNg, also when it was dropped
    // or asked to give up.
    void task_upgradeFirm();
    void task_forceUpgradeFirm();
    void task_canUpgradeFirm();

    // Decoding of a verified reply into its record, with the refresh signals.
    void comDataToStruct_0x44(const uint8_t *data, int len);
    void comDataToStruct_0x45(uint8_t addr, const uint8_t *data, int len);
    void comDataToStruct_0x78(uint8_t addr, uint16_t startAddr, const uint8_t *data, int len);
    void comDataToStruct_0x78_DV(uint8_t addr, uint16_t startAddr, const uint8_t *data, int len);
    void comDataToStruct_0x78_DP(uint8_t addr, uint16_t startAddr, const uint8_t *data, int len);

public slots:
    // One exchange each, called directly by the requests.
    void slot_sendOrder(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                        uint8_t *data);
    void slot_sendOrderDV(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                          uint8_t *data);
    void slot_sendOrderDP(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                          uint8_t *data);
    void slot_setReg(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                     uint8_t *data);
    void slot_adj(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                  uint8_t *data);
    void slot_set(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                  uint8_t *data);

signals:
    void sig_refUi_0x44();
    void sig_refUi_0x45();
    void sig_setBmsLinkStatus(uint8_t index, bool status);
    void sig_setBmsBasicInfo();
    void sig_setBmsProArgData();
    void sig_setBmsPackArgData();
    void sig_setBmsAdjData();
    void sig_setBmsModuleData();
    void sig_setBmsTimeData();
    void sig_setBmsVersionData();
    void sig_setBmsDebugData();
    void sig_setDVData();
    void sig_setDPData();
    void sig_setHistory();
    // A history request brought no record: it was dropped because the bus was
    // busy, no reply came, or another page took the bus over. `cut`: the read
    // cannot go on: the bus was taken over, or the request asked for the next
    // record and went out, so the unit may have moved on.
    void sig_historyMissed(bool cut);
    void sig_showInfomation(QString str);
    void sig_showCritical(QString str);
    // The end of a register write asked for by sig_setArg: false when it was
    // dropped, refused or not answered, so a page can show the BMS's state again.
    void sig_setArgResult(int startAddr, bool ok);
    // Progress and result of a firmware upgrade (the upgrade requests).
    void sig_setUpgradePlan(int value);
    void sig_upgradePass();
    void sig_upgradeNg();
    void sig_getSubDataRight(int index);
    void sig_firstOpenComPollResult(int index);
    // Progress of the write-all sequence, and its end (also when it was dropped).
    void sig_setAllArgProcess(int data);
    void sig_setAllArgEnded();
    void sig_addRealTab(int addr);
    void sig_scanProgress(int address);

private:
    // Who asked: a request of the periodic polling is dropped silently when the
    // bus is busy (so is a history request, whose page hears of it by
    // sig_historyMissed); a request the user asked for is told that the port is taken.
    enum class Origin { Periodic, User };

    // `hold` is what the bus word says while the request runs: LINK_BUSY, or
    // the work a take-over does not cut.
    bool beginTask(Origin origin, LinkState hold);
    void endTask();
    template <class Work>
    void taskFrame(Origin origin, Work work, LinkState hold = LINK_BUSY);

    using ExchangeSlot = void (Task_Bms::*)(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t, uint8_t *);
    using RegisterDecoder = void (Task_Bms::*)(uint8_t, uint16_t, const uint8_t *, int);

    // One exchange with `plan`, or the standard plan; true when a verified
    // reply arrived that holds the whole record of its block (a write's
    // reply carries no data). `effect`: see Serial_BMS::sendOrder_RQ. Each is
    // numbered as it goes out (m_exchange).
    bool exchange(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                  const uint8_t *data, const RetryPlan &plan, Serial_BMS::Effect effect = Serial_BMS::Effect::Value);
    bool exchange(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                  const uint8_t *data);
    // The exchange of slot_sendOrder; true when a verified reply was decoded.
    bool sendOrder(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                   const uint8_t *data, const RetryPlan &plan, Serial_BMS::Effect effect = Serial_BMS::Effect::Value);

    // What became of a write.
    enum class Write {
        Held,        // answered beyond doubt: the unit holds it
        NotSent,     // it never went out (the port closed, given up before, the unit silent when asked first)
        Unanswered,  // it went out and no answer came: the unit may hold it
    };
    // A register write (`data`: the guard and the bytes).
    Write confirmedWrite(uint8_t mAddr, uint16_t startAddr, uint16_t endAddr, uint16_t len, const uint8_t *data,
                         Serial_BMS::Effect effect);
    void reportWrite(Write result, uint8_t mAddr, const WriteKind &kind);
    // Why a write did not go out, in the user's words.
    QString notSentReason() const;
    QString unconfirmedReason(const QString &unit) const;
    static QString otherMasterText();
    // sig_setBmsLinkStatus, unless the request was given up without an
    // answer, or its unit sent frames it could not be told by (a unit that
    // answered is never shown silent).
    void tellLink(uint8_t mAddr, bool ok);
    // A page's read of the block at `startAddr` the take-over of another action ended is told.
    void tellReadCut(bool answered, uint16_t startAddr);
    Write m_writeResult = Write::NotSent; // of the last reported write
    uint8_t m_writeAddr = 0;            // and the unit it went to
    // One DV or DP register read, decoded by `decode` when it is answered.
    void registerRead(RegisterDecoder decode, uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr,
                      uint16_t len, const uint8_t *data);
    // Hands a decoded DV or DP register to the GUI thread with its refresh and text.
    void registerValue(DvDpData &global, void (Task_Bms::*refresh)(), const char *text, uint16_t startAddr,
                       const uint8_t *data, int len);
    void readBlock(Origin origin, uint8_t order, uint16_t startAddr, uint16_t endAddr);
    void decodeReply();
    void pollAddresses(std::atomic<uint8_t> &flag, uint8_t order, uint16_t startAddr, uint16_t endAddr);
    void checkClock(uint8_t mAddr);
    // Writes the bytes behind the guard with version byte `version`; they
    // were taken from the parameter models at the count `madeAt`.
    void sendWrite(uint8_t version, int startAddr, const QByteArray &bytes, ExchangeSlot slot, quint64 madeAt);
    static bool writeFits(int startAddr, const QByteArray &bytes);
    // False, after saying why, when `values` hold defaults of the device
    // profile the user has not let go out: nothing that needs them is sent.
    bool profileAllows(const DeviceProfile::Values &values);
    // True when the write is held by its unit; `command` is the device
    // profile's word among the bytes (null for none).
    bool registerWrite(int ver, int startAddr, const QByteArray &bytes, ExchangeSlot slot, quint64 madeAt,
                       DeviceProfile::Value command = nullptr);
    // The device command of register `reg`, its word from the device profile.
    void sendCommand(uint16_t reg);
    // Writes an inverter-protocol index to its register; the click that
    // asked for it saw the models at `madeAt`.
    void sendProtocolIndex(uint16_t reg, int index, quint64 madeAt);
    enum class WriteAllOutcome { NotSelected, Written, WrittenInPart, NotWritten, NotConfirmed };
    // Writes the frames of an item up to the first not held; returns how
    // many are held, and in `last` what became of the last one written.
    int writeFrames(uint8_t addr, const QVector<WriteAllPlan::Frame> &frames, quint64 madeAt, Write *last);
    // The last exchange, a write of `bytes` made at `madeAt`, was answered by `addr`.
    void tellWritten(uint8_t addr, int startAddr, const QByteArray &bytes, quint64 madeAt);
    void reportWriteAll(const QVector<WriteAllOutcome> &outcomes, bool failed);
    // Runs `work` in the GUI thread after everything handed over before it;
    // at once when called there.
    void inGuiThread(std::function<void()> work);

    // Runs one upgrade sequence; on the serial port inside the request frame,
    // over CAN with the bus word alone.
    void runUpgrade(FirmwareUpgrade::Way way, void (FirmwareUpgrade::*sequence)());

    Serial_BMS *m_serial;
    // The exchanges of every engine numbered in the order they go out, and
    // the number of this engine's last: a read's reply and a write's answer
    // carry their request's number, so the parameter models know which of
    // the two the unit saw first.
    static std::atomic<quint64> s_exchanges;
    quint64 m_exchange = 0;
    uint8_t m_request[kRequestBufferSize] = {};
    // The engine's own copy of the version record, for the version byte of
    // the writes it builds itself.
    BmsVersionData m_version = {};
    RetryPlan m_plan = kRequestPlan;
    // The take-overs seen when the last request began.
    uint32_t m_seenTakeovers = 0;
    // The request running is one the window's timer posted (timerRequest).
    bool m_timerRequest = false;
    // Where the start-up scan goes on: an interrupted scan resumes there, on
    // the line it ran on (Serial_BMS::lineChanges).
    int m_scanFrom = 1;
    uint32_t m_scanLine = 0;
};

#endif
