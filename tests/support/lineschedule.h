#ifndef LINESCHEDULE_H
#define LINESCHEDULE_H

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVector>

#include "tools/bmssim/bmssimulator.h"

// One schedule of the line drawn from a seed: the line (its rate, paced byte
// by byte at it, faster or not at all, one to three units, two-wire or not,
// an echoing adapter or not), what each unit holds (its history may log one
// record twice, a reply may hold another valid frame inside it), and 3-10
// steps, each a request with the faults of the units' next replies (and of
// the adapter's copy of its first frame, and another master's frames), or a
// change of the line, some of them clicked while the step before runs; and
// the steps some of them call for after them. QRandomGenerator(seed) alone
// draws it, so a seed draws the same schedule on every machine.
class LineSchedule
{
public:
    enum class Kind {
        ReadClock,       // the clock block of a unit
        ReadProtection,  // the protection block of a unit
        ReadVersion,     // the version block of a unit, whose bytes never change
        Write,           // a value to the schedule's register of a unit
        SecondSet,       // a page's Set of another value to the register the step before writes, taking the bus
        TakeOver,        // a page's read of a unit taking the bus from the request before
        History,         // the history page's Read of a unit, to its end
        Command,         // a device command (value: which, kCommands) to a unit
        Calibration,     // a calibration write (value) to a unit
        WriteAll,        // write-all of the schedule's register alone (value) to a unit
        ConnectionOn,
        ConnectionOff,
        Rate,            // the port set to another rate, the units following once it switches
        LostPort,        // the adapter pulled out and plugged in again, then the connection switched off and on
    };
    // The device commands a Command step draws from, as the simulator names them.
    static const QStringList kCommands;
    // The calibration register every calibration goes to.
    static constexpr int kCalibrationRegister = 0x2100;
    struct Fault {
        BmsSimulator::Fault fault;
        int param;  // Slow: ms late (0: on time); TwoReplies: a third copy this late (0: none);
                    // ReadLate: the copy read at the latest this long after it ended (0: 2 s);
                    // LateCopy: the copy this long after the reply; SpoiltHeader: the byte spoilt;
                    // HandedLate: handed to the tool this long after it ended
    };
    // Another master's read of a unit's clock or version block, this long
    // after the step begins; the tool hears byte `spoilt` of it changed (-1: none).
    struct Foreign {
        int unit = 0;
        bool version = false;
        int afterMs = 0;
        int spoilt = -1;
        int answerAfterMs = 0;  // the unit's answer this long after the request ended
    };
    // How the units' replies are paced: at the rate the tool sets, at a rate
    // of their own above it (a unit's own USB port, a network bridge), or
    // not at all (a program answering on a pseudo-terminal).
    enum class Pacing { Port, Faster, None };
    struct EchoFault {
        bool drawn = false;
        BmsSimulator::EchoFault fault = BmsSimulator::EchoFault::Late;
        int param = 0;
    };
    struct Step {
        Kind kind = Kind::ReadClock;
        Kind read = Kind::ReadClock;  // a take-over's read
        int unit = 0;
        int value = 0;       // a write's value, a rate's baud
        // A page's step (and a change of the rate or a lost port clicked
        // while the step before runs): the click this long after the request
        // before sent its first frame; -1: once the line is idle.
        int atMs = -1;
        int foreignMs = -1;  // another master's frame this long after the step begins; -1: none
        QVector<Foreign> polls;  // another master polling the question blocks meanwhile
        bool sameAction = false;  // planned: the command or calibration of the step before again
        // The units' next replies from the step's first frame on, each the
        // next fault in turn (a history read: over all its records); `aimed`:
        // the replies to the step's own frames only (a question the engine
        // asks first passes them by).
        QVector<Fault> faults;
        bool aimed = false;
        EchoFault echo;  // the adapter's copy of the step's first frame, on an echoing line
    };

    static LineSchedule draw(quint32 seed);

    // The schedule, a line for the line and one per step, as the failures print it.
    QStringList text() const;
    QString stepText(int index) const;

    // Whether the step is clicked from the GUI thread (a page's, or a change
    // of the line while the step before runs), or run by the worker in turn
    // after the step before.
    static bool byPage(const Step &step);
    static bool asksUnit(Kind kind);
    // Whether the user is to be told what became of the step: a Set, a
    // command or a calibration.
    static bool isTold(Kind kind);
    // Whether the step writes the schedule's register.
    static bool writesRegister(Kind kind);
    // The line's rate and the connection when the step runs.
    int baudAt(int step) const;
    bool connectedAt(int step) const;
    // Whether the port opens for the step: the step switches the connection
    // or the rate, or the connection is off and each request opens it.
    bool opensPort(int step) const;
    // The key of the step's own frames: its unit's address byte, the order
    // and the start register; empty for a change of the line.
    QByteArray keyOf(const Step &step) const;
    // The longest a reply takes on the line at `baud` (a protection block), in ms.
    static int longestReplyMs(int baud);

    quint32 seed = 0;
    int baud = 9600;
    bool twoWire = false;
    bool echo = false;
    bool connected = true;  // at the start
    int tryMs = 600;
    int queuePauseMs = 0;   // a unit's pause before each answer queued behind its answer before
    Pacing pacing = Pacing::Port;
    int pacedBaud = 0;      // Faster: the units' rate
    int reg = 0;            // the protection register every write goes to
    QVector<int> initial;   // per unit (index unit - 1): what the register holds at first
    QVector<int> records;   // per unit: the history records it holds
    QVector<int> twins;     // per unit: the record logged twice, one after the other (-1: none)
    // Per unit: the block whose reply holds another valid frame inside it
    // (its start; 0: none).
    QVector<int> inner;
    QVector<Step> steps;

    // The unit's history as the simulator holds it: its records, the twin twice.
    QList<QByteArray> history(int unit) const;

private:
    void drawLine(QRandomGenerator &random);
    // `otherBaud`: the rate a Rate step switches to and from; 0: none.
    void drawSteps(QRandomGenerator &random, int otherBaud);
    void drawRequest(QRandomGenerator &random, const Step *before, Step *step);
    QVector<Step> drawFollowing(QRandomGenerator &random, bool rateChanges, bool room);
    QVector<Step> drawRepeat(QRandomGenerator &random, const Step &last);
    QVector<Step> drawSilence(QRandomGenerator &random);
    QVector<Step> drawStrays(QRandomGenerator &random);
    QVector<Fault> drawHandedLate(QRandomGenerator &random, int replies) const;
    QVector<Foreign> drawPolls(QRandomGenerator &random, int unit) const;
    void drawPacing(QRandomGenerator &random, int otherBaud);
    void drawInner(QRandomGenerator &random);
    Kind drawKind(QRandomGenerator &random, const Step *before, bool connectedNow, bool rateChanges) const;
    QVector<Fault> drawFaults(QRandomGenerator &random, bool write, bool acts) const;
    QVector<Fault> drawHistoryFaults(QRandomGenerator &random, int records) const;
    Fault drawFault(QRandomGenerator &random) const;
    int drawLateness(QRandomGenerator &random) const;
    EchoFault drawEchoFault(QRandomGenerator &random, bool acts) const;
    int drawValue(QRandomGenerator &random, int unit);
    void drawKindParams(QRandomGenerator &random, const Step *before, Step *step);
    static QString faultText(const Fault &fault);
    QString lineText() const;
    static QString pollsText(const QVector<Foreign> &polls);
    static QString kindText(Kind kind);

    QVector<int> m_values;  // every value written or held, so each is told apart
    QVector<int> m_last;    // per unit: the value drawn last for the register
    int m_slowestBaud = 9600;  // the slowest rate the tool sets
};

#endif
