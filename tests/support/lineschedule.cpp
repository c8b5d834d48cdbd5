#include "tests/support/lineschedule.h"

#include <algorithm>

#include "protocol/receivemachine.h"
#include "protocol/register_map.h"
#include "tools/bmssim/simdevice.h"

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

// A step of `kind` asking `unit`, its replies taking `faults`.
LineSchedule::Step stepOf(Kind kind, int unit, const QVector<LineSchedule::Fault> &faults = {})
{
    LineSchedule::Step step;
    step.kind = kind;
    step.unit = unit;
    step.faults = faults;
    return step;
}

bool isRequest(Kind kind)
{
    return kind != Kind::ConnectionOn && kind != Kind::ConnectionOff && kind != Kind::Rate
        && kind != Kind::LostPort;
}

} // namespace

const QStringList LineSchedule::kCommands{"cmdClearHistory", "cmdRestart", "cmdRestoreDefault", "cmdFactoryReset"};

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
    s.m_slowestBaud = slowest;
    s.tryMs = std::max(300 + int(random.bounded(301)), longestReplyMs(slowest) + 100);
    // A try is whole intervals of the plan's 50 ms.
    s.tryMs = (s.tryMs + 49) / 50 * 50;
    s.drawSteps(random, otherBaud);
    // Within the time an answer takes to begin.
    s.queuePauseMs = random.bounded(2) ? 5 + int(random.bounded(85)) : 0;
    s.drawPacing(random, otherBaud);
    s.drawInner(random);
    return s;
}

// Most lines are paced at the rate the tool sets; some hand the replies
// over faster (a unit's own USB port, a network bridge: paced at 2, 4 or 8
// times the fastest rate the tool sets), some at once (a program answering
// on a pseudo-terminal).
void LineSchedule::drawPacing(QRandomGenerator &random, int otherBaud)
{
    switch (random.bounded(10)) {
    case 0:
    case 1:
        pacing = Pacing::Faster;
        pacedBaud = std::max(baud, otherBaud) * (2 << random.bounded(3));
        break;
    case 2:
    case 3: pacing = Pacing::None; break;
    default: pacing = Pacing::Port; break;
    }
}

// Now and then a unit's version block, or its protection block where no
// step writes the schedule's register of it (a write would change the check
// that makes the frame) and the register lies clear of the bytes that make
// it, holds another valid frame inside its reply.
void LineSchedule::drawInner(QRandomGenerator &random)
{
    const int offset = reg - RegisterMap::protection.start;
    for (int unit = 1; unit <= initial.size(); ++unit) {
        const bool written = std::any_of(steps.begin(), steps.end(), [unit](const Step &step) {
            return writesRegister(step.kind) && step.unit == unit;
        });
        const bool clear = !written && offset >= 2 && offset + 2 <= RegisterMap::protection.length() - 10;
        int block = 0;
        if (random.bounded(4) == 0)
            block = clear && random.bounded(2) ? RegisterMap::protection.start : RegisterMap::version.start;
        inner << block;
    }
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
    echo = random.bounded(4) == 0;
    connected = random.bounded(4) != 0;
    reg = RegisterMap::protection.start + 2 * int(random.bounded(60));
    m_last.fill(0, units + 1);
    for (int unit = 1; unit <= units; ++unit) {
        initial.append(drawValue(random, unit));
        records.append(int(random.bounded(9)));
        // A unit may log the same event twice in one second: two records of the same bytes.
        twins.append(records.last() >= 1 && random.bounded(4) == 0 ? int(random.bounded(records.last())) : -1);
    }
}

QList<QByteArray> LineSchedule::history(int unit) const
{
    QList<QByteArray> list = SimDevice::historyRecords(unit, records.at(unit - 1));
    const int twin = twins.at(unit - 1);
    if (twin >= 0)
        list.insert(twin + 1, list.at(twin));
    return list;
}

void LineSchedule::drawSteps(QRandomGenerator &random, int otherBaud)
{
    const int count = 3 + int(random.bounded(8));
    bool connectedNow = connected;
    int baudNow = baud;
    // Steps a step calls for, taken in turn before any other is drawn.
    QVector<Step> planned;
    for (int i = 0; i < count || !planned.isEmpty(); ++i) {
        const Step *before = steps.isEmpty() ? nullptr : &steps.last();
        Step step;
        if (!planned.isEmpty()) {
            step = planned.takeFirst();
            if (step.kind == Kind::Rate) {
                baudNow = baudNow == otherBaud ? baud : otherBaud;
                step.value = baudNow;
            } else {
                const QVector<Fault> faults = step.faults;
                const bool aimed = step.aimed;
                const QVector<Foreign> polls = step.polls;
                const EchoFault copy = step.echo;
                const int held = m_last.at(step.unit);
                drawRequest(random, before, &step);
                // A write called for changes what the unit holds.
                if (step.kind == Kind::Write && step.value == held) {
                    step.value = drawValue(random, 0);
                    m_last[step.unit] = step.value;
                }
                // The same command again; a calibration of the same register again.
                if (step.sameAction && step.kind == Kind::Command)
                    step.value = before->value;
                step.faults = faults;
                step.aimed = aimed;
                step.polls = polls;
                step.atMs = step.foreignMs = -1;
                step.echo = copy;
            }
            steps.append(step);
            continue;
        }
        step.kind = drawKind(random, before, connectedNow, otherBaud > 0);
        if (step.kind == Kind::ConnectionOn || step.kind == Kind::ConnectionOff)
            connectedNow = step.kind == Kind::ConnectionOn;
        if (step.kind == Kind::Rate) {
            baudNow = baudNow == otherBaud ? baud : otherBaud;
            step.value = baudNow;
        }
        // A change of the line may be clicked while the request before runs:
        // the window hands it to the worker as a queued call.
        if ((step.kind == Kind::Rate || step.kind == Kind::LostPort) && before && isRequest(before->kind)
            && random.bounded(2))
            step.atMs = int(random.bounded(2 * tryMs + 1));
        // An echoing adapter met first by a write, half the time: before the
        // port has seen a read, the tool cannot know the adapter's copy from
        // the unit's answer in the write's own bytes.
        const bool writeFirst = i == 0 && echo && random.bounded(2);
        if (writeFirst)
            step.kind = Kind::Write;
        if (isRequest(step.kind))
            drawRequest(random, before, &step);
        // With the connection off the port closes after each request, so the
        // second copy of a reply may come while it is closed: a third copy
        // late would meet a tool that could not know the unit answers twice.
        for (Fault &fault : step.faults) {
            if (!connectedNow && fault.fault == BmsSimulator::Fault::TwoReplies)
                fault.param = 0;
        }
        if (writeFirst && random.bounded(2)) {
            step.faults.prepend({BmsSimulator::Fault::Unheard, 0});
            step.echo = {true, BmsSimulator::EchoFault::Late, 1 + int(random.bounded(tryMs / 2))};
        }
        steps.append(step);
        planned = drawFollowing(random, otherBaud > 0, i + 5 < count);
    }
    // So does a port closed right after the reply: the connection switched
    // off, the rate changed or the adapter pulled out.
    for (int i = 0; i + 1 < steps.size(); ++i) {
        const Kind next = steps.at(i + 1).kind;
        if (next != Kind::ConnectionOff && next != Kind::Rate && next != Kind::LostPort)
            continue;
        for (Fault &fault : steps[i].faults) {
            if (fault.fault == BmsSimulator::Fault::TwoReplies)
                fault.param = 0;
        }
    }
}

// The steps that put what may still come to the test, after the step drawn
// last: a write to its unit whose frames are lost on the line, in whose time
// an answer owed from before may come (after a write answered twice with a
// copy late, or after a write whose answers are late, cut by a change of the
// rate clicked in its first try); on an echoing line, now and then, a
// command or calibration whose copy the adapter spoils as it passes, on a
// port that has seen its copies before; or now and then (`room` for more
// steps) a unit that answers long after every try while the tool goes on
// asking it, so that what the tool asks to settle a doubt meets answers of
// its own kind still owed.
QVector<LineSchedule::Step> LineSchedule::drawFollowing(QRandomGenerator &random, bool rateChanges, bool room)
{
    Step &last = steps.last();
    const QVector<Fault> lost{{BmsSimulator::Fault::Unheard, 0}, {BmsSimulator::Fault::Unheard, 0}};
    const bool doubled = std::any_of(last.faults.begin(), last.faults.end(), [](const Fault &f) {
        return f.fault == BmsSimulator::Fault::TwoReplies && f.param > 0;
    });
    if (writesRegister(last.kind) && doubled && random.bounded(2))
        return {stepOf(Kind::Write, last.unit, lost)};
    const bool write = last.kind == Kind::Write || last.kind == Kind::SecondSet;
    if (write && rateChanges && random.bounded(3) == 0) {
        const int lateMs = tryMs + 50 + int(random.bounded(tryMs / 2));
        last.faults = {{BmsSimulator::Fault::Slow, lateMs}, {BmsSimulator::Fault::Slow, lateMs}};
        Step rate = stepOf(Kind::Rate, 0, {});
        rate.atMs = int(random.bounded(tryMs));
        return {rate, stepOf(Kind::Write, last.unit, lost)};
    }
    if (echo && isRequest(last.kind) && random.bounded(8) == 0) {
        Step act = stepOf(random.bounded(2) ? Kind::Command : Kind::Calibration, 0, {});
        act.echo = {true, BmsSimulator::EchoFault::Spoilt, 0};
        return {act};
    }
    // A late copy of a Set's or an action's answer, then the same write or
    // action again, its own frames lost (a question asked first is answered).
    // (Now and then drawn so here, its answer copied late, 0.3-2.5 s.)
    const bool told = isTold(last.kind) && last.kind != Kind::WriteAll;
    if (told && random.bounded(10) == 0) {
        last.faults = {{BmsSimulator::Fault::LateCopy, 300 + int(random.bounded(2200))}};
        last.aimed = true;
    }
    const bool lateCopy = std::any_of(last.faults.begin(), last.faults.end(), [](const Fault &f) {
        return f.fault == BmsSimulator::Fault::LateCopy;
    });
    if (told && lateCopy && random.bounded(4) != 0) {
        Step again = stepOf(writesRegister(last.kind) ? Kind::Write : last.kind, last.unit,
                          QVector<Fault>(3, {BmsSimulator::Fault::Unheard, 0}));
        again.aimed = true;
        again.sameAction = true;
        return {again};
    }
    // Another master asks the unit's clock as a write begins, its request
    // heard spoilt, and the unit answers it three tries later or more, the
    // write's answers after it; then another write to the unit, its frames
    // lost (and the question it needs): the other master's answer may come
    // in the question's time, the first write's answers after it.
    if (write && random.bounded(8) == 0) {
        last.faults.clear();
        Foreign clock{last.unit, false, 0, int(random.bounded(10))};
        clock.answerAfterMs = 3 * tryMs + 100 + int(random.bounded(tryMs));
        last.polls = {clock};
        return {stepOf(Kind::Write, last.unit, QVector<Fault>(4, {BmsSimulator::Fault::Unheard, 0}))};
    }
    const QVector<Step> repeat = drawRepeat(random, last);
    if (!repeat.isEmpty())
        return repeat;
    if (room && random.bounded(10) == 0)
        return drawSilence(random);
    if (room && initial.size() > 1 && random.bounded(10) == 0)
        return drawStrays(random);
    if (!room || random.bounded(12) != 0)
        return {};
    // Its answers come in turn, so each one asked for after the first read
    // is held back behind that read's, which comes as the last read asks first.
    const int unit = 1 + int(random.bounded(initial.size()));
    // Half the time its last answer there comes twice: once the answers it
    // still owed of the clock came, the question of the write after, asked
    // of the clock, meets a copy of one of them.
    const Fault slow{BmsSimulator::Fault::Slow, 12 * tryMs + int(random.bounded(3 * tryMs))};
    const Fault third = random.bounded(2) ? Fault{BmsSimulator::Fault::TwoReplies, 0} : slow;
    return {stepOf(Kind::ReadClock, unit, {slow, slow, third}), stepOf(Kind::ReadClock, unit, {}),
            stepOf(Kind::ReadProtection, unit, {}), stepOf(Kind::Write, unit, {}),
            stepOf(Kind::ReadProtection, unit, {})};
}

// A read of a block asked again and again, as a poll does: the replies in
// the same bytes each time (a pack at rest, the clock within a second, the
// version), on time, or handed over a little late (the reader woken late).
QVector<LineSchedule::Step> LineSchedule::drawRepeat(QRandomGenerator &random, const Step &last)
{
    const bool read = last.kind == Kind::ReadClock || last.kind == Kind::ReadProtection
                      || last.kind == Kind::ReadVersion;
    if (!read || random.bounded(3) != 0)
        return {};
    QVector<Step> again;
    for (int i = int(random.bounded(3)); i >= 0; --i)
        again << stepOf(last.kind, last.unit, random.bounded(2) ? drawHandedLate(random, 3) : QVector<Fault>());
    return again;
}

// A unit gone for one to three requests (it answers nothing), then back:
// asked again at once, whatever its silence left standing.
QVector<LineSchedule::Step> LineSchedule::drawSilence(QRandomGenerator &random)
{
    const int unit = 1 + int(random.bounded(initial.size()));
    const Kind kinds[] = {Kind::ReadClock, Kind::ReadProtection, Kind::ReadVersion, Kind::Write};
    QVector<Step> steps;
    for (int i = 1 + int(random.bounded(3)); i > 0; --i)
        steps << stepOf(kinds[random.bounded(4)], unit, QVector<Fault>(12, {BmsSimulator::Fault::Silence, 0}));
    for (int i = 1 + int(random.bounded(2)); i > 0; --i)
        steps << stepOf(kinds[random.bounded(4)], unit);
    return steps;
}

// Two units answering long after every try, one after the other, each
// leaving strays; then each asked again.
QVector<LineSchedule::Step> LineSchedule::drawStrays(QRandomGenerator &random)
{
    const int first = 1 + int(random.bounded(initial.size()));
    const int second = first % initial.size() + 1;
    const Fault late{BmsSimulator::Fault::Slow, 3 * tryMs + 100 + int(random.bounded(tryMs))};
    return {stepOf(Kind::ReadClock, first, {late, late, late}), stepOf(Kind::ReadVersion, second, {late, late, late}),
            stepOf(Kind::ReadClock, first, {}), stepOf(Kind::Write, second, {})};
}

// Replies handed over a little late, as a reader woken late takes them.
QVector<LineSchedule::Fault> LineSchedule::drawHandedLate(QRandomGenerator &random, int replies) const
{
    QVector<Fault> faults;
    for (int i = 0; i < replies; ++i)
        faults.append({BmsSimulator::Fault::HandedLate, 1 + int(random.bounded(30))});
    return faults;
}

// Another master polling the clock and version blocks in turn, of the
// step's unit (now and then another), over two to four tries; now and then
// a request of it heard spoilt.
QVector<LineSchedule::Foreign> LineSchedule::drawPolls(QRandomGenerator &random, int unit) const
{
    const int polled = random.bounded(4) == 0 ? 1 + int(random.bounded(initial.size())) : unit;
    // A request and its answer take no more than half the time between two:
    // the other master leaves the line free as often as it holds it.
    const int bytes = 10 + RegisterMap::version.length() + 10;
    const int exchangeMs = (bytes * 10 * 1000 + m_slowestBaud - 1) / m_slowestBaud;
    const int every = 2 * exchangeMs + 20 + int(random.bounded(231));
    const int from = int(random.bounded(tryMs));
    const int until = from + (2 + int(random.bounded(3))) * tryMs;
    QVector<Foreign> polls;
    for (int at = from, i = 0; at < until; at += every, ++i)
        polls.append({polled, i % 2 == 1, at, random.bounded(5) == 0 ? int(random.bounded(10)) : -1});
    return polls;
}

// What a request asks of which unit, when a page clicks it, how the units
// answer it, and whether another master talks meanwhile.
void LineSchedule::drawRequest(QRandomGenerator &random, const Step *before, Step *step)
{
    // A unit a step before calls for is kept.
    if (step->unit == 0) {
        step->unit = step->kind == Kind::SecondSet ? before->unit : 1 + int(random.bounded(initial.size()));
        // A write after a write goes to the same unit as often as not: what
        // the first owes may be taken for the second's answer.
        if (before && writesRegister(before->kind) && writesRegister(step->kind) && random.bounded(2))
            step->unit = before->unit;
    }
    drawKindParams(random, before, step);
    const bool followsRequest = before && isRequest(before->kind);
    if (step->kind == Kind::SecondSet || step->kind == Kind::TakeOver
        || (step->kind == Kind::History && followsRequest && random.bounded(2)))
        step->atMs = int(random.bounded(2 * tryMs + 1));
    const bool acts = step->kind == Kind::Command || step->kind == Kind::Calibration;
    step->faults = step->kind == Kind::History ? drawHistoryFaults(random, int(history(step->unit).size()))
                                               : drawFaults(random, isTold(step->kind), acts);
    // The replies to its own frames, not a question's before them, a third
    // of the time; an action's answer spoilt always so.
    const bool spoilt = std::any_of(step->faults.begin(), step->faults.end(), [](const Fault &f) {
        return f.fault == BmsSimulator::Fault::BadCrc || f.fault == BmsSimulator::Fault::SpoiltHeader;
    });
    step->aimed = step->kind != Kind::History && ((acts && spoilt) || random.bounded(3) == 0);
    if (random.bounded(100) < 12)
        step->foreignMs = int(random.bounded(2 * tryMs + 1));
    if (random.bounded(100) < 8)
        step->polls = drawPolls(random, step->unit);
    // A command or calibration on an echoing line always meets an adapter
    // with latency: a copy that may look like its answer.
    if (echo && (acts || random.bounded(2) == 0))
        step->echo = drawEchoFault(random, acts);
}

// What a request asks: a value to write, a block to read, a command. The
// same command or calibration clicked again goes to the same unit.
void LineSchedule::drawKindParams(QRandomGenerator &random, const Step *before, Step *step)
{
    const bool again = before && before->kind == step->kind && random.bounded(2);
    switch (step->kind) {
    case Kind::Write:
    case Kind::SecondSet:
    case Kind::WriteAll:
        step->value = drawValue(random, step->unit);
        break;
    case Kind::TakeOver:
        step->read = random.bounded(2) ? Kind::ReadClock : Kind::ReadProtection;
        break;
    case Kind::Command:
        step->unit = again ? before->unit : step->unit;
        step->value = again ? before->value : int(random.bounded(kCommands.size()));
        break;
    case Kind::Calibration:
        step->unit = again ? before->unit : step->unit;
        step->value = again ? before->value : drawValue(random, 0);
        break;
    default:
        break;
    }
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
        {Kind::ReadClock, 10},
        {Kind::ReadProtection, 10},
        {Kind::ReadVersion, 6},
        {Kind::Write, 16},
        {Kind::SecondSet, afterWrite ? 12 : 0},
        {Kind::TakeOver, afterRequest ? 7 : 0},
        {Kind::History, 8},
        {Kind::Command, before && before->kind == Kind::Command ? 10 : 4},
        {Kind::Calibration, before && before->kind == Kind::Calibration ? 10 : 3},
        {Kind::WriteAll, 4},
        {Kind::ConnectionOn, connectedNow ? 0 : 5},
        {Kind::ConnectionOff, connectedNow ? 4 : 0},
        {Kind::Rate, rateChanges ? 8 : 0},
        {Kind::LostPort, connectedNow ? 2 : 0},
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
// shrinks from try to try, or a mix of faults; a write's frames, some of
// them lost on the line; a command's or calibration's (`acts`) answer
// spoilt on the line: the unit acted, and must not be made to act again.
QVector<LineSchedule::Fault> LineSchedule::drawFaults(QRandomGenerator &random, bool write, bool acts) const
{
    QVector<Fault> faults;
    const int shape = int(random.bounded(100));
    // Spoilt in its check, or (more often) in a byte of its header.
    if (acts && shape >= 50 && shape < 72)
        return {random.bounded(3) == 0 ? Fault{BmsSimulator::Fault::BadCrc, 0}
                                       : Fault{BmsSimulator::Fault::SpoiltHeader, int(random.bounded(4))}};
    // A write whose frames are lost on the line, the first try's, the first
    // two or all of them: the unit does not take it then, and an answer owed
    // from before may come in its time.
    // A write answered twice, and a third copy late, within two tries.
    // Half the time after a first frame lost on the line: the two copies
    // then look like the answers to both tries.
    // Or a copy of it alone, up to 2.5 s late.
    if (write && shape >= 72 && shape < 80 && random.bounded(3) == 0)
        return {{BmsSimulator::Fault::LateCopy, 300 + int(random.bounded(2200))}};
    if (write && shape >= 72 && shape < 80) {
        const Fault doubled{BmsSimulator::Fault::TwoReplies, tryMs / 2 + int(random.bounded(3 * tryMs / 2))};
        if (random.bounded(2))
            return {{BmsSimulator::Fault::Unheard, 0}, doubled};
        return {doubled};
    }
    if (write && shape >= 80) {
        const int lost = 1 + int(random.bounded(3));
        for (int i = 0; i < lost; ++i)
            faults.append({BmsSimulator::Fault::Unheard, 0});
        if (lost < 3 && random.bounded(2))
            faults.append(drawFault(random));
        return faults;
    }
    const int tries = 1 + int(random.bounded(3));
    if (shape < 35)
        return random.bounded(3) == 0 ? drawHandedLate(random, 3) : faults;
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
        return random.bounded(3) == 0 ? drawHandedLate(random, records + 1) : faults;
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
    switch (random.bounded(9)) {
    case 6:
        return {BmsSimulator::Fault::HandedLate,
                random.bounded(2) ? 1 + int(random.bounded(30)) : drawLateness(random)};
    case 7: return {BmsSimulator::Fault::LateCopy, 300 + int(random.bounded(2200))};
    case 8: return {BmsSimulator::Fault::SpoiltHeader, int(random.bounded(4))};
    case 0: return {BmsSimulator::Fault::Silence, 0};
    case 1: return {BmsSimulator::Fault::BadCrc, 0};
    case 2:
        switch (random.bounded(3)) {
        case 0: return {BmsSimulator::Fault::TwoReplies, 0};
        case 1: return {BmsSimulator::Fault::TwoReplies, drawLateness(random)};
        default: return {BmsSimulator::Fault::ReadLate, 0};
        }
    case 3: return {BmsSimulator::Fault::Unheard, 0};
    case 4: return {BmsSimulator::Fault::Slow, drawLateness(random)};
    default: return {BmsSimulator::Fault::Slow, 0};
    }
}

// Within the try, about its end, beyond it, beyond two tries, or beyond
// all three, up to about 6 s.
int LineSchedule::drawLateness(QRandomGenerator &random) const
{
    switch (random.bounded(5)) {
    case 0: return int(random.bounded(tryMs - 100));
    case 1: return tryMs - 100 + int(random.bounded(200));
    case 2: return tryMs + 50 + int(random.bounded(tryMs));
    case 3: return 2 * tryMs + 50 + int(random.bounded(500));
    default: return 3 * tryMs + 50 + int(random.bounded(std::max(500, 6000 - 3 * tryMs)));
    }
}

// An adapter with latency: its copy of the frame a little or a lot late,
// spoilt, or missing its first bytes; a command's (`acts`) is spoilt more
// often, a little late or not.
LineSchedule::EchoFault LineSchedule::drawEchoFault(QRandomGenerator &random, bool acts) const
{
    EchoFault echoFault;
    echoFault.drawn = true;
    switch (random.bounded(acts ? 6 : 4)) {
    case 4: echoFault.fault = BmsSimulator::EchoFault::Spoilt; break;
    case 5:
        echoFault.fault = BmsSimulator::EchoFault::SpoiltLate;
        echoFault.param = 1 + int(random.bounded(30));
        break;
    case 0:
    case 1:
        echoFault.fault = BmsSimulator::EchoFault::Late;
        echoFault.param = random.bounded(2) ? 1 + int(random.bounded(30)) : int(random.bounded(tryMs + 300));
        break;
    case 2: echoFault.fault = BmsSimulator::EchoFault::Spoilt; break;
    default:
        echoFault.fault = BmsSimulator::EchoFault::Partial;
        echoFault.param = 1 + int(random.bounded(8));
        break;
    }
    return echoFault;
}

// Every value the register holds or is written is another, so what the
// unit holds tells which write it was; but now and then a write of the
// value drawn last for the unit (0: for none), which it may hold already.
int LineSchedule::drawValue(QRandomGenerator &random, int unit)
{
    if (unit > 0 && m_last.at(unit) != 0 && random.bounded(8) == 0)
        return m_last.at(unit);
    int value = 0;
    do {
        value = 1000 + int(random.bounded(60000));
    } while (m_values.contains(value));
    m_values.append(value);
    if (unit > 0)
        m_last[unit] = value;
    return value;
}

QByteArray LineSchedule::keyOf(const Step &step) const
{
    // As kCommands names them.
    const uint16_t commandWords[] = {RegisterMap::clearHistoryWord, RegisterMap::restartWord,
                                     RegisterMap::restoreDefaultWord, RegisterMap::factoryResetWord};
    uint8_t order = ORDER_READ;
    int start = 0;
    switch (step.kind) {
    case Kind::ReadClock: start = RegisterMap::clock.start; break;
    case Kind::ReadProtection: start = RegisterMap::protection.start; break;
    case Kind::ReadVersion: start = RegisterMap::version.start; break;
    case Kind::TakeOver: start = step.read == Kind::ReadClock ? RegisterMap::clock.start : RegisterMap::protection.start; break;
    case Kind::History: start = RegisterMap::history.start; break;
    case Kind::Write:
    case Kind::SecondSet:
    case Kind::WriteAll:
        order = ORDER_WRITE;
        start = reg;
        break;
    case Kind::Command:
        order = ORDER_WRITE;
        start = commandWords[step.value];
        break;
    case Kind::Calibration:
        order = ORDER_WRITE;
        start = kCalibrationRegister;
        break;
    default: return QByteArray();
    }
    const char key[] = {char(step.unit - 1), char(order), char(start >> 8), char(start & 0xFF)};
    return QByteArray(key, 4);
}

bool LineSchedule::byPage(const Step &step)
{
    return step.kind == Kind::SecondSet || step.kind == Kind::TakeOver || step.kind == Kind::History
        || ((step.kind == Kind::Rate || step.kind == Kind::LostPort) && step.atMs >= 0);
}

bool LineSchedule::isTold(Kind kind)
{
    return kind == Kind::Write || kind == Kind::SecondSet || kind == Kind::Command || kind == Kind::Calibration
        || kind == Kind::WriteAll;
}

bool LineSchedule::writesRegister(Kind kind)
{
    return kind == Kind::Write || kind == Kind::SecondSet || kind == Kind::WriteAll;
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
        histories << QString("unit %1 %2").arg(unit).arg(records.at(unit - 1))
                         + (twins.at(unit - 1) >= 0 ? QString(" (record %1 twice)").arg(twins.at(unit - 1) + 1)
                                                    : QString());
    }
    QStringList lines{QString("seed %1: %2%3%4, tries of %5 ms%6, connection %7; register %8 holds %9; "
                              "history records: %10")
                          .arg(seed)
                          .arg(QString("%1 baud").arg(baud) + lineText())
                          .arg(twoWire ? ", two-wire" : "", echo ? ", an echoing adapter" : "")
                          .arg(tryMs)
                          .arg(queuePauseMs > 0 ? QString(", queued answers %1 ms apart").arg(queuePauseMs) : QString())
                          .arg(connected ? "on" : "off")
                          .arg(QString::number(reg, 16), held.join(", "), histories.join(", "))};
    QStringList inside;
    for (int unit = 1; unit <= inner.size(); ++unit) {
        if (inner.at(unit - 1) != 0)
            inside << QString("unit %1's %2 block").arg(unit).arg(
                inner.at(unit - 1) == RegisterMap::version.start ? "version" : "protection");
    }
    if (!inside.isEmpty())
        lines.first() += "; a valid frame inside the reply of " + inside.join(", ");
    for (int i = 0; i < steps.size(); ++i)
        lines << stepText(i);
    return lines;
}

QString LineSchedule::lineText() const
{
    switch (pacing) {
    case Pacing::Faster: return QString(" (the units paced at %1 baud)").arg(pacedBaud);
    case Pacing::None: return QString(" (the units unpaced)");
    case Pacing::Port: break;
    }
    return QString();
}

QString LineSchedule::pollsText(const QVector<Foreign> &polls)
{
    if (polls.isEmpty())
        return QString();
    QStringList spoilt;
    for (int i = 0; i < polls.size(); ++i) {
        if (polls.at(i).spoilt >= 0)
            spoilt << QString("%1 (byte %2)").arg(i + 1).arg(polls.at(i).spoilt);
    }
    const bool both = polls.size() > 1;
    QString text = QString("; another master asks unit %1's %2 %3 ms after the step begins")
                       .arg(polls.first().unit)
                       .arg(both ? "clock and version in turn" : polls.first().version ? "version" : "clock")
                       .arg(polls.first().afterMs);
    if (both)
        text += QString(", %1 times %2 ms apart").arg(polls.size()).arg(polls.at(1).afterMs - polls.first().afterMs);
    if (!spoilt.isEmpty())
        text += QString(", heard spoilt: %1").arg(spoilt.join(", "));
    if (polls.first().answerAfterMs > 0)
        text += QString(", answered %1 ms after it").arg(polls.first().answerAfterMs);
    return text;
}

QString LineSchedule::stepText(int index) const
{
    const Step &step = steps.at(index);
    QString text = QString("%1. %2").arg(index + 1).arg(kindText(step.kind));
    if (step.kind == Kind::TakeOver)
        text += " by a read of the " + QString(step.read == Kind::ReadClock ? "clock" : "protection block");
    if (writesRegister(step.kind))
        text += QString(" %1 = %2").arg(QString::number(reg, 16)).arg(step.value);
    if (step.kind == Kind::Command)
        text += " " + kCommands.at(step.value);
    if (step.kind == Kind::Calibration)
        text += QString(" %1 = %2").arg(QString::number(kCalibrationRegister, 16)).arg(step.value);
    if (step.kind == Kind::Rate)
        text += QString(" %1 baud").arg(step.value);
    if (asksUnit(step.kind))
        text += QString(", unit %1").arg(step.unit);
    if (byPage(step))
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
        text += (step.aimed ? "; replies to its frames: " : "; replies: ")
                + (faults.isEmpty() ? QString("on time") : faults.join(", ") + ", then on time");
    }
    if (step.foreignMs >= 0)
        text += QString("; another master's frame %1 ms after the step begins").arg(step.foreignMs);
    text += pollsText(step.polls);
    if (step.echo.drawn) {
        switch (step.echo.fault) {
        case BmsSimulator::EchoFault::Late: text += QString("; the adapter's copy %1 ms late").arg(step.echo.param); break;
        case BmsSimulator::EchoFault::Spoilt: text += "; the adapter's copy spoilt"; break;
        case BmsSimulator::EchoFault::SpoiltLate:
            text += QString("; the adapter's copy spoilt and %1 ms late").arg(step.echo.param);
            break;
        case BmsSimulator::EchoFault::Partial:
            text += QString("; the adapter's copy without its first %1 bytes").arg(step.echo.param);
            break;
        }
    }
    return text;
}

QString LineSchedule::kindText(Kind kind)
{
    switch (kind) {
    case Kind::ReadClock: return "read the clock";
    case Kind::ReadProtection: return "read the protection block";
    case Kind::ReadVersion: return "read the version block";
    case Kind::Write: return "write";
    case Kind::SecondSet: return "a page's Set again";
    case Kind::TakeOver: return "a page's take-over";
    case Kind::History: return "the history page's Read";
    case Kind::Command: return "command";
    case Kind::Calibration: return "calibration";
    case Kind::WriteAll: return "write-all";
    case Kind::ConnectionOn: return "connection on";
    case Kind::ConnectionOff: return "connection off";
    case Kind::Rate: return "rate";
    case Kind::LostPort: return "the port lost and back";
    }
    return QString();
}

QString LineSchedule::faultText(const Fault &fault)
{
    switch (fault.fault) {
    case BmsSimulator::Fault::Silence: return "lost";
    case BmsSimulator::Fault::BadCrc: return "spoilt";
    case BmsSimulator::Fault::TwoReplies:
        return fault.param == 0 ? QString("doubled") : QString("doubled, and a third copy %1 late").arg(fault.param);
    case BmsSimulator::Fault::Unheard: return "frame lost on the line";
    case BmsSimulator::Fault::ReadLate: return "doubled, the copy read only once the next frame went out";
    case BmsSimulator::Fault::Slow: return fault.param == 0 ? QString("on time") : QString("late %1").arg(fault.param);
    case BmsSimulator::Fault::LateCopy: return QString("a copy %1 ms after it").arg(fault.param);
    case BmsSimulator::Fault::SpoiltHeader: return QString("header byte %1 spoilt").arg(fault.param);
    case BmsSimulator::Fault::HandedLate: return QString("handed to the tool %1 ms late").arg(fault.param);
    default: return "?";
    }
}
