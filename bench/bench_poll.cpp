// One data poll of all 64 bus addresses with 8 units present, through the
// engine's task_pollData with the connection on, against a simulator that
// sends at the line rate. Prints the measured time beside the sum of the wire
// times and the reply timeouts of the absent addresses.
//
// Then a lossy line: the units present polled over and over while a seeded
// share of their replies is lost at random, and writes to one register of
// each unit on the same line. Prints what each lost reply costs, as a ratio
// to one try and the gap before the retry (bound 1.1), and the questions
// asked before a request whose answer could be an earlier frame's (after a
// lost reply, the retry's own answer may still come), with their own time
// (from the question's frame going out to the end of its answer).
//
//   bench_poll [--lossy] [baud ...]      (default: 115200 9600; --lossy: the lossy line alone)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QVector>
#include <algorithm>

#include "core/bytes.h"
#include "protocol/parametermodel.h"
#include "protocol/register_map.h"

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/globalconfig.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tools/bmssim/simdevice.h"

namespace {

constexpr int kUnits[] = {1, 9, 17, 25, 33, 41, 49, 57};
constexpr int kRequestBytes = 10;
// The lossy line: the share of replies lost, the seed that draws them, the
// polls of all units present and the writes to each unit.
constexpr int kLossPercent = 10;
constexpr quint32 kLossSeed = 2026;
constexpr int kLossyPolls = 40;
constexpr int kLossyWrites = 15;
constexpr uint16_t kWrittenRegister = 0x1806;
// A question's answer: the header, the clock block's 15 bytes and the check.
constexpr int kQuestionAnswerBytes = 25;

// A read of a unit's clock or version block: the question the engine asks
// before a request whose answer could be an earlier frame's.
bool isQuestion(const uint8_t *frame)
{
    const uint16_t start = get16be(frame + 2);
    return frame[1] == ORDER_READ && (start == RegisterMap::clock.start || start == RegisterMap::version.start);
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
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
    sim.setPacingBaud(baud);
    Task_Bms *engine = bus.engine();

    // Time of each address's report, taken in the worker as it is emitted.
    QElapsedTimer clock;
    QVector<qint64> reportedAt(65, -1);
    QObject::connect(
        engine, &Task_Bms::sig_setBmsLinkStatus, engine,
        [&](uint8_t address, bool) { reportedAt[address] = clock.elapsed(); }, Qt::DirectConnection);

    // The connection switched on, as the main window polls: the port stays open.
    const QString baudText = QString::number(baud);
    bus.run([&] {
        engine->serial()->setPortSettings(sim.portName(), baudText);
        engine->serial()->openConnection();
    });
    g_config.pollMask = ~uint64_t(0);
    g_config.f_pollData = 1;
    clock.start();
    bus.run([engine] { engine->task_pollData(); });
    const qint64 total = clock.elapsed();

    const int replyBytes = SimDevice::realTimeBlock(1).size() + 10;
    const int present = int(sizeof(kUnits) / sizeof(kUnits[0]));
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

// One request of the lossy run as the worker saw it: the frames it sent (one
// a try, and the questions before it), the questions answered, and how long
// it took from the end of the request before; questions are timed on their own.
struct Request {
    int tries = 0;
    int questions = 0;
    int questionsAnswered = 0;
    double ms = 0;

    // Replies lost: each try but the one answered, each question unanswered.
    int lost() const { return std::max(0, tries - 1) + questions - questionsAnswered; }
};

// The requests of the lossy run, timed in the worker: each ends with its
// report (the unit's link status, or a write's result).
class RequestLog
{
public:
    RequestLog(Task_Bms *engine, bool writes)
    {
        Serial_BMS *serial = engine->serial();
        m_connections << QObject::connect(serial, &Serial_BMS::sig_isSend, serial, [this, serial] {
            const bool question = isQuestion(serial->txBuffer());
            ++(question ? m_current.questions : m_current.tries);
            m_questionSent = question ? m_clock.nsecsElapsed() / 1e6 : -1;
        }, Qt::DirectConnection);
        // A question's time: from its frame (the one answered, not a try lost
        // before it) to its answer's last byte.
        m_connections << QObject::connect(serial, &Serial_BMS::sig_isRead, serial, [this] {
            if (m_questionSent >= 0) {
                questionMs << m_clock.nsecsElapsed() / 1e6 - m_questionSent;
                ++m_current.questionsAnswered;
            }
            m_questionSent = -1;
        }, Qt::DirectConnection);
        const auto done = [this] {
            m_current.ms = m_clock.nsecsElapsed() / 1e6 - m_last;
            m_last += m_current.ms;
            requests << m_current;
            m_current = Request();
        };
        if (writes)
            m_connections << QObject::connect(engine, &Task_Bms::sig_setArgResult, engine, done, Qt::DirectConnection);
        else
            m_connections << QObject::connect(engine, &Task_Bms::sig_setBmsLinkStatus, engine, done,
                                              Qt::DirectConnection);
        m_clock.start();
    }
    ~RequestLog()
    {
        for (const QMetaObject::Connection &c : m_connections)
            QObject::disconnect(c);
    }
    RequestLog(const RequestLog &) = delete;
    RequestLog &operator=(const RequestLog &) = delete;

    QVector<Request> requests;
    QVector<double> questionMs;

    // What the requests cost beyond those answered at once, shared among the
    // replies lost; in `answered`, the median of a request answered at once.
    double perLost(double *answered, int *lost) const
    {
        QVector<double> once;
        double total = 0;
        *lost = 0;
        for (const Request &r : requests) {
            total += r.ms;
            *lost += r.lost();
            if (r.tries == 1 && r.questions == 0)
                once << r.ms;
        }
        *answered = median(once);
        return *lost > 0 ? (total - requests.size() * *answered) / *lost : 0;
    }
    // The questions asked and what one takes.
    void printQuestions(int baud, QTextStream &out) const
    {
        int asked = 0;
        for (const Request &r : requests)
            asked += r.questions > 0;
        QVector<double> own = questionMs;
        std::sort(own.begin(), own.end());
        out << "  asked first               " << asked << " of " << requests.size() << " ("
            << QString::number(100.0 * asked / std::max(1, int(requests.size())), 'f', 1) << " %)\n";
        if (!own.isEmpty())
            out << "  a question takes          " << QString::number(median(own), 'f', 1) << " ms (median of "
                << own.size() << " answered, " << QString::number(own.first(), 'f', 1) << "-"
                << QString::number(own.last(), 'f', 1) << " ms), from its frame going out to its answer's end; "
                << "the wire time of both " << QString::number(wireMs(kRequestBytes + kQuestionAnswerBytes, baud), 'f', 1)
                << " ms\n";
    }

private:
    QVector<QMetaObject::Connection> m_connections;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_questionSent = -1;
    Request m_current;
};

void runLossyLine(int baud, QTextStream &out)
{
    EngineFixture bus;
    if (!bus.started())
        return;
    BmsSimulator &sim = bus.sim;
    for (int address : kUnits)
        SimDevice::install(sim, address);
    sim.setPacingBaud(baud, BmsSimulator::Pacing::Bytes);
    Task_Bms *engine = bus.engine();
    const QString baudText = QString::number(baud);
    bus.run([&] {
        engine->serial()->setPortSettings(sim.portName(), baudText);
        engine->serial()->openConnection();
    });
    uint64_t mask = 0;
    for (int address : kUnits)
        mask |= uint64_t(1) << address;
    g_config.pollMask = mask;
    g_config.f_pollData = 1;
    sim.setReplyLoss(kLossPercent, kLossSeed);

    const double tryAndGap = kRequestPlan.timeout + gapMs(baud);
    {
        RequestLog log(engine, false);
        for (int poll = 0; poll < kLossyPolls; ++poll)
            bus.run([engine] { engine->task_pollData(); });
        // What the run costs beyond its requests answered at once, shared
        // among the replies lost: a lost reply costs its try, the gap before
        // the retry, whatever the line is held after it and the question
        // asked before the next request to its unit.
        double answered = 0;
        int lost = 0;
        const double perLost = log.perLost(&answered, &lost);
        out << "lossy line at " << baud << " baud: " << kLossPercent << " % of replies lost (seed " << kLossSeed
            << "), " << log.requests.size() << " reads of " << int(sizeof(kUnits) / sizeof(kUnits[0]))
            << " units\n";
        out << "  replies lost              " << lost << " (a read answered at once: "
            << QString::number(answered, 'f', 1) << " ms)\n";
        out << "  each lost reply costs     " << QString::number(perLost, 'f', 1) << " ms, ratio to one try and the gap "
            << QString::number(perLost / tryAndGap, 'f', 3) << " (bound 1.1)\n";
        log.printQuestions(baud, out);
        out.flush();
    }
    {
        RequestLog log(engine, true);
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
        double answered = 0;
        int lost = 0;
        const double perLost = log.perLost(&answered, &lost);
        out << "  writes                    " << log.requests.size() << ", " << lost
            << " replies lost, each costing " << QString::number(perLost, 'f', 1) << " ms, ratio "
            << QString::number(perLost / tryAndGap, 'f', 3) << " (a write answered at once: "
            << QString::number(answered, 'f', 1) << " ms)\n";
        log.printQuestions(baud, out);
        out.flush();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    prepareEngine();

    // --lossy: the lossy line alone.
    QStringList arguments = app.arguments();
    const bool lossyOnly = arguments.removeAll("--lossy") > 0;
    const QStringList bauds = baudArguments(arguments);
    QTextStream out(stdout);
    out << "Data poll of 64 addresses (" << kRequestPlan.tries << " tries of " << kRequestPlan.timeout
        << " ms for each absent address)\n";
    out.flush();
    for (const QString &baud : bauds) {
        if (!lossyOnly)
            runPoll(baud.toInt(), out);
    }
    for (const QString &baud : bauds)
        runLossyLine(baud.toInt(), out);
    return 0;
}
