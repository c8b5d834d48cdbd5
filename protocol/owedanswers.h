#ifndef OWEDANSWERS_H
#define OWEDANSWERS_H

#include <QByteArray>
#include <QtGlobal>
#include <deque>
#include <optional>
#include <vector>

// What the link knows of the answers its frames may still bring. It rests
// on four premises and nothing else:
//
//   P1. A unit answers the frames it received in the order it received them,
//       each at most once.
//   P2. A copy of an answer (a unit or an adapter answering twice) comes
//       before the unit's answer to any later frame.
//   P3. Any frame may be lost, spoilt or late; no clock bounds how late.
//   P4. The port may hand bytes over faster than the set rate, or late and in
//       bursts: when a frame began is never known from when it was read.
//
// A key is a frame's unit, order and start register, which its answer
// repeats. From the premises:
//
// - A frame stands (may still be answered) from its sending until its answer
//   is taken, or until the unit answers a frame sent after it (P1), or the
//   line is another one. No clock ends it (P3): a try that ran out stays a
//   possible stray of its key.
// - A copy can only be of the unit's last answer: once the unit answers a
//   later frame no copy of an earlier answer can come (P2).
// - A frame of a key answers the oldest frame of that key that stands (the
//   older ones were lost), and settles everything its unit was sent before.
//   It is the running request's answer when that oldest frame is the
//   request's own; else it is passed over, and the request waits on.
// - It is taken however soon it came (P4). A read's answer in the very
//   bytes of the unit's last answer may be its copy, but carries the same
//   values: it is taken. The answer of a request whose answers are alike
//   (a write's, an action's: they carry no value; a history record: two may
//   be alike) is taken only where no copy can come: such a request does not
//   go out while its unit's last answer is of its key (doubtFor()), and a
//   frame of it in the bytes of the key's last frame is passed in doubt.
// - A frame of a key that nothing stands for (the unit answered twice,
//   another master asked) may be followed by copies: its key stays in doubt
//   until the unit answers a later frame.
// - Another master's request heard whole stands for its key like a frame of
//   the link's own: its answer comes before the unit's answer to anything
//   sent after it (P1). Bytes that made no frame may have been one, to any
//   unit (noiseSince()), and so may a frame shaped as a request that failed
//   its check. A request met in its try by another master's
//   request of its key, or by bytes that made no frame, is in doubt: its own
//   frame may have been lost, and the answer be the other's. Not a question:
//   an answer to a request the unit took after the question's frame proves
//   as much as the question's own.
// - So a request of a key in doubt goes out only once its unit answered a
//   question nothing standing can answer (another block); that answer
//   proves everything sent to it before over (P1).
// - The line's copy of a frame (an echoing adapter) is no answer: a read's
//   exact copy never is (its answer carries data); a write's exact copy is
//   the line's on a line that echoes, the first after each time it went out,
//   or while that is not known; on a line known not to echo it is the unit's
//   answer in the write's own bytes. A read's copy shows the line echoes, and
//   so does a write's that an answer in other bytes followed; a read
//   answered with nothing before it shows it does not.
// - A unit seen answering after its try ran out has the line held after each
//   of its tries that runs out, for the lateness seen and no longer than the
//   try, so its answers do not meet the next frame; not after a try a frame
//   of its key came for that may have been its answer. A unit that answered
//   a frame another request owed may answer the next right after: the line
//   is held for the time an answer takes to begin after each, while it owes
//   any. Only the line's pace rests on these holds, never what is taken.
// - The boot loader's answer to a handshake settles every handshake: one
//   that was not yet running owes nothing for those sent before it started.
//
// Times are the link's microseconds.
class OwedAnswers
{
public:
    // A register frame's unit, order and start register, as its answer
    // repeats them; kBoot for the frames of the boot protocol.
    using Key = quint32;
    static constexpr Key kBoot = 0xFF000000u;
    static Key keyOf(const uint8_t *frame);
    static Key keyOf(uint8_t addressByte, uint8_t order, uint16_t start);
    static uint8_t unitOf(Key key) { return uint8_t(key >> 24); }
    // A register frame's header: unit, order, registers and data length.
    static constexpr int kHeaderBytes = 8;
    // The shortest frame: a header and its check.
    static constexpr int kShortestFrame = kHeaderBytes + 2;

    enum class Kind {
        Read,       // its answer carries the values asked for
        Alike,      // its answers are alike: a write, an action, a history record
        Question,   // a read whose answer shows only that the unit answered past what was sent before
        Handshake,  // the boot loader may have started after the first tries
    };
    // What a frame that ended is to the running request.
    enum class Verdict {
        Answer,  // it answers the running request
        Passed,  // it answers another frame, or may be a copy
        Echo,    // the line's copy of a frame sent
        Free,    // nothing was owed it
    };
    // The running request, as a request run meanwhile leaves it (suspend()).
    struct Running {
        quint64 request = 0;
        bool running = false;
        Key key = kBoot;
        QByteArray frame;
        Kind kind = Kind::Read;
    };

    // A request begins: `frame` is what each of its tries sends.
    void begin(Key key, const QByteArray &frame, Kind kind);
    // The link wrote `frame` (a try, or a console frame): the line's copy of
    // it may come back.
    void wrote(const QByteArray &frame);
    // The running request's try went out at `at`, its answer awaited until `until`.
    void sent(qint64 at, qint64 until);
    // Others' traffic delays the answer to the open try: it may come until `until`.
    void extend(qint64 until);
    // A register frame of `key` ended at `at`, its `len` bytes at `bytes`,
    // begun at `begun` at the latest (that bounds only the line's holds);
    // `lastSent` when they are those of the frame the link sent last (a
    // console frame among them).
    Verdict frame(Key key, const uint8_t *bytes, int len, bool lastSent, qint64 begun, qint64 at);
    // A frame that failed its check ended at `at`, `len` bytes long (its
    // header whole), begun at `begun`. The line's copy of a frame sent,
    // spoilt, is known by its key and length. Else it settles the
    // oldest frame of its key; where that is the running try, the try may
    // have been answered, and stays owed. One of a key nothing owes (its
    // header may be what was spoilt) is as bytes that made no frame, and so
    // is one shaped as a request: it may have been another master's.
    void spoilt(Key key, int len, qint64 begun, qint64 at);
    // `bytes` that made no frame came until `ended`: an answer to a frame
    // sent before then may have been among them, spoilt past knowing whose,
    // and so may another master's request, where they are as many as the
    // shortest frame.
    void noise(qint64 ended, int bytes);
    // The frame judged an Answer was taken as the running request's;
    // `alone` when only whole frames came since the link's frame went out.
    void taken(bool alone = true);
    // A frame of the boot protocol ended; `answer` when it was the running
    // request's answer.
    void bootFrame(bool answer, qint64 at);
    // The running request's open try ran out with nothing taken.
    void ranOut(qint64 now);
    // The running request is over (answered, failed or given up).
    void end();
    // What came meanwhile of the request that waited.
    enum class Meanwhile {
        Nothing,
        Answered,  // a frame of it was answered
        InDoubt,   // a frame came that may be its answer or another's
    };
    // Another request runs while this one waits: its state, for resume().
    Running suspend();
    Meanwhile resume(const Running &running);
    // Another line: nothing is owed on it, and nothing of the old one strays here.
    void forget();
    // The line runs at another rate from `now`: no answer is awaited at the
    // old one, but what may still come stays possible.
    void rateChanged(qint64 now);
    // Another adapter: what it does with copies is learnt afresh.
    void forgetEcho() { m_echo = Echo::Unknown; }
    // Open tries of requests given up whose time is over, with no frame
    // begun within it (`heldSince`: the first byte held now, 0 for none),
    // ran out.
    void purge(qint64 now, qint64 heldSince);

    // An answer of `key` to a request of `kind` sent now may be no answer
    // to it: another frame of the key stands, a frame of it came with nothing
    // owed, bytes that made no frame came since its unit last answered beyond
    // doubt (another master's request among them would be answered first), or
    // (for answers alike) the unit's last answer is of the key.
    bool doubtFor(Key key, Kind kind) const;
    // A question of `key` would prove nothing: a frame of it stands, a copy
    // of an answer of it may come, or another master asked it.
    bool unfitQuestion(Key key) const;
    // When the oldest frame of `key` that stands went out, where only the
    // link's own frames of it stand (no copy of an answer of it may come, no
    // other master asked it): an answer of it then settles everything its
    // unit was sent before that. -1 otherwise, and where none stands.
    qint64 ownStandingSince(Key key) const;
    // The unit answered a frame that was owed after `at`, whichever it was.
    bool answeredSince(uint8_t unit, qint64 at) const { return m_answering.unit == unit && m_answering.at > at; }
    // Frames of `key` that may still be answered.
    int standing(Key key) const;
    // Bytes that made no frame ended after the newest frame the unit
    // answered beyond doubt went out: they may have held another master's
    // request that it took after that frame, whose answer comes first.
    bool noiseSince(uint8_t unit) const;
    // Another master was heard since `at` (its request, or an answer that
    // nothing owed).
    bool otherMasterSince(qint64 at) const { return m_otherMasterAt >= at && m_otherMasterAt > 0; }
    // A frame came in the running request's time that may have been its
    // answer: a frame in doubt, the line's copy told from an answer only by
    // coming first, or a frame that failed its check.
    bool maybeAnswered() const { return m_running.running && m_maybeAnswered == m_running.request; }
    // Of them, a whole frame of its key that may be its answer or another's
    // (a copy, another master's): the unit answered something.
    bool answeredInDoubt() const { return m_running.running && m_inDoubt == m_running.request; }
    // Whether the line hands frames back is not known yet.
    bool echoUnknown() const { return m_echo == Echo::Unknown; }
    bool lineEchoes() const { return m_echo == Echo::Yes; }
    // The latest an answer owed may still begin; 0 when none is.
    qint64 owedUntil() const;
    // A frame sent before `at` may still be answered.
    bool sentBefore(qint64 at) const;

    // The longest a unit takes to begin an answer when nothing else says.
    static constexpr qint64 kAnswerBeginsUs = 100000;

private:
    // A frame that may still be answered: a try of the link's that is open,
    // or one that ran out (a possible stray), or another master's request
    // (request 0). Strays of requests over that asked the same are kept as
    // one, counted.
    struct Owed {
        quint64 request;
        Key key;
        QByteArray bytes;
        qint64 firstSentAt;  // of the oldest it stands for
        qint64 sentAt;       // of the newest
        qint64 until;        // open: its time; ran out: when
        qint64 tryUs;        // the try's own time, for the hold
        int count;
        bool open;
        bool noisy;          // bytes that made no frame came after it went out
        // A frame came that may have been its answer: the unit is not seen
        // late for it, and it holds the line for nobody.
        bool mayHaveBeenAnswered;
    };
    // A key a frame came for with nothing owed: copies of it may follow
    // until its unit answers a frame sent after `seenAt`.
    struct Doubled {
        Key key;
        qint64 seenAt;
    };
    // The last frame a key brought, while the unit may still copy it: until
    // it answers a frame sent after `sentBy`, when the frame it answered had
    // gone out.
    struct Seen {
        Key key;
        QByteArray bytes;
        qint64 sentBy;
    };
    struct Late {
        uint8_t unit;
        qint64 us;
    };
    // The unit last seen answering a frame that was owed, and when that
    // answer ended: its answers to the frames it still owes may follow.
    struct Answering {
        uint8_t unit = 0;
        qint64 at = 0;
    };
    // The newest frame a unit answered beyond doubt went out then.
    struct Proven {
        uint8_t unit;
        qint64 sentAt;
    };
    // A frame the link sent lately, whose line copy may still come back
    // after nothing is owed for it any more.
    struct Sent {
        QByteArray bytes;
        bool copyDue;
    };
    enum class Echo { Unknown, Yes, No };

    bool runningOne(const Owed &o) const { return m_running.running && o.request == m_running.request; }
    // A try that ran out of a request over (neither running nor waiting).
    bool ended(const Owed &o) const { return !o.open && !runningOne(o) && o.request != m_suspended; }
    std::vector<Owed>::iterator oldest(Key key);
    std::vector<Owed>::iterator openOfRunning();
    // The line's copy of a frame the link sent (Echo), another master's
    // request that may have been one (Free), or neither.
    std::optional<Verdict> copyOrRequest(Key key, const QByteArray &frame, bool lastSent, qint64 at);
    bool isSpoiltCopy(Key key, int len, qint64 at);
    bool othersRequestAfter(const Owed &o) const;
    // Bytes that made no frame came in the running request's time.
    bool noisyRun() const;
    void otherMastersRequest(Key key, const QByteArray &frame, qint64 at);
    // A request of `key` may have been made at `at`: its answer comes before
    // the unit's answer to anything sent after it.
    void mayBeRequest(Key key, const QByteArray &frame, qint64 at);
    Verdict inDoubt(std::vector<Owed>::iterator o, Key key, qint64 original);
    void mayAnswerOpen(Key key);
    void consume(std::vector<Owed>::iterator o, qint64 begun, qint64 at);
    void unitAnsweredPast(Key key, qint64 sentAt);
    void noteDoubled(Key key, qint64 at);
    void noteSeen(Key key, const QByteArray &bytes, qint64 sentBy);
    void noteProven(uint8_t unit, qint64 sentAt);
    // The sentBy of the key's last frame when it is in these very bytes; -1 for none.
    qint64 originalOf(Key key, const QByteArray &bytes) const;
    qint64 newestSent(Key key) const;
    bool doubled(Key key) const;
    bool seen(Key key) const;
    void lose(Owed &o, qint64 at);
    void mergeEnded();
    void noteLate(Key key, qint64 us);
    qint64 lateness(Key key) const;

    std::vector<Owed> m_owed;  // in the order they first went out
    std::vector<Doubled> m_doubled;
    std::vector<Seen> m_seen;
    std::vector<Late> m_late;
    std::vector<Proven> m_proven;
    std::deque<Sent> m_lately;  // the link's last frames, newest last
    Answering m_answering;
    quint64 m_requests = 0;
    Running m_running;
    quint64 m_suspended = 0;      // the request waiting while another runs
    quint64 m_maybeAnswered = 0;  // the request of maybeAnswered()
    quint64 m_inDoubt = 0;        // the request of answeredInDoubt()
    quint64 m_copied = 0;         // the request whose exact copy the line handed back
    Meanwhile m_suspendedGot = Meanwhile::Nothing;
    qint64 m_noiseAt = 0;         // the last bytes that made no frame ended then
    qint64 m_otherMasterAt = 0;   // another master last heard then
    Echo m_echo = Echo::Unknown;
};

#endif
