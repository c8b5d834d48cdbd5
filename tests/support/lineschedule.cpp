#include "tests/support/lineschedule.h"

#include <algorithm>

#include "protocol/register_map.h"

namespace {

using Kind = LineSchedule::Kind;
using Fault = BmsSimulator::Fault;

struct Rate {
    int baud;
    int weight;
};
// Slow lines are drawn less often: a protection block takes 1.1 s at 2400 baud.
constexpr Rate kRates[] = {{2400, 10}, {9600, 40}, {19200, 25}, {115200, 25}};

int drawRate(QRandomGenerator &random, int other)
{
    int total = 0;
    for (const Rate &r : kRates)
        total += r.baud == other ? 0 : r.weight;
    int pick = int(random.bounded(total));
    for (const Rate &r : kRates) {
        if (r.baud == other)
            continue;
        if (pick < r.weight)
            return r.baud;
        pick -= r.weight;
    }
    return kRates[0].baud;
}

bool isRequest(Kind kind)
{
    return kind != Kind::ConnectionOn && kind != Kind::ConnectionOff && kind != Kind::Rate;
}

} // namespace

LineSchedule LineSchedule::draw(quint32 seed)
{
    QRandomGenerator random(seed);
    LineSchedule s;
    s.seed = seed;
    s.drawLine(random);
    // Some schedules change the rate, between this one and another.
    const int otherBaud = random.bounded(4) == 0 ? drawRate(random, s.baud) : 0;
    // A try holds the longest reply at the slower rate, as the engine's plan
    // would; shorter than the tool's 1.5 s for speed.
    const int slowest = otherBaud > 0 ? std::min(s.baud, otherBaud) : s.baud;
    s.tryMs = std::max(300 + int(random.bounded(301)), longestReplyMs(slowest) + 100);
    s.drawSteps(random, otherBaud);
    return s;
}

int LineSchedule::longestReplyMs(int baud)
{
    const int bytes = RegisterMap::protection.length() + 10;
    return (bytes * 10 * 1000 + baud - 1) / baud;
}

void LineSchedule::drawLine(QRandomGenerator &random)
{
    const int units = 1 + int(random.bounded(3));
    baud = drawRate(random, 0);
    twoWire = random.bounded(2) == 1;
    echo = random.bounded(5) == 0;
    connected = random.bounded(4) != 0;
    reg = RegisterMap::protection.start + 2 * int(random.bounded(60));
    for (int unit = 1; unit <= units; ++unit) {
        initial.append(drawValue(random));
        records.append(int(random.bounded(9)));
    }
}

void LineSchedule::drawSteps(QRandomGenerator &random, int otherBaud)
{
    const int count = 3 + int(random.bounded(8));
    bool connectedNow = connected;
    int baudNow = baud;
    for (int i = 0; i < count; ++i) {
        const Step *before = steps.isEmpty() ? nullptr : &steps.last();
        Step step;
        step.kind = drawKind(random, before, connectedNow, otherBaud > 0);
        if (step.kind == Kind::ConnectionOn || step.kind == Kind::ConnectionOff)
            connectedNow = step.kind == Kind::ConnectionOn;
        if (step.kind == Kind::Rate) {
            baudNow = baudNow == otherBaud ? baud : otherBaud;
            step.value = baudNow;
        }
        if (isRequest(step.kind))
            drawRequest(random, before, &step);
        steps.append(step);
    }
}

// What a request asks of which unit, when a page clicks it, how the units
// answer it, and whether another master talks meanwhile.
void LineSchedule::drawRequest(QRandomGenerator &random, const Step *before, Step *step)
{
    step->unit = step->kind == Kind::SecondSet ? before->unit : 1 + int(random.bounded(initial.size()));
    if (step->kind == Kind::Write || step->kind == Kind::SecondSet)
        step->value = drawValue(random);
    if (step->kind == Kind::TakeOver)
        step->read = random.bounded(2) ? Kind::ReadClock : Kind::ReadProtection;
    const bool followsRequest = before && isRequest(before->kind);
    if (step->kind == Kind::SecondSet || step->kind == Kind::TakeOver
        || (step->kind == Kind::History && followsRequest && random.bounded(2)))
        step->atMs = int(random.bounded(2 * tryMs + 1));
    step->faults = step->kind == Kind::History ? drawHistoryFaults(random, records.at(step->unit - 1))
                                               : drawFaults(random);
    if (random.bounded(100) < 12)
        step->foreignMs = int(random.bounded(2 * tryMs + 1));
}

// A page's Set of the register again only while a write of it runs; a
// take-over only of a request.
LineSchedule::Kind LineSchedule::drawKind(QRandomGenerator &random, const Step *before, bool connectedNow,
                                          bool rateChanges) const
{
    const bool afterWrite = before && (before->kind == Kind::Write || before->kind == Kind::SecondSet);
    const bool afterRequest = before && isRequest(before->kind);
    const struct {
        Kind kind;
        int weight;
    } kinds[] = {
        {Kind::ReadClock, 12},
        {Kind::ReadProtection, 10},
        {Kind::Write, 18},
        {Kind::SecondSet, afterWrite ? 14 : 0},
        {Kind::TakeOver, afterRequest ? 8 : 0},
        {Kind::History, 9},
        {Kind::ConnectionOn, connectedNow ? 0 : 5},
        {Kind::ConnectionOff, connectedNow ? 5 : 0},
        {Kind::Rate, rateChanges ? 8 : 0},
    };
    int total = 0;
    for (const auto &k : kinds)
        total += k.weight;
    int pick = int(random.bounded(total));
    for (const auto &k : kinds) {
        if (pick < k.weight)
            return k.kind;
        pick -= k.weight;
    }
    return Kind::ReadClock;
}

// A request's replies: all on time, late by a lateness that stays, grows or
// shrinks from try to try, or a mix of faults.
QVector<LineSchedule::Fault> LineSchedule::drawFaults(QRandomGenerator &random) const
{
    QVector<Fault> faults;
    const int shape = int(random.bounded(100));
    const int tries = 1 + int(random.bounded(3));
    if (shape < 35)
        return faults;
    if (shape < 65) {
        const int first = drawLateness(random);
        const int sign = int(random.bounded(3)) - 1;
        const int step = sign * (100 + int(random.bounded(500)));
        for (int i = 0; i < tries; ++i)
            faults.append({BmsSimulator::Fault::Slow, std::max(0, first + i * step)});
        return faults;
    }
    for (int i = 0; i < tries; ++i)
        faults.append(drawFault(random));
    return faults;
}

// A history read's replies, over all its records (and the answer past the
// last): mostly on time with a fault here and there, or a unit late on
// every one of them.
QVector<LineSchedule::Fault> LineSchedule::drawHistoryFaults(QRandomGenerator &random, int records) const
{
    QVector<Fault> faults;
    const int shape = int(random.bounded(100));
    if (shape < 35)
        return faults;
    if (shape < 55) {
        const int lateness = drawLateness(random);
        // Each request may be tried three times.
        for (int i = 0; i < 3 * (records + 1); ++i)
            faults.append({BmsSimulator::Fault::Slow, lateness});
        return faults;
    }
    for (int i = 0; i <= records; ++i)
        faults.append(random.bounded(4) == 0 ? drawFault(random) : Fault{BmsSimulator::Fault::Slow, 0});
    while (!faults.isEmpty() && faults.last().fault == BmsSimulator::Fault::Slow && faults.last().param == 0)
        faults.removeLast();
    return faults;
}

LineSchedule::Fault LineSchedule::drawFault(QRandomGenerator &random) const
{
    switch (random.bounded(6)) {
    case 0: return {BmsSimulator::Fault::Silence, 0};
    case 1: return {BmsSimulator::Fault::BadCrc, 0};
    case 2: return {BmsSimulator::Fault::TwoReplies, 0};
    case 3: return {BmsSimulator::Fault::Unheard, 0};
    case 4: return {BmsSimulator::Fault::Slow, drawLateness(random)};
    default: return {BmsSimulator::Fault::Slow, 0};
    }
}

// Within the try, about its end, beyond it, or beyond two tries.
int LineSchedule::drawLateness(QRandomGenerator &random) const
{
    switch (random.bounded(4)) {
    case 0: return int(random.bounded(tryMs - 100));
    case 1: return tryMs - 100 + int(random.bounded(200));
    case 2: return tryMs + 50 + int(random.bounded(tryMs));
    default: return 2 * tryMs + 50 + int(random.bounded(500));
    }
}

// Every value the register holds or is written is another, so what the
// unit holds tells which write it was.
int LineSchedule::drawValue(QRandomGenerator &random)
{
    int value = 0;
    do {
        value = 1000 + int(random.bounded(60000));
    } while (m_values.contains(value));
    m_values.append(value);
    return value;
}

bool LineSchedule::byPage(Kind kind)
{
    return kind == Kind::SecondSet || kind == Kind::TakeOver || kind == Kind::History;
}

bool LineSchedule::asksUnit(Kind kind)
{
    return isRequest(kind);
}

int LineSchedule::baudAt(int step) const
{
    int rate = baud;
    for (int i = 0; i <= step && i < steps.size(); ++i) {
        if (steps.at(i).kind == Kind::Rate)
            rate = steps.at(i).value;
    }
    return rate;
}

bool LineSchedule::connectedAt(int step) const
{
    bool on = connected;
    for (int i = 0; i <= step && i < steps.size(); ++i) {
        if (steps.at(i).kind == Kind::ConnectionOn || steps.at(i).kind == Kind::ConnectionOff)
            on = steps.at(i).kind == Kind::ConnectionOn;
    }
    return on;
}

bool LineSchedule::opensPort(int step) const
{
    return !isRequest(steps.at(step).kind) || !connectedAt(step);
}

QStringList LineSchedule::text() const
{
    QStringList held, histories;
    for (int unit = 1; unit <= initial.size(); ++unit) {
        held << QString("unit %1 %2").arg(unit).arg(initial.at(unit - 1));
        histories << QString("unit %1 %2").arg(unit).arg(records.at(unit - 1));
    }
    QStringList lines{QString("seed %1: %2 baud%3%4, tries of %5 ms, connection %6; register %7 holds %8; "
                              "history records: %9")
                          .arg(seed)
                          .arg(baud)
                          .arg(twoWire ? ", two-wire" : "", echo ? ", an echoing adapter" : "")
                          .arg(tryMs)
                          .arg(connected ? "on" : "off")
                          .arg(QString::number(reg, 16), held.join(", "), histories.join(", "))};
    for (int i = 0; i < steps.size(); ++i)
        lines << stepText(i);
    return lines;
}

QString LineSchedule::stepText(int index) const
{
    const Step &step = steps.at(index);
    QString text = QString("%1. %2").arg(index + 1).arg(kindText(step.kind));
    if (step.kind == Kind::TakeOver)
        text += " by a read of the " + QString(step.read == Kind::ReadClock ? "clock" : "protection block");
    if (step.kind == Kind::Write || step.kind == Kind::SecondSet)
        text += QString(" %1 = %2").arg(QString::number(reg, 16)).arg(step.value);
    if (step.kind == Kind::Rate)
        text += QString(" %1 baud").arg(step.value);
    if (asksUnit(step.kind))
        text += QString(", unit %1").arg(step.unit);
    if (byPage(step.kind))
        text += step.atMs < 0 ? QString(", clicked once the line is idle")
                              : QString(", clicked %1 ms after the step before sent its first frame").arg(step.atMs);
    if (asksUnit(step.kind)) {
        // A run of the same reply once, with its count.
        QStringList faults;
        for (int i = 0, run = 1; i < step.faults.size(); i += run) {
            const Fault &fault = step.faults.at(i);
            run = 1;
            while (i + run < step.faults.size() && step.faults.at(i + run).fault == fault.fault
                   && step.faults.at(i + run).param == fault.param)
                ++run;
            faults << faultText(fault) + (run > 1 ? QString(" x%1").arg(run) : QString());
        }
        text += "; replies: " + (faults.isEmpty() ? QString("on time") : faults.join(", ") + ", then on time");
    }
    if (step.foreignMs >= 0)
        text += QString("; another master's frame %1 ms after the step begins").arg(step.foreignMs);
    return text;
}

QString LineSchedule::kindText(Kind kind)
{
    switch (kind) {
    case Kind::ReadClock: return "read the clock";
    case Kind::ReadProtection: return "read the protection block";
    case Kind::Write: return "write";
    case Kind::SecondSet: return "a page's Set again";
    case Kind::TakeOver: return "a page's take-over";
    case Kind::History: return "the history page's Read";
    case Kind::ConnectionOn: return "connection on";
    case Kind::ConnectionOff: return "connection off";
    case Kind::Rate: return "rate";
    }
    return QString();
}

QString LineSchedule::faultText(const Fault &fault)
{
    switch (fault.fault) {
    case BmsSimulator::Fault::Silence: return "lost";
    case BmsSimulator::Fault::BadCrc: return "spoilt";
    case BmsSimulator::Fault::TwoReplies: return "doubled";
    case BmsSimulator::Fault::Unheard: return "frame lost on the line";
    case BmsSimulator::Fault::Slow: return fault.param == 0 ? QString("on time") : QString("late %1").arg(fault.param);
    default: return "?";
    }
}
