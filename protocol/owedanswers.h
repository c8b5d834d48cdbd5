#ifndef OWEDANSWERS_H
#define OWEDANSWERS_H

#include <QByteArray>
#include <QtGlobal>
#include <vector>

// What the link knows of the answers its frames may still bring, on rules
// that hold whatever the timing. A unit answers the frames it received in the
// order it received them, and a copy of an answer comes before its answer to
// any later frame; nothing tells a lost answer from a late one. So:
//
// - A frame may still be answered from the moment it went out until the unit
//   is seen to have answered past it. No clock ends that: a try that ran out
//   with nothing begun stays a possible stray of its key (unit, order, start
//   register) until the unit answers a frame sent after it, or the line is
//   another one (forget(); another rate is the same units: rateChanged()).
// - A frame of a key is the answer to one of the frames of that key that may
//   still be answered; the oldest of them is settled by it (it was answered,
//   or lost), and so is everything the unit was sent before that one. Only
//   when every such frame is the running request's is the frame its answer:
//   an answer is never taken while another request's frame of its key may
//   still be answered (it is passed over, and the request waits on). When the
//   answer may have been an earlier try's, the open try stays possible in
//   its turn.
// - A frame of a key with nothing owed (the unit answered a frame twice, or
//   another master asked) leaves its key in doubt until the unit answers a
//   frame sent after it: a further copy may come till then, and nothing tells
//   it from an answer. So does a frame in the very bytes of the key's frame
//   before, where it would settle a frame of another request: it may be a
//   copy of that one (its count would hide a frame lost on the line), and
//   the frame it would settle may still be answered; or where it would be
//   the running request's answer and the frame before came once its frame
//   was out: that one may have been its answer; or where it may have begun
//   before the oldest frame it would answer was off the line (read late, a
//   copy that came back to back with the frame before looks begun later).
// - So a request whose key is in doubt is settled first (doubtFor()): the
//   unit's answer to a request no standing frame can answer proves everything
//   sent before it over.
// - The line's copy of a frame (an echoing adapter) is no answer: a read's
//   copy never is (its answer carries data), nor a copy that began before the
//   frame was off the line; on a line known to echo, the first copy of a
//   write after it went out is its echo. A write's answer in its own bytes is
//   told apart only once the line is known (echoUnknown()).
// - A unit seen answering a frame another request owed may answer the next
//   it owes right after: the line is held for the time an answer takes to
//   begin after each, while it owes any.
// - A unit seen answering after its try ran out has the line held after each
//   of its tries that runs out, for the lateness seen and no longer than the
//   try, so its answers do not meet the next frame; not after a try in whose
//   time a frame of its key came that may be its answer, nor after the
//   oldest of a key such a frame may have answered. Correctness never rests
//   on this hold.
// - The boot loader's answer to a handshake settles every handshake: one that
//   was not yet running owes nothing for those sent before it started.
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
    // A register frame's header: unit, order, registers and data length.
    static constexpr int kHeaderBytes = 8;

    enum class Kind {
        Ordinary,   // its answer is taken
        Handshake,  // the boot loader may have started after the first tries
    };
    // What a frame that ended is to the running request.
    enum class Verdict {
        Answer,  // it answers the running request
        Passed,  // it answers a frame of another request, or may be a copy
        Echo,    // the line's copy of a frame sent
        Free,    // nothing was owed it
    };
    // The running request, as a request run meanwhile leaves it (suspend()).
    struct Running {
        quint64 request = 0;
        bool running = false;
        Key key = kBoot;
        QByteArray frame;
        Kind kind = Kind::Ordinary;
    };

    // A request begins: `frame` is what each of its tries sends.
    void begin(Key key, const QByteArray &frame, Kind kind);
    // A try went out at `at`; `wireUs` its time on the line, its answer
    // awaited until `until`.
    void sent(qint64 at, qint64 wireUs, qint64 until);
    // Others' traffic delays the answer to the open try: it may come until `until`.
    void extend(qint64 until);
    // A register frame of `key` that began at `begun` at the latest, and at
    // `soonest` at the earliest, ended at `at`; `bytes` its `len` bytes,
    // `lastSent` when they are those of the frame the link sent last (a
    // console frame among them).
    Verdict frame(Key key, const uint8_t *bytes, int len, bool lastSent, qint64 begun, qint64 soonest, qint64 at);
    // A frame that failed its check, its `len` bytes at `bytes` (its header
    // whole), begun at `begun`: the oldest frame of its key it may answer is
    // settled, its answer lost; where that is the running try, the try may
    // have been answered, and stays owed (what failed may have been the
    // line's copy read late, or noise). One that began before the frame was
    // off the line is the line's copy of it, and so is a read's frame in the
    // key and length of a frame owed, whenever it began and whichever of its
    // bytes was spoilt: a read's answer carries data.
    void spoilt(Key key, const uint8_t *bytes, int len, qint64 begun);
    // Bytes that made no frame came until `ended` (at the latest): an answer
    // owed for a frame that could be answered before then may have been
    // among them, spoilt past knowing whose (also where they began before
    // the frame went out: stale bytes read on a port just opened, then its
    // answer). Where the first of them was read only once the open try's
    // frame was out (at `firstRead`), yet they were too many to have begun
    // after it (`begun`: their start by their number), a frame was on the
    // line, unseen, as that frame was written, and the two spoilt each other:
    // it may have been a copy of an answer of the try's key, whose answers
    // are in doubt from then on.
    void noise(qint64 ended, qint64 begun, qint64 firstRead);
    // The frame judged an Answer was taken as the running request's;
    // `alone` when nothing else came since the link's frame went out.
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
        InDoubt,   // a frame came that may be its answer or a copy of an earlier one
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

    // An answer of `key` may come that is no answer to a request sent now:
    // a frame of another request of the key may still be answered, or the
    // unit answered one twice.
    bool doubtFor(Key key) const;
    // The key's answers may be copies of an earlier one.
    bool doubled(Key key) const;
    // Frames of `key` that may still be answered.
    int standing(Key key) const;
    // Frames of the running request's key that answered another request
    // since it began: each proves the unit answered past one more of them.
    int passed() const { return m_passed; }
    // A frame came in the running request's time that may have been its
    // answer: its copy told from an answer only by coming first after it
    // went out, or a frame that failed its check.
    bool maybeAnswered() const { return m_running.running && m_maybeAnswered == m_running.request; }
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
    // A frame that may still be answered: a try that is open, or one that
    // ran out (a possible stray); strays of requests over that asked the
    // same are kept as one, counted.
    struct Owed {
        quint64 request;
        Key key;
        QByteArray bytes;
        qint64 firstSentAt;  // of the oldest it stands for
        qint64 sentAt;       // of the newest
        qint64 earliest;     // its answer begins no sooner
        qint64 until;        // open: its time; ran out: when
        qint64 tryUs;        // the try's own time, for the hold
        int count;
        bool open;
        bool copyDue;        // the line's copy of it may still come
        bool afterAnswer;    // left by an answer that may have been an earlier try's, or met by a frame that may be its own
    };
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
    enum class Echo { Unknown, Yes, No };

    bool runningOne(const Owed &o) const { return m_running.running && o.request == m_running.request; }
    // A try that ran out of a request over (neither running nor waiting).
    bool ended(const Owed &o) const { return !o.open && !runningOne(o) && o.request != m_suspended; }
    std::vector<Owed>::iterator oldest(Key key);
    std::vector<Owed>::iterator openOfRunning();
    bool isEcho(const uint8_t *bytes, int len, bool lastSent, qint64 begun);
    bool isSpoiltCopy(Key key, const uint8_t *bytes, int len, qint64 begun);
    void mayAnswerOpen(Key key, qint64 begun);
    void consume(std::vector<Owed>::iterator o, qint64 begun);
    void unitAnsweredPast(Key key, qint64 sentAt);
    void noteDoubled(Key key, qint64 at);
    void noteSeen(Key key, const QByteArray &bytes, qint64 sentBy);
    // The sentBy of the key's last frame when it is in these very bytes; -1 for none.
    qint64 originalOf(Key key, const QByteArray &bytes) const;
    qint64 newestSent(Key key) const;
    void lose(Owed &o, qint64 at);
    void mergeEnded();
    void noteLate(Key key, qint64 us);
    qint64 lateness(Key key) const;

    std::vector<Owed> m_owed;  // in the order they first went out
    std::vector<Doubled> m_doubled;
    std::vector<Seen> m_seen;
    std::vector<Late> m_late;
    Answering m_answering;
    quint64 m_requests = 0;
    Running m_running;
    quint64 m_suspended = 0;      // the request waiting while another runs
    quint64 m_maybeAnswered = 0;  // the request of maybeAnswered()
    Meanwhile m_suspendedGot = Meanwhile::Nothing;
    int m_passed = 0;
    Echo m_echo = Echo::Unknown;
};

#endif
