#ifndef BMSSIMULATOR_H
#define BMSSIMULATOR_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "protocol/register_map.h"
#include "tools/bmssim/serialbootloader.h"

// A BMS bus on a pseudo-terminal: answers the serial register protocol for the
// units it holds, from a byte-addressed register map per unit, and can spoil its
// replies on request. It also speaks the boot protocol: a unit asked to enter
// its boot loader (or put there) takes a firmware image block by block. It runs
// on its own thread; every public call is thread-safe.
class BmsSimulator
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Fault {
        Silence,     // no reply
        BadCrc,      // the reply's CRC (or byte sum) is wrong
        WrongEcho,   // the reply carries another order (param, default 0x45), CRC good
        NoiseByte,   // one byte (param, default the address byte) before the reply
        SplitChunks, // the reply in chunks of param bytes (default 3), a few ms apart
        TwoReplies,  // the reply twice in one write; param > 0: and a third copy param ms after
        Slow,        // the reply param ms late
        Raw,         // these exact bytes instead of the reply
        ShortData,   // the reply's data cut to param bytes, a well-formed frame
        Preceded,    // these bytes (a late reply of another request, say), then the reply
        Unheard,     // the next frame sent is lost on the line: no unit takes it
        ReadLate,    // the reply twice, back to back; the tool reads nothing from the second
                     // copy's first byte until its next frame reaches the line (at most param ms
                     // after that copy ends, default 2000): a busy machine that wrote over it
        LateCopy,    // the reply on time, and a copy of it param ms after it ended (a unit or
                     // adapter answering twice); the unit's answers to later frames follow the copy
        SpoiltHeader, // byte param of the reply (0 address, 1 order, 2 and 3 start register)
                      // has its low bit flipped, its CRC the reply's as it was: it fails its check
        HandedLate,  // the reply on the line on time, but handed to the tool only param ms after
                     // it ended, in one write with whatever came meanwhile (a reader woken late,
                     // a USB adapter's latency); what follows it on the line waits for it
    };

    BmsSimulator();
    ~BmsSimulator();
    BmsSimulator(const BmsSimulator &) = delete;
    BmsSimulator &operator=(const BmsSimulator &) = delete;

    // A register-protocol frame carrying `data`, with its length and a valid CRC.
    static QByteArray frame(uint8_t addressByte, uint8_t order, uint16_t start, uint16_t end,
                            const QByteArray &data);

    // Opens the pseudo-terminal pair and starts answering; false when no pty can be had.
    bool start();
    void stop();
    // The path a serial port opens: a link of a name of its own to the
    // pseudo-terminal, so a lock file a killed test left for the terminal's
    // number never stands in the way.
    QString portName() const { return m_portName; }

    void addUnit(int address);
    void removeUnit(int address);
    bool hasUnit(int address) const;
    QByteArray registers(int address, int start, int count) const;
    void setRegisters(int address, int start, const QByteArray &bytes);
    // Every value the `count` bytes at `start` held since the unit was added
    // (its zeros first, then each change: what it was given, writes that
    // landed, the clock as each read found it), in order, each change once.
    QList<QByteArray> valuesHeld(int address, int start, int count) const;
    // The values the `count` bytes at `start` held at some moment from
    // `from` to `to`: the one at `from` and every change until `to`.
    QList<QByteArray> valuesHeldBetween(int address, int start, int count, Clock::time_point from,
                                        Clock::time_point to) const;
    // Data of the reply to a request that is not a plain register read or write
    // (the master and slave orders); no stored reply means no answer.
    void setOrderReply(int address, uint8_t order, const QByteArray &data);
    // A read that starts at `start` answers `length` register bytes whatever end it
    // asks for, as blocks of variable length do (the real-time block).
    void setReadLength(int address, int start, int length);
    // Sets the last ten bytes of `block` (not the clock's) and its first two
    // so that the reply to a read of it holds another frame with a valid
    // check (unit 20's one-byte read answer) that ends one byte before the
    // reply does, on its first check byte: as plain values may make one by
    // chance. False for a unit missing or a block too short.
    bool setFrameInReply(int address, const RegisterBlock &block);

    // The unit's clock keeps time from the moment it is set; the registers
    // 0x2800..0x280B show it, and a write of them sets it.
    void setClock(int address, const QDateTime &time);
    QDateTime clock(int address) const;

    // The event history: 89-byte records read one at a time at 0x4000 (mode 0 the
    // first, 1 and 2 the next); past the last record a record with status 0 answers.
    // The clear-history command of the device profile empties it.
    void setHistory(int address, const QList<QByteArray> &records);
    int historyCount(int address) const;

    // Whether the unit is in calibration mode: the device profile's enter and
    // exit words written to 0x2914 switch it.
    bool adjMode(int address) const;
    // The device commands (restore defaults, factory reset, clear history,
    // restart) the unit has taken, by their device-profile names, in order.
    QStringList commands(int address) const;
    // What the unit acted on: each command as commands() names it, and each
    // calibration ("calibration" and its first register, in hex), with the
    // receivedFrames() index of the frame that made it act.
    struct Action {
        QString name;
        int frame;
    };
    QList<Action> actions(int address) const;

    // The tag a write must carry to land; empty (the default) means the device profile's.
    void setWriteTag(const QByteArray &tag);

    // The next `times` replies get the fault (Unheard: the next frames).
    // Aimed at a `key`, the first four bytes of a request frame (address
    // byte, order, start register): only replies to frames of that key
    // (Unheard: those frames) take it, before any fault not aimed; others
    // pass it by, and the faults not aimed stay queued as they were.
    void injectFault(Fault fault, int times = 1, int param = 0, const QByteArray &key = QByteArray());
    // The next `times` frames the tool sends that `which` picks are lost on
    // the line, as Unheard loses the next frames whatever they are.
    void loseFrames(const std::function<bool(const QByteArray &)> &which, int times = 1);
    // A fault as a reply (or a frame, Unheard) took it: the receivedFrames()
    // index of the frame it answered.
    struct AppliedFault {
        int frame;
        Fault fault;
        int param;
    };
    QList<AppliedFault> appliedFaults() const;
    // A line that loses `percent` of the replies at random, drawn from `seed`
    // (the same seed loses the same replies); 0 loses none.
    void setReplyLoss(int percent, quint32 seed);
    void injectRawReply(const QByteArray &bytes);
    void injectBeforeReply(const QByteArray &bytes);
    void clearFaults();

    // A fault of the line rather than of a unit: a half-duplex adapter that
    // copies every request back before any answer (or none) follows; one that
    // turns its receiver round late loses the first `lostBytes` of each copy.
    void setLineEcho(bool on, int lostBytes = 0);
    // The copy of frame number `frame` (counted as receivedFrames() counts)
    // comes back `ms` late, as from a loaded adapter or driver.
    void delayEcho(int frame, int ms);
    // What befalls the adapter's copy of the next frame the tool sends (on
    // an echoing line): it comes param ms late, with a byte spoilt, both,
    // or without its first param bytes.
    enum class EchoFault { Late, Spoilt, SpoiltLate, Partial };
    void injectEchoFault(EchoFault fault, int param = 0);
    // The pseudo-terminal is closed, as an adapter pulled out, and a new one
    // opened behind the same port name, as the adapter plugged in again:
    // what was on its way to the tool is lost.
    void losePort();
    // Another master's frame goes on the line `afterMs` from now (at the
    // line rate when paced): a frame the tool sends over it counts as one
    // over a reply.
    void sendForeignFrame(const QByteArray &frame, int afterMs = 0);
    // Another master's request goes on the line as sendForeignFrame() puts
    // it (once the tool's frame under way is off it), and the unit it
    // addresses takes it once it is off the line and answers in turn:
    // behind what it received before, ahead of what it receives after. It is no receivedFrames()
    // frame; its answer's line frame answers -1 and is `foreignAnswer`.
    // `spoiltByte` >= 0: the tool hears that byte of the request changed,
    // while the unit took it whole. The unit begins its answer `answerAfterMs`
    // after the request ended (its answers to later frames follow it).
    void sendForeignRequest(const QByteArray &request, int afterMs = 0, int spoiltByte = -1, int answerAfterMs = 0);
    // Another master polling unit `address`: a read of each block in turn,
    // one every `everyMs` from `afterMs` on, for `forMs`, each sent and
    // answered as sendForeignRequest() does.
    void pollAsAnotherMaster(int address, const QList<RegisterBlock> &blocks, int everyMs, int forMs,
                             int afterMs = 0);
    // A read frame of `block` to unit `address`, as a master sends it.
    static QByteArray readRequest(int address, const RegisterBlock &block);

    // How a paced reply reaches the tool: whole once its last byte is due, or
    // byte by byte, each when its last bit would have arrived (as an adapter
    // passes a real line's bytes on).
    enum class Pacing { Whole, Bytes };
    // Replies at the line rate of `baud` (10 bits a byte); 0: at the rate the
    // tool set the port to, and no frame is lost over a reply.
    void setPacingBaud(int baud, Pacing pacing = Pacing::Whole);
    // Every reply handed over whole at once, with no wire time at all, as a
    // program answering on a pseudo-terminal does (the tool's frames take
    // none either); off: paced as set above.
    void setUnpaced(bool on);
    // Paced at whatever rate the tool sets the port to, as the units follow
    // a change of rate once the port switches (the rate given above until
    // the tool sets one); off: at the rate given above.
    void setPacingFollowsPort(bool on);
    // A 2-wire line (paced only): a frame the tool sends while a unit's reply is
    // on the line, or starts while the frame is, is lost there: no unit takes it.
    void setTwoWire(bool on);
    // A unit answering frames it received while it answered others begins
    // each such answer this long after the one before (0: at once).
    void setQueuePause(int ms);
    // The frames that started over a reply on the line, lost or not.
    QList<QByteArray> framesOverReplies() const;

    // How the firmware answers the request to enter its boot loader: with
    // rateIndex (-1: the rate asked for) and blockUnits (block size / 32), or
    // not at all (legacy firmware, which still enters its boot loader).
    void setBootNegotiation(bool answers, int rateIndex = -1, int blockUnits = 4);
    // The boot loader answers only while the line is set to this rate (one of
    // the standard rates); 0: at any rate.
    void setBootLineRate(int baud);
    // Whether the boot loader answers the jump (it starts the application either way).
    void setBootAnswersJump(bool answers);
    // After `frames` more boot-loader frames were answered the whole bus falls
    // silent, as a pulled cable, until clearSilence(); -1 switches it off.
    void silenceAfterBootFrames(int frames);
    bool silenced() const { return m_silenced; }
    void clearSilence();
    // A unit caught in its boot loader at power-up (legacy mode).
    void enterBootLoader();
    bool inBootLoader() const;
    // The block bytes the boot loader has taken, padding included.
    QByteArray bootImage() const;
    // The image of the last jump whose length and CRC-32 matched.
    QByteArray flashedImage() const;

    // Every complete request frame received, addressed to a unit or not.
    QList<QByteArray> receivedFrames() const;
    int receivedCount() const;
    // When each of them began on the line (paced: once the frames before it
    // were off it), as the simulator's clock counts.
    QList<Clock::time_point> receivedTimes() const;
    // When each of them reached the simulator: the tool wrote it then, or
    // a moment before.
    QList<Clock::time_point> receivedArrivals() const;
    // When each stretch of bytes the bus sent the tool (a reply, a part of
    // one sent apart, another master's frame) ended on the line, in order.
    QList<Clock::time_point> replyEnds() const;
    // A stretch of bytes the bus put on the line for the tool: a unit's
    // reply (or a part of one sent apart), another master's frame, or an
    // echoing adapter's copy of the tool's frame.
    struct LineFrame {
        Clock::time_point start;         // its first bit on the line
        Clock::time_point end;           // its last bit (no byte is written earlier)
        Clock::time_point firstWritten;  // its first byte handed to the terminal (max() until then)
        int answers;                     // the receivedFrames() index it answers; -1: another master's
        int copies = 1;                  // the reply as many times over, back to back
        bool echo = false;               // an echoing adapter's copy of a frame the tool sent
        // Where its bytes went in what the terminal was handed (written()):
        // the terminal, and its first and last byte there (-1 until written).
        int terminal = 0;
        qint64 firstByte = -1;
        qint64 lastByte = -1;
        bool foreignAnswer = false;  // a unit's answer to another master's request (answers -1)
        // A foreign answer's: when its unit took the request it answers (that
        // request's end on the line); the answer was formed after it.
        Clock::time_point requestTaken{};
    };
    QList<LineFrame> lineFrames() const;
    // Every byte each terminal was handed, in order: the first terminal's
    // first; the one the port name leads to now is the last.
    QList<QByteArray> written() const;
    // The terminal the port name leads to now (its index in written()), and
    // the bytes it was handed so far.
    struct Handed {
        int terminal;
        qint64 bytes;
    };
    Handed handed() const;
    void clearReceived();

private:
    struct Unit {
        QByteArray registers;
        QMap<uint8_t, QByteArray> orderReplies;
        QMap<int, int> readLengths;
        qint64 clockOffsetSecs = 0;  // unit clock minus PC clock
        QList<QByteArray> history;
        int historyCursor = 0;
        bool adjMode = false;
        QStringList commands;
        QList<Action> actions;
        // Every change of the registers, in order.
        struct Change {
            int start;
            QByteArray bytes;
            Clock::time_point at;
        };
        QList<Change> changes;
    };
    struct PendingFault {
        Fault fault;
        int param;
        QByteArray raw;
    };

    // Bytes for the tool, written once they are due, and the line frame they
    // are of (-1: none).
    struct Outgoing {
        Clock::time_point due;
        QByteArray bytes;
        int frame = -1;
        Clock::time_point handedAt = Clock::time_point::min();  // not written before then
    };
    // Another master's frame; `answered`: a request its unit takes whole,
    // though the tool may hear `heard` spoilt.
    struct Foreign {
        QByteArray frame;
        Clock::time_point due;
        bool answered = false;
        QByteArray heard;
        int answerAfterMs = 0;
    };
    struct Loss {
        std::function<bool(const QByteArray &)> which;
        int times;
    };
    // A reply's time on the line.
    struct Transmission {
        Clock::time_point start;
        Clock::time_point end;
    };

    bool linkTerminal(const QString &terminal);
    void run();
    void readInput();
    void takeFrames();
    void dropInput(int count);
    int nextFrameLength();
    void handleFrame(const QByteArray &frame, Clock::time_point arrival);
    static void store(Unit &unit, int start, const QByteArray &bytes);
    bool overReply(Clock::time_point start, Clock::time_point end) const;
    bool unheard(const QByteArray &frame);
    bool replyTo(const QByteArray &frame, QByteArray *reply);
    QByteArray buildReply(Unit &unit, const QByteArray &request);
    int lineRate() const;
    void sendReply(QByteArray reply, const QByteArray &request, Clock::time_point requestEnd, int answers);
    bool takeAimed(const QByteArray &request, bool unheardOnly, PendingFault *fault);
    int paceRate() const;
    static Clock::duration wireTime(qint64 bytes, int baud);
    int schedule(const QByteArray &bytes, Clock::time_point start, int answers, int copies = 1);
    void handOverLate(int frame, Clock::time_point at);
    void queueForeign(const Foreign &foreign);
    void putForeign(const Foreign &foreign);
    int noteLineFrame(Clock::time_point start, Clock::time_point end, int answers, int copies);
    void sendDueForeign();
    void takeDueForeign();
    Clock::time_point nextWake() const;
    void echo(QByteArray frame, Clock::time_point start);
    void reopenTerminal();
    bool openTerminal();
    void writeDue();
    void writeAll(const QByteArray &bytes);
    void takeWake();
    QByteArray readReply(Unit &unit, uint16_t start, uint16_t end, const QByteArray &request);
    QByteArray historyRecord(Unit &unit, int mode);
    void applyWrite(Unit &unit, uint16_t start, const QByteArray &data);
    void applyCommand(Unit &unit, uint16_t start, const QByteArray &word);
    static QByteArray valueAt(const Unit &unit, int start, int count, Clock::time_point at);

    int m_master = -1;
    int m_slaveKeepAlive = -1;
    int m_wakePipe[2] = {-1, -1};
    QString m_portName;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_paceBaud{0};
    std::atomic<bool> m_paceBytes{false};
    std::atomic<bool> m_unpaced{false};
    std::atomic<bool> m_twoWire{false};
    std::atomic<int> m_queuePauseMs{0};
    std::atomic<bool> m_paceFollowsPort{false};
    std::atomic<bool> m_losePort{false};
    // The simulator thread's own: what waits to be written, when the line is
    // done with what it carries so far (paced), when the tool's last frame
    // ends on it, the replies on it lately, and when the bytes of the input
    // arrived (each read's byte count and time).
    std::deque<Outgoing> m_out;
    Clock::time_point m_lineFree;
    char m_lineLastFrom = 0;  // the address byte of the reply last put on the line
    Clock::time_point m_requestsFree;
    // Bytes due after m_heldFrom wait for the tool's next frame, at most until m_heldUntil.
    Clock::time_point m_heldFrom = Clock::time_point::max();
    Clock::time_point m_heldUntil;
    std::deque<Transmission> m_transmissions;
    std::deque<std::pair<int, Clock::time_point>> m_arrivals;
    std::atomic<bool> m_lineEcho{false};
    std::atomic<int> m_echoLostBytes{0};
    std::atomic<int> m_lateEchoFrame{-1};
    std::atomic<int> m_lateEchoMs{0};
    std::atomic<int> m_bootLineRate{0};
    std::atomic<int> m_bootFramesBeforeSilence{-1};
    std::atomic<bool> m_silenced{false};

    mutable std::mutex m_mutex;
    QMap<int, Unit> m_units;
    std::deque<PendingFault> m_faults;
    std::deque<std::pair<QByteArray, PendingFault>> m_aimedFaults;  // by the key they are aimed at
    QList<Loss> m_losses;
    QList<AppliedFault> m_applied;
    std::deque<std::pair<EchoFault, int>> m_echoFaults;
    int m_handling = -1;  // the receivedFrames() index of the frame a unit takes now
    int m_lossPercent = 0;
    QRandomGenerator m_lossDraw;
    QByteArray m_writeTag;
    QList<QByteArray> m_received;
    QList<Clock::time_point> m_receivedTimes;
    QList<Clock::time_point> m_receivedArrivals;
    QList<Clock::time_point> m_replyEnds;
    QList<LineFrame> m_lineFrames;
    int m_lineFrameBase = 0;  // line frames cleared before the first of m_lineFrames
    QList<QByteArray> m_written;  // what each terminal was handed
    QList<QByteArray> m_overReplies;
    std::deque<Foreign> m_foreign;  // to go on the line when due, in order
    // The simulator thread's own: requests of another master on the line,
    // for their unit to take once off it (at `due`).
    std::deque<Foreign> m_foreignHeard;
    SerialBootLoader m_boot;
    QByteArray m_input;
};

#endif
