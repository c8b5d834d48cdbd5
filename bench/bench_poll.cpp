// Polling through the request engine as the main window polls
// (task_pollData, the connection on), against a simulator that sends every
// byte when its last bit would have arrived at the line rate. Each part runs at
// 115200 and 9600 baud unless other rates are given.
//
// Back to back: 8 units polled over and over on a clean line, 15 s (or the
// seconds given) in each condition: replies that repeat (a pack at rest, the
// same bytes every poll) or change every poll (its current moves), from units
// answering at once or 5 ms after the request; the units on a port faster than
// the set rate (answering at a higher rate than the tool's); one unit gone for
// three of its requests, then back. Prints the records a minute beside the
// wire limit (the frames' wire time, the gap before each and the unit's delay;
// for a request of the unit while gone, its tries run out) and their ratio
// (goal 0.95), with the requests told unanswered, the frames sent (tries and
// questions) and the answers the units put on the line that the tool did not
// take.
//
// One poll of all 64 bus addresses with the 8 units present: the measured
// time beside the sum of the wire times and the reply timeouts of the absent
// addresses.
//
// A lossy line: the units polled over and over while a seeded share of their
// replies is lost at random, and writes to one register of each unit on the
// same line. Prints what each reply the line lost costs, as a ratio to one
// try and the gap before the retry (bound 1.1), with the replies lost to the
// tries and the questions that got no reply (asked before a request whose
// answer could be an earlier frame's) counted apart, and the answers that
// came and were not taken: those are no lost replies, their time stays in the
// cost. And a question's own time.
//
//   bench_poll [--back-to-back | --scan | --lossy] [--seconds N] [baud ...]
//   (one part alone when named; --seconds: each back-to-back condition)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QVector>
#include <algorithm>
#include <atomic>

#include "core/bytes.h"
#include "protocol/parametermodel.h"
#include "protocol/register_map.h"

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "bench/requestlog.h"
#include "core/globalconfig.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/processstats.h"
#include "tools/bmssim/simdevice.h"

namespace {

constexpr int kUnits[] = {1, 9, 17, 25, 33, 41, 49, 57};
constexpr int kUnitCount = int(sizeof(kUnits) / sizeof(kUnits[0]));
constexpr int kRequestBytes = 10;
// Back to back: the share of the wire limit to reach, the seconds of each
// condition, the unit that goes and for how many of its requests, and the
// polls that follow its return at least.
constexpr double kGoal = 0.95;
constexpr int kSeconds = 15;
constexpr int kGoneUnit = 25;
constexpr int kGoneRequests = 3;
constexpr int kPollsBack = 3;
// Replies that change: the current (the double word at this offset of the
// live block) moves a step each poll.
constexpr int kCurrentOffset = 4;
constexpr uint32_t kCurrent = 300000 + 1250;
// Delayed replies: more than a run sends.
constexpr int kSlowReplies = 100000;
// The lossy line: the share of replies lost, the seed that draws them, the
// polls of all units present and the writes to each unit.
constexpr int kLossPercent = 10;
constexpr quint32 kLossSeed = 2026;
constexpr int kLossyPolls = 40;
constexpr int kLossyWrites = 15;
constexpr uint16_t kWrittenRegister = 0x1806;
constexpr double kLossBound = 1.1;

int liveReplyBytes(int address)
{
    return SimDevice::realTimeBlock(address).size() + 10;
}

// The units on a port faster than the set rate answer at this rate.
int fasterRate(int baud)
{
    return baud < 115200 ? 115200 : 921600;
}

// The engine's port at `baud` on the bus, the connection on as the main
// window keeps it, polling `units`.
void openPolling(EngineFixture &bus, int baud, uint64_t units)
{
    Task_Bms *engine = bus.engine();
    const QString baudText = QString::number(baud);
    const QString port = bus.sim.portName();
    bus.run([engine, port, baudText] {
        engine->serial()->setPortSettings(port, baudText);
        engine->serial()->openConnection();
    });
    g_config.pollMask = units;
    g_config.f_pollData = 1;
}

uint64_t unitMask()
{
    uint64_t mask = 0;
    for (int address : kUnits)
        mask |= uint64_t(1) << address;
    return mask;
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// What the line did with a request's frames: the tries of its key and the
// other frames (questions), each answered by its unit on the line or not,
// and the answers that came and were not taken.
struct OnLine {
    int tries = 0;
    int triesReplied = 0;
    int questions = 0;
    int questionsReplied = 0;
    // Questions answered after which the request did not go on with a try
    // (another question followed, or it ended unanswered).
    int questionsRefused = 0;

    // The answers to its tries the unit put on the line and the engine did not take.
    int triesRefused(bool answered) const { return std::max(0, triesReplied - (answered ? 1 : 0)); }
    int repliesLost() const { return tries - triesReplied; }
    int questionsUnanswered() const { return questions - questionsReplied; }
    bool allReplied() const { return repliesLost() == 0 && questionsUnanswered() == 0; }
};

// A run's requests beside the simulator's record of the line: which of the
// frames sent a unit answered. The simulator's frames are counted from its
// clearReceived() as the log's are from its start.
class LineTally
{
public:
    LineTally(const RequestLog &log, const BmsSimulator &sim) : requests(log.requests())
    {
        const QVector<RequestLog::Frame> frames = log.frames();
        sentOnLine = sim.receivedCount();
        framesSent = frames.size();
        QVector<bool> replied(frames.size(), false);
        for (const BmsSimulator::LineFrame &f : sim.lineFrames()) {
            if (!f.echo && f.answers >= 0 && f.answers < replied.size())
                replied[f.answers] = true;
        }
        for (const RequestLog::Request &r : requests) {
            const OnLine line = onLineOf(r, frames, replied);
            onLine << line;
            total.tries += line.tries;
            total.triesReplied += line.triesReplied;
            total.questions += line.questions;
            total.questionsReplied += line.questionsReplied;
            total.questionsRefused += line.questionsRefused;
            answered += r.answered;
            triesRefused += line.triesRefused(r.answered);
            askedFirst += line.questions > 0;
        }
    }

    // Each request's time, from the report before it (the first from the log's start).
    double spentMs(int i) const { return requests.at(i).endMs - (i > 0 ? requests.at(i - 1).endMs : 0); }
    double totalMs() const { return requests.isEmpty() ? 0 : requests.last().endMs; }
    int refused() const { return triesRefused + total.questionsRefused; }

    void printRequests(QTextStream &out, const char *indent) const
    {
        out << indent << requests.size() << " requests: " << answered << " answered, "
            << requests.size() - answered << " told unanswered; " << framesSent << " frames sent: " << total.tries
            << " tries, " << total.questions << " questions; answers not taken: " << refused() << "\n";
        if (sentOnLine != framesSent)
            out << indent << "(the simulator received " << sentOnLine
                << " frames: the figures above are not matched)\n";
    }

    QVector<RequestLog::Request> requests;
    QVector<OnLine> onLine;
    OnLine total;
    int framesSent = 0;
    int sentOnLine = 0;
    int answered = 0;
    int triesRefused = 0;
    int askedFirst = 0;

private:
    static OnLine onLineOf(const RequestLog::Request &r, const QVector<RequestLog::Frame> &frames,
                           const QVector<bool> &replied)
    {
        OnLine line;
        const int end = r.firstFrame + r.frames;
        for (int i = r.firstFrame; i < end; ++i) {
            const bool ofKey = frames.at(i).ofKey;
            ++(ofKey ? line.tries : line.questions);
            if (!replied.at(i))
                continue;
            ++(ofKey ? line.triesReplied : line.questionsReplied);
            // A question's answer taken lets the request go on: its try
            // follows, or the try's own answer came meanwhile.
            const bool taken = i + 1 < end ? frames.at(i + 1).ofKey : r.answered;
            line.questionsRefused += !ofKey && !taken;
        }
        return line;
    }
};

// A condition of the back-to-back polling.
struct Condition {
    const char *name;
    bool changing;  // the replies change every poll
    int delayMs;    // the units answer this long after the request
    bool faster;    // the units answer at a rate above the tool's
    bool unitGone;  // one unit is gone for three of its requests
};

const Condition kConditions[] = {
    {"replies repeat, answered at once", false, 0, false, false},
    {"replies change, answered at once", true, 0, false, false},
    {"replies repeat, answered after 5 ms", false, 5, false, false},
    {"replies change, answered after 5 ms", true, 5, false, false},
    {"replies repeat, port faster than the set rate", false, 0, true, false},
    {"replies change, port faster than the set rate", true, 0, true, false},
    {"replies repeat, a unit gone for 3 requests", false, 0, false, true},
};

// The units' side of a back-to-back run, worked as each request is reported:
// replies that change get a new current, the unit gone comes back after its
// third request told unanswered.
class Units
{
public:
    Units(EngineFixture &bus, const Condition &condition) : m_sim(bus.sim), m_condition(condition)
    {
        Task_Bms *engine = bus.engine();
        m_connection = QObject::connect(
            engine, &Task_Bms::sig_setBmsLinkStatus, engine,
            [this](uint8_t address, bool ok) { reported(address, ok); }, Qt::DirectConnection);
    }
    ~Units() { QObject::disconnect(m_connection); }
    Units(const Units &) = delete;
    Units &operator=(const Units &) = delete;

    // The unit goes now (between polls, the bus quiet).
    void takeAway()
    {
        m_sim.removeUnit(kGoneUnit);
        m_gone = true;
    }
    bool gone() const { return m_gone; }

private:
    void reported(int address, bool ok)
    {
        if (m_condition.changing) {
            uint8_t current[4];
            put32be(current, kCurrent + uint32_t(++m_polls % 1000));
            m_sim.setRegisters(address, RegisterMap::live.start + kCurrentOffset,
                               QByteArray(reinterpret_cast<const char *>(current), 4));
        }
        if (m_gone && address == kGoneUnit && !ok && ++m_goneTold == kGoneRequests) {
            SimDevice::install(m_sim, kGoneUnit);
            m_gone = false;
        }
    }

    BmsSimulator &m_sim;
    const Condition &m_condition;
    QMetaObject::Connection m_connection;
    std::atomic<bool> m_gone{false};
    int m_goneTold = 0;
    int m_polls = 0;
};

// The wire limit of a run's requests: each answered at once at `rate`, the
// unit's delay and the tool's gap before each frame, except those of a unit
// gone, whose tries run out.
struct WireLimit {
    double ms = 0;
    int records = 0;

    double perMinute() const { return ms > 0 ? records * 60000.0 / ms : 0; }
};

WireLimit wireLimit(const LineTally &tally, const QVector<bool> &whileGone, int rate, int baud, int delayMs)
{
    const double gap = gapMs(baud);
    WireLimit limit;
    for (int i = 0; i < tally.requests.size(); ++i) {
        if (whileGone.at(i)) {
            limit.ms += kRequestPlan.tries * (kRequestPlan.timeout + gap);
            continue;
        }
        limit.ms += gap + wireMs(kRequestBytes + liveReplyBytes(tally.requests.at(i).address), rate) + delayMs;
        ++limit.records;
    }
    return limit;
}

// The requests of the unit gone while it was: its first ones from `from` on.
QVector<bool> requestsWhileGone(const LineTally &tally, int from)
{
    QVector<bool> gone(tally.requests.size(), false);
    int left = kGoneRequests;
    for (int i = from; i < tally.requests.size() && left > 0; ++i) {
        if (tally.requests.at(i).address == kGoneUnit) {
            gone[i] = true;
            --left;
        }
    }
    return gone;
}

void printBack(const LineTally &tally, const QVector<bool> &whileGone, QTextStream &out)
{
    int last = -1;
    for (int i = 0; i < whileGone.size(); ++i)
        last = whileGone.at(i) ? i : last;
    int told = 0;
    for (int i = 0; i < tally.requests.size(); ++i)
        told += !whileGone.at(i) && !tally.requests.at(i).answered;
    out << "      told unanswered while the unit was gone: " << whileGone.count(true) << "; otherwise: " << told
        << "\n";
    for (int i = last + 1; last >= 0 && i < tally.requests.size(); ++i) {
        if (tally.requests.at(i).address != kGoneUnit)
            continue;
        const OnLine &line = tally.onLine.at(i);
        out << "      its first request back: " << (tally.requests.at(i).answered ? "answered" : "told unanswered")
            << " after " << line.tries << " tries and " << line.questions << " questions, "
            << fixed(tally.spentMs(i), 1) << " ms (goal: answered after at most one question and the request)\n";
        return;
    }
    out << "      no request of the unit after it came back\n";
}

void runBackToBack(int baud, const Condition &condition, int seconds, QTextStream &out)
{
    EngineFixture bus;
    if (!bus.started()) {
        out << "no pseudo-terminal available\n";
        return;
    }
    BmsSimulator &sim = bus.sim;
    for (int address : kUnits)
        SimDevice::install(sim, address);
    const int rate = condition.faster ? fasterRate(baud) : baud;
    sim.setPacingBaud(rate, BmsSimulator::Pacing::Bytes);
    sim.setPacingFollowsPort(false);
    if (condition.delayMs > 0)
        sim.injectFault(BmsSimulator::Fault::Slow, kSlowReplies, condition.delayMs);
    openPolling(bus, baud, unitMask());
    Task_Bms *engine = bus.engine();
    Units units(bus, condition);
    const double load = loadAverage();

    RequestLog log(engine, ORDER_READ, RegisterMap::live.start);
    sim.clearReceived();
    QElapsedTimer clock;
    clock.start();
    int goneFrom = -1;
    int pollsBack = 0;
    for (int poll = 0; clock.elapsed() < seconds * 1000 || (condition.unitGone && pollsBack < kPollsBack); ++poll) {
        // The unit goes once every unit has answered a poll.
        if (condition.unitGone && poll == 1) {
            goneFrom = log.requestCount();
            units.takeAway();
        }
        bus.run([engine] { engine->task_pollData(); });
        pollsBack += goneFrom >= 0 && !units.gone();
    }
    const LineTally tally(log, sim);
    const QVector<bool> whileGone = goneFrom >= 0 ? requestsWhileGone(tally, goneFrom)
                                                  : QVector<bool>(tally.requests.size(), false);
    const WireLimit limit = wireLimit(tally, whileGone, baud, baud, condition.delayMs);
    const double perMinute = tally.answered * 60000.0 / tally.totalMs();
    out << "  " << QString(condition.name).leftJustified(48) << qRound(perMinute) << " records a minute (wire limit "
        << qRound(limit.perMinute()) << ", ratio " << fixed(perMinute / limit.perMinute(), 3) << ", goal "
        << kGoal << "), load " << fixed(load, 1) << "\n";
    if (condition.faster) {
        const WireLimit own = wireLimit(tally, whileGone, rate, baud, condition.delayMs);
        out << "      the units at " << rate << " baud: wire limit there, with the tool's gap at " << baud << ", "
            << qRound(own.perMinute()) << " (ratio " << fixed(perMinute / own.perMinute(), 3) << ")\n";
    }
    tally.printRequests(out, "      ");
    if (condition.unitGone)
        printBack(tally, whileGone, out);
    out.flush();
}

void runPoll(int baud, QTextStream &out)
{
    EngineFixture bus;
    if (!bus.started()) {
        out << "no pseudo-terminal available\n";
        return;
    }
    BmsSimulator &sim = bus.sim;
    for (int address : kUnits)
        SimDevice::install(sim, address);
    sim.setPacingBaud(baud, BmsSimulator::Pacing::Bytes);
    Task_Bms *engine = bus.engine();

    // Time of each address's report, taken in the worker as it is emitted.
    QElapsedTimer clock;
    QVector<qint64> reportedAt(65, -1);
    QObject::connect(
        engine, &Task_Bms::sig_setBmsLinkStatus, engine,
        [&](uint8_t address, bool) { reportedAt[address] = clock.elapsed(); }, Qt::DirectConnection);

    openPolling(bus, baud, ~uint64_t(0));
    clock.start();
    bus.run([engine] { engine->task_pollData(); });
    const qint64 total = clock.elapsed();

    const int replyBytes = liveReplyBytes(1);
    const int present = kUnitCount;
    const int absent = 64 - present;
    const double presentWire = wireMs(kRequestBytes + replyBytes, baud);
    const double absentCost = kRequestPlan.tries * (wireMs(kRequestBytes, baud) + kRequestPlan.timeout);
    const double expected = present * presentWire + absent * absentCost;
    // Every frame, each try to an absent address among them, waits for the gap first.
    const double gap = gapMs(baud);
    const double gaps = (present + absent * kRequestPlan.tries) * gap;

    double presentSum = 0;
    double absentSum = 0;
    qint64 previous = 0;
    for (int address = 1; address <= 64; ++address) {
        const qint64 spent = reportedAt[address] - previous;
        previous = reportedAt[address];
        (sim.hasUnit(address) ? presentSum : absentSum) += spent;
    }

    out << "baud " << baud << ": " << present << " units, " << absent << " absent addresses\n";
    out << "  measured total            " << total << " ms\n";
    out << "  wire times + timeouts     " << qRound(expected) << " ms (difference " << qRound(total - expected)
        << " ms, ratio " << QString::number(total / expected, 'f', 3) << "; with "
        << QString::number(gaps, 'f', 1) << " ms of gaps " << QString::number(total / (expected + gaps), 'f', 3)
        << ")\n";
    out << "  answering unit, average   " << QString::number(presentSum / present, 'f', 1) << " ms (wire "
        << QString::number(presentWire, 'f', 1) << " ms, ratio "
        << QString::number(presentSum / present / presentWire, 'f', 2) << "; with the gap "
        << QString::number(presentSum / present / (presentWire + gap), 'f', 2) << ")\n";
    out << "  absent address, average   " << QString::number(absentSum / absent, 'f', 1) << " ms (specified "
        << QString::number(absentCost, 'f', 1) << " ms)\n";
    out.flush();
}

// What the lossy run's requests cost beyond those answered at once (one try,
// nothing lost, nothing refused), shared among `lost` replies; in `once`, the
// median of a request answered at once.
double costPerLost(const LineTally &tally, int lost, double *once)
{
    QVector<double> atOnce;
    for (int i = 0; i < tally.requests.size(); ++i) {
        const OnLine &line = tally.onLine.at(i);
        if (tally.requests.at(i).answered && line.tries == 1 && line.allReplied() && line.questionsRefused == 0)
            atOnce << tally.spentMs(i);
    }
    *once = median(atOnce);
    return lost > 0 ? (tally.totalMs() - tally.requests.size() * *once) / lost : 0;
}

// A question's own time, from its frame going out to the end of the reply
// frame that followed it.
void printQuestions(const LineTally &tally, const RequestLog &log, int baud, QTextStream &out)
{
    QVector<double> own;
    for (const RequestLog::Frame &f : log.frames()) {
        if (!f.ofKey && f.answeredMs >= 0)
            own << f.answeredMs - f.sentMs;
    }
    std::sort(own.begin(), own.end());
    out << "    asked first             " << tally.askedFirst << " of " << tally.requests.size() << " ("
        << fixed(100.0 * tally.askedFirst / std::max(1, int(tally.requests.size())), 1) << " %)\n";
    if (!own.isEmpty())
        out << "    a question takes        " << fixed(median(own), 1) << " ms (median of " << own.size()
            << " answered, " << fixed(own.first(), 1) << "-" << fixed(own.last(), 1)
            << " ms), from its frame going out to its answer's end; the wire time of both "
            << fixed(wireMs(kRequestBytes + 25, baud), 1) << " ms\n";
}

// The lossy figures of one log. Each reply the line lost, to a try or to a
// question, costs one try and the gap (the bound); the answers that came and
// were not taken count as nothing lost: their time stays in the cost.
void printLossy(const char *what, const RequestLog &log, const BmsSimulator &sim, int baud, QTextStream &out)
{
    const LineTally tally(log, sim);
    const int lost = tally.total.repliesLost();
    const int unanswered = tally.total.questionsUnanswered();
    double once = 0;
    const double perLost = costPerLost(tally, lost + unanswered, &once);
    const double tryAndGap = kRequestPlan.timeout + gapMs(baud);
    out << "  " << what << " of the " << kUnitCount << " units\n";
    tally.printRequests(out, "    ");
    out << "    replies lost            " << lost << " (to the tries; one answered at once takes " << fixed(once, 1)
        << " ms)\n";
    out << "    questions unanswered    " << unanswered << " of " << tally.total.questions
        << " (the line lost their reply)\n";
    out << "    answers refused         " << tally.refused() << ": " << tally.triesRefused << " to tries, "
        << tally.total.questionsRefused << " to questions (the unit's answer came and was not taken)\n";
    out << "    each lost reply costs   " << fixed(perLost, 1) << " ms, ratio to one try and the gap "
        << fixed(perLost / tryAndGap, 3) << " (bound " << kLossBound << "), of the " << lost + unanswered
        << " replies lost to tries and questions\n";
    if (unanswered > 0 && lost > 0)
        out << "      of the " << lost << " lost to the tries alone: ratio "
            << fixed(perLost * (lost + unanswered) / lost / tryAndGap, 3) << "\n";
    printQuestions(tally, log, baud, out);
    out.flush();
}

void runLossyLine(int baud, QTextStream &out)
{
    EngineFixture bus;
    if (!bus.started())
        return;
    BmsSimulator &sim = bus.sim;
    for (int address : kUnits)
        SimDevice::install(sim, address);
    sim.setPacingBaud(baud, BmsSimulator::Pacing::Bytes);
    openPolling(bus, baud, unitMask());
    Task_Bms *engine = bus.engine();
    sim.setReplyLoss(kLossPercent, kLossSeed);
    out << "lossy line at " << baud << " baud: " << kLossPercent << " % of replies lost (seed " << kLossSeed
        << "), " << kUnitCount << " units, load " << fixed(loadAverage(), 1) << "\n";
    {
        RequestLog log(engine, ORDER_READ, RegisterMap::live.start);
        sim.clearReceived();
        for (int poll = 0; poll < kLossyPolls; ++poll)
            bus.run([engine] { engine->task_pollData(); });
        printLossy("reads", log, sim, baud, out);
    }
    {
        RequestLog log(engine, ORDER_WRITE, kWrittenRegister);
        sim.clearReceived();
        for (int i = 0; i < kLossyWrites; ++i) {
            for (int address : kUnits) {
                uint8_t value[2];
                put16be(value, uint16_t(100 + i));
                bus.run([engine, address, value] {
                    g_config.curAddr = uint8_t(address);
                    engine->task_setArg(0x11, kWrittenRegister, QByteArray(reinterpret_cast<const char *>(value), 2),
                                        ParameterModel::changes());
                });
            }
        }
        printLossy("writes", log, sim, baud, out);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    prepareEngine();

    // A part named runs alone.
    QStringList arguments = app.arguments();
    const bool backOnly = arguments.removeAll("--back-to-back") > 0;
    const bool scanOnly = arguments.removeAll("--scan") > 0;
    const bool lossyOnly = arguments.removeAll("--lossy") > 0;
    const bool all = !backOnly && !scanOnly && !lossyOnly;
    int seconds = kSeconds;
    const int secondsAt = arguments.indexOf("--seconds");
    if (secondsAt > 0 && secondsAt + 1 < arguments.size()) {
        seconds = std::max(1, arguments.at(secondsAt + 1).toInt());
        arguments.erase(arguments.begin() + secondsAt, arguments.begin() + secondsAt + 2);
    }
    const QStringList bauds = baudArguments(arguments);
    QTextStream out(stdout);
    if (all || backOnly) {
        for (const QString &baud : bauds) {
            out << "Back-to-back polling of " << kUnitCount << " units at " << baud << " baud on a clean line, "
                << seconds << " s each:\n";
            out.flush();
            for (const Condition &condition : kConditions)
                runBackToBack(baud.toInt(), condition, seconds, out);
        }
    }
    if (all || scanOnly) {
        out << "Data poll of 64 addresses (" << kRequestPlan.tries << " tries of " << kRequestPlan.timeout
            << " ms for each absent address)\n";
        out.flush();
        for (const QString &baud : bauds)
            runPoll(baud.toInt(), out);
    }
    if (all || lossyOnly) {
        for (const QString &baud : bauds)
            runLossyLine(baud.toInt(), out);
    }
    return 0;
}
