#include "protocol/serial_bms.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QMetaMethod>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "platform/canadapter.h"
#include "platform/canbitrate.h"
#include "protocol/bootframe.h"
#include "protocol/canbootframe.h"
#include "protocol/ddframe.h"
#include "protocol/register_map.h"
#include "protocol/serial_functions.h"

namespace {

// The boot loader's answer arrives a moment after it has taken the frame.
constexpr int kBootSettleMs = 20;
// Extra wait once a CAN reply is there, before it is judged.
constexpr int kCanReplySettleMs = 10;
// Frames one CAN poll takes from the adapter.
constexpr uint32_t kCanPollFrames = 1;

// The blocks a question may read, the shortest first.
const RegisterBlock *const kQuestionBlocks[] = {&RegisterMap::clock,  &RegisterMap::version, &RegisterMap::capacity,
                                                &RegisterMap::module, &RegisterMap::pack,    &RegisterMap::live,
                                                &RegisterMap::protection};

// Whether the wait of a request ends: one that gives up on request when it
// is asked to, every one when the program closes.
bool givenUp(bool abortable)
{
    return abortable ? requestAborted() : QThread::currentThread()->isInterruptionRequested();
}

} // namespace

Serial_BMS::Serial_BMS(QObject *parent)
    : QObject(parent), m_port(new QSerialPort(this))
{
    qRegisterMetaType<TraceLine>();
    m_clock.start();
    connect(m_port, &QSerialPort::readyRead, this, &Serial_BMS::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &Serial_BMS::onPortError);
}

qint64 Serial_BMS::writeFrame(RxMode mode, int len, const ReceiveMachine::ReplyCheck &check, bool again)
{
    m_rx.expect(mode, len, check, again);
    // Handed to the port now: a request given up at once, its port closed
    // after it, has still sent what it says it sent.
    const qint64 at = now();
    m_port->write(reinterpret_cast<const char *>(m_txBuf), len);
    m_port->flush();
    m_line.sent(m_txBuf, len, now());
    emit sig_isSend();
    trace(m_txBuf, len, true);
    return at;
}

void Serial_BMS::trace(const uint8_t *data, int len, bool sent)
{
    const TraceLine line(data, len, sent);
    emit sig_trace(line);
    static const QMetaMethod textSignal = QMetaMethod::fromSignal(&Serial_BMS::sig_printfStr);
    if (isSignalConnected(textSignal))
        emit sig_printfStr(line.text());
}

int Serial_BMS::buildRequest(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                             const uint8_t *data)
{
    m_txBuf[0] = uint8_t(mAddr - 1);
    m_txBuf[1] = order;
    put16be(m_txBuf + 2, startAddr);
    put16be(m_txBuf + 4, endAddr);
    put16be(m_txBuf + 6, len);
    for (int i = 0; i < len; ++i)
        m_txBuf[8 + i] = data[i];
    const uint16_t crc = dataCheck_Crc16_Modebus(m_txBuf, len + 8);
    m_txBuf[8 + len] = uint8_t(crc);
    m_txBuf[9 + len] = uint8_t(crc >> 8);
    return len + 10;
}

bool Serial_BMS::sendOrder_RQ(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                              const uint8_t *data, int tries, int timeout, int interval, const WholeCheck &whole,
                              Effect effect)
{
    // What is told of the request is of this one, also when it cannot go out.
    m_requestSent = false;
    m_answeredInDoubt = m_lastAnswered = false;
    m_unanswered = Unanswered::No;
    m_since = now();
    if (!m_port->isOpen())
        return false;
    if (len > kMaxRequestData || (len > 0 && data == nullptr))
        return false;
    const RetryPlan plan{tries, timeout, interval};
    const OwedAnswers::Key key = OwedAnswers::keyOf(uint8_t(mAddr - 1), order, startAddr);
    const OwedAnswers::Kind kind
        = order != ORDER_WRITE && effect == Effect::Value ? OwedAnswers::Kind::Read : OwedAnswers::Kind::Alike;
    if (!settledFor(mAddr, key, kind, plan))
        return false;
    const auto build = [=] { return buildRequest(mAddr, order, startAddr, endAddr, len, data); };
    // Only what answers this request is looked at; a reply short of what the
    // request needs is no answer: the try goes on.
    // A whole answer in doubt is an answer all the same: its unit is not silent.
    const auto check = [this, whole](const uint8_t *frame) {
        const bool take = !whole || whole(frame) == Judged::Take;
        if (m_line.endedVerdict() != OwedAnswers::Verdict::Answer) {
            m_answeredInDoubt = m_answeredInDoubt || (take && m_line.owed().answeredInDoubt());
            return ReceiveMachine::Verdict::Other;
        }
        return take ? ReceiveMachine::Verdict::Reply : ReceiveMachine::Verdict::Other;
    };
    return exchange(RX_RQ, build, plan, true, check, kind, effect) == Outcome::Accepted;
}

// What stands on the line is known once the line is quiet; what came while
// the unit was asked a question may stand anew. The question is asked as the
// request is, or as the engine's requests are where the request goes out
// once (the history's next record). Where doubt comes back round after
// round, another master keeps talking: nothing can be proven.
bool Serial_BMS::settledFor(uint8_t mAddr, OwedAnswers::Key key, OwedAnswers::Kind kind, const RetryPlan &plan)
{
    for (int round = 0;; ++round) {
        if (awaitQuietLine(true, false) != Wait::Quiet)
            return false;
        if (!m_line.owed().doubtFor(key, kind))
            return true;
        if (round == kSettleRounds) {
            m_unanswered = Unanswered::OtherMaster;
            return false;
        }
        if (!settle(mAddr, key, plan.tries > 1 ? plan : m_questionPlan))
            return false;
    }
}

// Where noise came since the unit last answered beyond doubt, it may have
// been another master's request to it, answered before anything asked after
// it: the first question's answer may be that one's, and a second question,
// of another block, proves what the first cannot.
bool Serial_BMS::settle(uint8_t mAddr, OwedAnswers::Key avoid, const RetryPlan &plan)
{
    const bool sent = m_requestSent;
    OwedAnswers::Key asked = avoid;
    int picks = 0;
    for (int questions = m_line.owed().noiseSince(uint8_t(mAddr - 1)) ? 2 : 1; questions > 0; --questions) {
        const RegisterBlock *fit = settlingQuestion(mAddr, avoid, asked);
        const RegisterBlock *question = fit ? fit : standingQuestion(mAddr, avoid, asked);
        if (!question || ++picks > kQuestionPicks) {
            m_unanswered = Unanswered::OtherMaster;
            return false;
        }
        const RegisterBlock block = *question;
        asked = OwedAnswers::keyOf(uint8_t(mAddr - 1), ORDER_READ, block.start);
        const auto build = [=] { return buildRequest(mAddr, ORDER_READ, block.start, block.end, 0, nullptr); };
        const auto check = [this](const uint8_t *) {
            return m_line.endedVerdict() == OwedAnswers::Verdict::Answer ? ReceiveMachine::Verdict::Reply
                                                                           : ReceiveMachine::Verdict::Other;
        };
        // A block whose own frames stand is asked once: its answer most
        // likely settles one of them, which is all it is asked for.
        const qint64 askedAt = now();
        const RetryPlan questionPlan = fit ? plan : RetryPlan{1, plan.timeout, plan.interval};
        const Outcome outcome
            = exchange(RX_RQ, build, questionPlan, true, check, OwedAnswers::Kind::Question, Effect::Value);
        // Asked by another master meanwhile: another block is chosen.
        if (outcome == Outcome::Refused && m_line.owed().unfitQuestion(asked)) {
            ++questions;
            continue;
        }
        m_requestSent = sent;
        m_lastAnswered = outcome == Outcome::Accepted;
        // The unit answered a frame of it that stood: it answered past all
        // it was sent before that one, and a block that stood then may prove the rest.
        if (!fit && outcome == Outcome::Failed && m_line.owed().answeredSince(uint8_t(mAddr - 1), askedAt)) {
            ++questions;
            continue;
        }
        if (outcome != Outcome::Accepted) {
            if (outcome == Outcome::Failed && m_port->isOpen())
                m_unanswered = Unanswered::Question;
            return false;
        }
    }
    return true;
}

// The question: a block of the unit nothing standing can answer, the
// shortest first.
const RegisterBlock *Serial_BMS::settlingQuestion(uint8_t mAddr, OwedAnswers::Key avoid,
                                                  OwedAnswers::Key asked) const
{
    for (const RegisterBlock *block : kQuestionBlocks) {
        const OwedAnswers::Key key = OwedAnswers::keyOf(uint8_t(mAddr - 1), ORDER_READ, block->start);
        if (key != avoid && key != asked && !m_line.owed().unfitQuestion(key))
            return block;
    }
    return nullptr;
}

// Where every block is in doubt, one that only the unit's own unanswered
// frames stand on (its answer is none of another master's, nor a copy),
// the one first asked last: an answer to it settles everything the unit was
// sent before, so that a block asked before may prove the rest.
const RegisterBlock *Serial_BMS::standingQuestion(uint8_t mAddr, OwedAnswers::Key avoid,
                                                 OwedAnswers::Key asked) const
{
    const RegisterBlock *newest = nullptr;
    qint64 newestSince = -1;
    for (const RegisterBlock *block : kQuestionBlocks) {
        const OwedAnswers::Key key = OwedAnswers::keyOf(uint8_t(mAddr - 1), ORDER_READ, block->start);
        const qint64 since = m_line.owed().ownStandingSince(key);
        if (key != avoid && key != asked && since > newestSince) {
            newest = block;
            newestSince = since;
        }
    }
    return newest;
}

// Before a try goes out again. A read, write or history record goes at once,
// or, where its answer came in doubt, once a question proved the doubt over;
// an action goes only once a question was answered without its own answer
// having come meanwhile, and never after a frame that may have been its
// answer. Accepted when the answer of a write or action came while the
// question was asked; none when the try may go out.
std::optional<Serial_BMS::Outcome> Serial_BMS::beforeRetry(uint8_t mAddr, OwedAnswers::Key key,
                                                           const RetryPlan &plan, Effect effect, bool *settled)
{
    OwedAnswers &owed = m_line.owed();
    const bool action = effect == Effect::Action;
    const bool carriesData = m_txBuf[1] != ORDER_WRITE;
    if (action && owed.maybeAnswered())
        return Outcome::Failed;
    if (!action && !owed.answeredInDoubt())
        return std::nullopt;
    const OwedAnswers::Running waiting = owed.suspend();
    const bool proven = settle(mAddr, key, plan);
    const OwedAnswers::Meanwhile meanwhile = owed.resume(waiting);
    // A read's or record's answer that came meanwhile was passed over: it is asked again.
    if (meanwhile == OwedAnswers::Meanwhile::Answered && !carriesData)
        return Outcome::Accepted;
    if (givenUp(true))
        return Outcome::Aborted;
    // A frame that may be the try's answer or another's came meanwhile:
    // nothing tells whether the unit acted, so it is neither told done nor
    // asked to act again.
    if (!proven || (action && meanwhile == OwedAnswers::Meanwhile::InDoubt))
        return Outcome::Failed;
    *settled = true;
    return std::nullopt;
}

Serial_BMS::Outcome Serial_BMS::exchange(RxMode mode, const std::function<int()> &build, const RetryPlan &plan,
                                         bool abortable, const ReceiveMachine::ReplyCheck &check,
                                         OwedAnswers::Kind kind, Effect effect)
{
    if (plan.tries <= 0)
        return Outcome::Failed;
    // The line may still carry the last request's traffic: the frame is built
    // once it has passed, so what arrives meanwhile is judged for that request.
    Wait wait = awaitQuietLine(abortable, false);
    if (wait != Wait::Quiet)
        return wait == Wait::Aborted ? Outcome::Aborted : Outcome::Failed;
    const int len = build();
    const OwedAnswers::Key key = mode == RX_RQ ? OwedAnswers::keyOf(m_txBuf) : OwedAnswers::kBoot;
    OwedAnswers &owed = m_line.owed();
    // Another master may have asked the question's block while the line was
    // awaited (the link's own frames of it, standing, leave its answer theirs).
    if (kind == OwedAnswers::Kind::Question && owed.unfitQuestion(key) && owed.ownStandingSince(key) < 0)
        return Outcome::Refused;
    owed.begin(key, QByteArray(reinterpret_cast<const char *>(m_txBuf), len), kind);
    const Outcome outcome = tries(mode, build, len, plan, abortable, check, kind, effect);
    owed.end();
    return outcome;
}

Serial_BMS::Outcome Serial_BMS::tries(RxMode mode, const std::function<int()> &build, int len,
                                      const RetryPlan &plan, bool abortable, const ReceiveMachine::ReplyCheck &check,
                                      OwedAnswers::Kind kind, Effect effect)
{
    const qint64 tryUs = plan.tryUs();
    OwedAnswers &owed = m_line.owed();
    const OwedAnswers::Key key = mode == RX_RQ ? OwedAnswers::keyOf(m_txBuf) : OwedAnswers::kBoot;
    const uint8_t mAddr = uint8_t(m_txBuf[0] + 1);
    Wait wait = Wait::Quiet;
    bool again = false;
    for (int attempt = 0; attempt < plan.tries; ++attempt) {
        // What the receive side holds after the question is its answer: an
        // answer to the try that ran out came while it was asked, if at all.
        bool settled = false;
        if (attempt > 0 && mode == RX_RQ && kind != OwedAnswers::Kind::Question) {
            if (const std::optional<Outcome> outcome = beforeRetry(mAddr, key, plan, effect, &settled))
                return *outcome;
            if (settled)
                len = build();
        }
        if (again)
            wait = awaitQuietLine(abortable, !settled);
        Outcome outcome = Outcome::Failed;
        if (wait == Wait::Quiet) {
            const qint64 at = writeFrame(mode, len, check, again);
            again = true;
            m_requestSent = true;
            m_lastAnswered = false;
            // The try owns the line until its time is over: also when the
            // request is given up meanwhile, the next frame waits for it.
            owed.sent(at, at + tryUs);
            outcome = awaitReply(plan, at, abortable);
            // One that ran out with nothing taken is lost.
            if (outcome == Outcome::Failed)
                owed.ranOut(now());
        } else {
            outcome = wait == Wait::Reply ? Outcome::Accepted : wait == Wait::Aborted ? Outcome::Aborted
                                                                                      : Outcome::PortLost;
        }
        switch (outcome) {
        case Outcome::Accepted:
        case Outcome::Aborted:
            return outcome;
        case Outcome::PortLost:
            return Outcome::Failed;
        case Outcome::Failed:
        case Outcome::Refused:
            break;
        }
    }
    return Outcome::Failed;
}

// On a half-duplex bus the unit answers only once others' traffic is over:
// the try's time runs from the last of it, up to twice its timeout. A reply
// that has begun when the time is up is awaited to its end, or until its
// bytes stop coming, within the time the longest reply takes on the line.
Serial_BMS::Outcome Serial_BMS::awaitReply(const RetryPlan &plan, qint64 sentAt, bool abortable)
{
    const auto interrupted = [&] {
        return givenUp(abortable) ? Outcome::Aborted : !m_port->isOpen() ? Outcome::PortLost : Outcome::Failed;
    };
    const auto taken = [this] { return m_rx.refused() ? Outcome::Refused : Outcome::Accepted; };
    // Timed by the clock from the frame's writing: waits that overrun on a
    // busy machine, also one between the write and this wait, do not stretch the try.
    const qint64 tryUs = plan.tryUs();
    const qint64 latest = sentAt + 2 * tryUs;
    for (qint64 deadline = sentAt + tryUs; now() < deadline;) {
        if (interrupted() != Outcome::Failed)
            return interrupted();
        const int others = m_rx.othersBytes();
        waitForFrame(int((std::min(deadline - now(), qint64(plan.interval) * 1000) + 999) / 1000));
        if (m_rx.complete() || flushLine())
            return taken();
        // Others' traffic that began once the try was over does not stretch
        // it: a wait that overran on a busy machine reads it late.
        const int more = m_rx.othersBytes() - others;
        if (more > 0 && m_line.lastByteAt() - m_line.wireUs(more) < deadline) {
            deadline = std::max(deadline, std::min(m_line.lastByteAt() + tryUs, latest));
            m_line.owed().extend(deadline);
        }
    }
    // Bytes the port holds already count before the try is judged over: a
    // busy machine may not have read them yet.
    const auto looked = [this] {
        QCoreApplication::processEvents();
        return m_rx.complete() || flushLine();
    };
    if (looked())
        return taken();
    // A reply under way is awaited while its bytes come, within the longest
    // reply. A frame found whole inside a longer one that may still end is
    // judged once that one cannot: it is awaited until that one's bytes, as
    // many as it lacks, stop coming.
    const qint64 bound = now() + m_line.wireUs(m_rx.longestReply()) + LineWatch::kHoldUs;
    const auto left = [&] {
        const qint64 quiet = m_line.lastByteAt() + LineWatch::kHoldUs;
        return (m_line.awaitedBytes() > 0 ? quiet : std::min(bound, quiet)) - now();
    };
    while (m_rx.holding() || m_line.awaitedBytes() > 0) {
        if (interrupted() != Outcome::Failed)
            return interrupted();
        if (left() <= 0 && looked())
            return taken();
        if (left() <= 0)
            return Outcome::Failed;
        waitForFrame(int((left() + 999) / 1000));
        if (m_rx.complete() || flushLine())
            return taken();
    }
    return Outcome::Failed;
}

Serial_BMS::Wait Serial_BMS::awaitQuietLine(bool abortable, bool takeReply)
{
    m_line.setRate(m_port->baudRate(), now());
    m_line.listen(now());
    // Bytes that keep coming hold the line for no longer than the longest
    // frame after an answer still owed may begin (also one a unit answering
    // its queue of them may begin next): a frame under way as that time ends
    // is awaited to its end, also one sent at a rate before.
    const qint64 from = now();
    const auto bound = [&] {
        return std::max(from, m_line.owedUntil()) + m_line.longestFrameUs(now()) + LineWatch::kHoldUs;
    };
    const auto replied = [this] { return m_rx.complete() && !m_rx.refused(); };
    for (bool looked = false;;) {
        // An answer read is taken, also where the request was given up
        // meanwhile: what the unit did is known.
        if (takeReply && replied())
            return Wait::Reply;
        if (givenUp(abortable))
            return Wait::Aborted;
        if (!m_port->isOpen())
            return Wait::PortLost;
        m_line.purge(now());
        if (flushLine() && takeReply)
            continue;
        const qint64 until = std::min(m_line.freeAt(), bound());
        const qint64 left = until - now();
        // Right before a frame goes out the driver itself is asked: a thread
        // woken late may not have read a reply that began meanwhile.
        if (left <= 0 && looked && !readWaiting()) {
            emit sig_lineQuiet();
            return Wait::Quiet;
        }
        if (left <= 0 && looked)
            continue;
        // Bytes the port holds already count before a frame goes out.
        if (left <= 0) {
            QCoreApplication::processEvents();
            looked = true;
            continue;
        }
        // The wait ends early when the line is free sooner: the answer owed
        // has come, or a frame ended.
        const auto sooner = [&] { return (takeReply && replied()) || std::min(m_line.freeAt(), bound()) < until; };
        // The last fraction of a millisecond is slept: the event loop's
        // timers count whole milliseconds.
        if (left >= 1000) {
            waitEvents(int(left / 1000), sooner, &m_frameWait);
        } else {
            QThread::usleep(unsigned(left));
        }
        looked = false;
    }
}

void Serial_BMS::awaitFrameEnd()
{
    if (!m_port->isOpen() || !(m_line.holding() || driverHolds()))
        return;
    const qint64 bound = now() + m_line.longestFrameUs(now()) + LineWatch::kHoldUs;
    while (m_port->isOpen() && !QThread::currentThread()->isInterruptionRequested()) {
        flushLine();
        const qint64 left = std::min(m_line.quietAt(), bound) - now();
        if (left <= 0 && (now() >= bound || !readWaiting()))
            return;
        if (left > 0)
            waitEvents(int((left + 999) / 1000), nullptr, &m_frameWait);
    }
}

void Serial_BMS::waitForFrame(int ms)
{
    waitEvents(ms, [this] { return m_rx.complete(); }, &m_frameWait);
}

// Every byte is watched on the line; the receive machine collects the
// request's reply. A frame's last byte ends its trace line, whatever frame it
// is; what follows it goes on another.
void Serial_BMS::onReadyRead()
{
    const QByteArray chunk = m_port->readAll();
    const qint64 at = now();
    const auto *bytes = reinterpret_cast<const uint8_t *>(chunk.constData());
    int traced = 0;
    for (int i = 0; i < chunk.size(); ++i) {
        bool ended = m_line.feed(bytes[i], at);
        bool reply = false;
        if (!m_rx.complete()) {
            const int passed = m_rx.framesPassed();
            reply = m_rx.feed(bytes[i]) || (ended && offerJudged());
            // The watch frames the register protocol itself; a frame of the
            // boot protocol ends where the machine says.
            if ((reply || m_rx.framesPassed() != passed) && !ended) {
                ended = true;
                if (m_rx.mode() != RX_RQ)
                    m_line.frameEnded(at, reply);
            }
        }
        if (!ended)
            continue;
        trace(bytes + traced, i + 1 - traced, false);
        traced = i + 1;
        if (reply) {
            // A refusal answers its try as well.
            m_line.answered();
            emit sig_isRead();
        }
        // Whoever waits looks again: for its reply, or for a line free sooner.
        if (m_frameWait)
            m_frameWait->quit();
        emit sig_frameEnded();
    }
    if (traced < chunk.size())
        trace(bytes + traced, chunk.size() - traced, false);
}

void Serial_BMS::sendData(QByteArray frame)
{
    // The console's check can be overtaken by a request queued before its frame.
    if (g_config.linkState.load() != LINK_IDLE) {
        emit sig_sendResult(SendBusy);
        return;
    }
    if (!m_port->isOpen()) {
        emit sig_sendResult(SendPortClosed);
        return;
    }
    // Nor over a frame on the line.
    m_line.setRate(m_port->baudRate(), now());
    m_line.listen(now());
    if (m_line.freeAt() > now()) {
        emit sig_sendResult(SendBusy);
        return;
    }
    m_rx.setMode(RX_RQ);
    m_port->write(frame);
    m_line.sent(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size(), now());
    emit sig_isSend();
    trace(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size(), true);
    emit sig_sendResult(SendDone);
}

void Serial_BMS::setPortSettings(QString portName, QString baud)
{
    if (portName == m_portName && baud == m_baud)
        return;
    // Another port may have another adapter and bus; its device is the one
    // its next opening finds. What is owed on the old line stays owed until
    // the port switches: a request under way goes on there.
    if (portName != m_portName) {
        m_device = DeviceNode();
        m_lineChanged = LineChange::Port;
    } else if (m_lineChanged == LineChange::None) {
        m_lineChanged = LineChange::Rate;
    }
    m_portName = portName;
    m_baud = baud;
    ++m_lineChanges;
    // Whether the new port is there is told afresh by its next opening.
    m_available = true;
    if (!m_port->isOpen())
        return;
    if (g_config.linkState.load() == LINK_IDLE)
        reopen();
    else
        m_settingsChanged = true;
}

void Serial_BMS::reopen()
{
    closePort();
    m_settingsChanged = false;
    noteAvailable(openAt(m_baud));
}

// Opened by the tool itself again (a request, a lost port tried again), the
// port opens only the device it opened when the user chose it: a
// pseudo-terminal's number may serve another program by now, and a look at
// what the path leads to comes before anything of it is set or written.
bool Serial_BMS::openAt(const QString &baud)
{
    if (m_device.isDevice() && !m_device.reachedBy(DeviceNode::at(portLocation(m_portName))))
        return false;
    if (!openSerial(m_portName, baud, m_port))
        return false;
    DeviceNode opened = DeviceNode::ofHandle(int(m_port->handle()));
    // The path changed between the look and the opening: closing sets the
    // terminal back as it was, and nothing was written.
    if (m_device.isDevice() && !m_device.reachedBy(opened)) {
        m_port->close();
        return false;
    }
    if (!m_device.isDevice())
        m_device = std::move(opened);
    switchLine(m_lineChanged);
    m_lineChanged = LineChange::None;
    m_line.opened(now());
    return true;
}

// Another port is another bus, maybe behind another adapter: nothing sent on
// the old one is taken for an answer here. At another rate the units are the
// same: no answer is awaited at the old rate, but one sent at it may still be
// read (a unit that follows the rate), so what may still come stays in doubt.
void Serial_BMS::switchLine(LineChange change)
{
    OwedAnswers &owed = m_line.owed();
    if (change == LineChange::Port) {
        owed.forget();
        owed.forgetEcho();
    } else if (change == LineChange::Rate) {
        owed.rateChanged(now());
    }
}

void Serial_BMS::reopenAt(const QString &baud)
{
    if (baudRateFromText(baud) != m_port->baudRate() && m_lineChanged == LineChange::None)
        m_lineChanged = LineChange::Rate;
    closePort();
    openAt(baud);
}

void Serial_BMS::noteAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    emit sig_portAvailable(available);
}

void Serial_BMS::openPort()
{
    if (!m_port->isOpen())
        openAt(m_baud);
    const bool ok = m_port->isOpen();
    emit sig_portOpened(ok, m_port->portName(), ok ? int(m_port->baudRate()) : baudRateFromText(m_baud));
}

// Switched on by the user: the port is whatever device its path leads to
// now. Its units may still answer what they were sent before: what is owed
// stays owed.
void Serial_BMS::openConnection()
{
    if (!m_port->isOpen())
        m_device = DeviceNode();
    openPort();
    m_connected = m_port->isOpen();
    m_available = m_connected;
}

void Serial_BMS::retryLostPort()
{
    if (m_connected && !m_available && g_config.linkState.load() == LINK_IDLE)
        reopen();
}

void Serial_BMS::closeConnection()
{
    m_connected = false;
    ++m_lineChanges;
    closePort();
}

// What came in and was not read is dropped; what went out is left to go
// out whole: a frame cut on the wire would be noise for every unit.
void Serial_BMS::closePort()
{
    if (m_port->isOpen())
        m_port->clear(QSerialPort::Input);
    m_port->close();
    m_line.restart();
}

// Opening a port costs milliseconds (its lock file among them), so a port the
// connection keeps open is used as it is.
void Serial_BMS::openForRequest()
{
    if (!m_port->isOpen() || m_settingsChanged)
        reopen();
}

// Closing drops the bytes the driver and the line's watch hold: a frame
// under way, cut so, would leave its rest to the next opening as bytes that
// made no frame, which put every key of every unit in doubt. It is read to
// its end first.
void Serial_BMS::releaseAfterRequest()
{
    if (!m_connected) {
        awaitFrameEnd();
        closePort();
    } else if (m_port->isOpen() && m_port->baudRate() != baudRateFromText(m_baud)) {
        // A serial upgrade leaves the port at its own rate.
        reopen();
    }
}

// An adapter pulled out leaves a port that neither reads nor writes (a
// resource error, or a line hung up: reads that bring nothing, over and over):
// it is closed, and the next request opens it again once it is back. Closed
// from the event loop rather than inside the port's own error handling.
//
// A port woken with nothing to read (another reader of the line took the
// bytes) tells the same errors, after whatever errno last held, and on a
// resource error stops watching for bytes. On a line neither hung up nor
// failing nothing is lost: the port watches again and goes on. A port that
// cannot watch again would never read: it is taken for lost, closed, and
// opened again as a lost port is.
void Serial_BMS::onPortError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (lineWorks()) {
        if (watchLineAgain()) {
            m_port->clearError();
            return;
        }
        qDebug() << "serial port: no watch for bytes to switch on again";
    }
    qDebug() << "serial port lost:" << m_port->errorString();
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A port opened again since starts without an error.
            if (m_port->isOpen() && m_port->error() == QSerialPort::NoError)
                return;
            m_port->close();
            m_line.restart();
            noteAvailable(false);
        },
        Qt::QueuedConnection);
}

// Relies on Qt's internals (QtSerialPort 5.15 on Unix): the port watches its
// line with a QSocketNotifier of type Read, a child of the QSerialPort, and
// switches it off on a resource error. False when no such watch is found.
bool Serial_BMS::watchLineAgain()
{
    bool found = false;
    for (QSocketNotifier *watch : m_port->findChildren<QSocketNotifier *>()) {
        if (watch->type() == QSocketNotifier::Read) {
            watch->setEnabled(true);
            found = true;
        }
    }
    return found;
}

bool Serial_BMS::readWaiting()
{
    if (!driverHolds())
        return false;
    const qint64 before = m_line.lastByteAt();
    m_port->waitForReadyRead(0);
    return m_line.lastByteAt() != before;
}

bool Serial_BMS::driverHolds()
{
    int count = 0;
    return ::ioctl(int(m_port->handle()), FIONREAD, &count) == 0 && count > 0;
}

// A frame the line's watch judged the running request's answer, or an
// answer of it in doubt, that the receive side did not see so (found inside
// bytes that made no longer frame, once they could not) is offered to it.
bool Serial_BMS::offerJudged()
{
    const OwedAnswers::Verdict verdict = m_line.endedVerdict();
    const bool inDoubt = verdict == OwedAnswers::Verdict::Passed && m_line.owed().answeredInDoubt();
    if (m_rx.mode() != RX_RQ || (verdict != OwedAnswers::Verdict::Answer && !inDoubt) || m_rx.complete())
        return false;
    const QByteArray &frame = m_line.endedFrame();
    return m_rx.offer(bytesOf(frame), frame.size());
}

// Bytes that stopped for the hold: a frame found inside them is judged now,
// and taken when it is the running request's answer (true then, or when
// bytes read meanwhile completed the receive side's frame).
bool Serial_BMS::flushLine()
{
    // Bytes the driver still holds came before the quiet seen: a thread
    // woken late reads them first, as they may go on with the frame.
    if (now() - m_line.lastByteAt() >= LineWatch::kHoldUs && readWaiting())
        return m_rx.complete();
    if (!m_line.flush(now()) || !offerJudged())
        return false;
    m_line.answered();
    emit sig_isRead();
    return true;
}

bool Serial_BMS::lineWorks() const
{
    pollfd line{int(m_port->handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) >= 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

bool Serial_BMS::Write_nByte(uint8_t reg, uint8_t n, const uint8_t *data, uint16_t timeout, uint8_t tries,
                             uint16_t interval, uint8_t addr)
{
    if (!m_port->isOpen() || interval == 0 || (n > 0 && data == nullptr))
        return false;
    const auto build = [=] { return DdFrame::build(m_txBuf, addr, DD_WRITE, reg, n, data); };
    const auto echoed = [reg](const uint8_t *frame) {
        using V = ReceiveMachine::Verdict;
        return frame[2] != reg ? V::Other : frame[3] == 0 ? V::Reply : V::Refusal;
    };
    return exchange(RX_DD, build, {tries, timeout, interval}, false, echoed) == Outcome::Accepted;
}

namespace {

// Every answer of the boot loader carries its mark.
ReceiveMachine::Verdict fromBootLoader(const uint8_t *frame)
{
    return frame[1] == BOOT_HEAD ? ReceiveMachine::Verdict::Reply : ReceiveMachine::Verdict::Other;
}

} // namespace

bool Serial_BMS::Send_Upgrade_Head(uint16_t timeout, uint8_t tries, uint16_t interval)
{
    if (!m_port->isOpen() || interval == 0)
        return false;
    const uint8_t handshake = uint8_t(DeviceProfile::current().bootHandshake.at(0));
    const auto build = [=] { return BootFrame::buildHead(m_txBuf, handshake); };
    const Outcome outcome =
        exchange(RX_BOOT, build, {tries, timeout, interval}, true, fromBootLoader, OwedAnswers::Kind::Handshake);
    if (outcome == Outcome::Aborted)
        return false;
    delayMs(kBootSettleMs);
    return outcome == Outcome::Accepted;
}

bool Serial_BMS::Send_Upgrade_Block(uint8_t cmd, uint8_t n, const uint8_t *data, uint16_t timeout, uint8_t tries,
                                    uint16_t interval)
{
    const int m = BootFrame::blockDataLength(n, g_config.f_bootNegotiated != 0);
    // The block number alone takes two bytes, and the frame must fit the buffer.
    if (!m_port->isOpen() || interval == 0 || data == nullptr || m < 2 || m + BootFrame::kOverhead > kBufferSize)
        return false;
    const auto build = [=] { return BootFrame::build(m_txBuf, cmd, n, data, m); };
    // An acknowledgement of another block (a late one of the block before) is
    // passed over; this block's refused is sent again at once.
    const auto acknowledged = [data](const uint8_t *frame) {
        using V = ReceiveMachine::Verdict;
        if (frame[1] != BOOT_HEAD || frame[4] != data[0] || frame[5] != data[1])
            return V::Other;
        return frame[BootFrame::kStatusIndex] == 0 ? V::Reply : V::Refusal;
    };
    return exchange(RX_BOOT, build, {tries, timeout, interval}, true, acknowledged) == Outcome::Accepted;
}

int Serial_BMS::Send_Upgrade_JumpApp_KT402(uint32_t length, uint32_t crc, uint16_t timeout, uint8_t tries,
                                           uint16_t interval)
{
    // A closed port cannot carry a reply: the same answer as after the tries.
    if (!m_port->isOpen() || interval == 0)
        return -1;
    const QByteArray guard = DeviceProfile::current().jumpGuard;
    const auto build = [=] { return BootFrame::buildJump(m_txBuf, bytesOf(guard), length, crc); };
    switch (exchange(RX_BOOT, build, {tries, timeout, interval}, true, fromBootLoader)) {
    case Outcome::Accepted:
        return rxBuffer()[BootFrame::kStatusIndex];
    case Outcome::Aborted:
        return -2;
    default:
        break;
    }
    return -1;
}

bool Serial_BMS::openCanDevice()
{
    const uint32_t type = uint32_t(g_config.canDevType.load());
    const uint32_t channel = uint32_t(g_config.canChannel.load());
    if (VCI_OpenDevice(type, 0, 0) == 0) {
        qDebug() << "打开CAN设备失败";
        return false;
    }
    qDebug() << "打开CAN设备成功";
    // Nothing else shares the adapter, so a half-opened one is closed again.
    const auto fail = [type](const char *text) {
        qDebug() << text;
        VCI_CloseDevice(type, 0);
        return false;
    };
    const CanBitRate *rate = CanBitRate::at(g_config.canBaudIdx.load());
    if (!rate)
        return fail("初始化CAN设备失败");
    CanInitConfig config;
    config.timing0 = rate->timing0;
    config.timing1 = rate->timing1;
    if (VCI_InitCAN(type, 0, channel, &config) != 1)
        return fail("初始化CAN设备失败");
    qDebug() << "初始化CAN设备成功";
    if (VCI_StartCAN(type, 0, channel) == 0)
        return fail("打开通道失败");
    qDebug() << "打开通道成功，channel" << channel;
    if (VCI_ClearBuffer(type, 0, channel) != 1)
        return fail("清除缓存失败");
    qDebug() << "清除缓存成功";
    return true;
}

bool Serial_BMS::closeCanDevice()
{
    if (VCI_CloseDevice(uint32_t(g_config.canDevType.load()), 0) != 0) {
        qDebug() << "关闭CAN设备成功";
        return true;
    }
    qDebug() << "关闭CAN设备失败";
    return false;
}

bool Serial_BMS::sendCanData_KYZBootLoadDeal(uint32_t id, uint32_t replyId, const uint8_t *data, uint8_t n,
                                             uint8_t wait, uint16_t timeout, uint8_t tries, uint16_t interval)
{
    if (n > CanFrame::kMaxData || interval == 0 || (n > 0 && data == nullptr))
        return false;
    const uint32_t type = uint32_t(g_config.canDevType.load());
    const uint32_t channel = uint32_t(g_config.canChannel.load());
    const CanFrame frame = CanFrame::make(id, data, n);
    const int polls = timeout / interval;
    VCI_ClearBuffer(type, 0, channel);
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (requestAborted())
            return false;
        if (VCI_Transmit(type, 0, channel, &frame, 1) == 1) {
            qDebug() << "发送成功";
            if (wait == 0)
                return true;
        }
        if (wait == 0)
            continue;
        for (int poll = 0; poll < polls; ++poll) {
            if (requestAborted())
                return false;
            delayMs(interval);
            // The poll has waited its interval; the adapter is not asked to wait more.
            CanFrame reply;
            if (VCI_Receive(type, 0, channel, &reply, kCanPollFrames, 0) > 0) {
                delayMs(kCanReplySettleMs);
                if (CanBootFrame::acceptsReply(frame, reply, replyId))
                    return true;
            }
        }
    }
    return false;
}
