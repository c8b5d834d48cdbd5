#ifndef OWEDANSWERS_H
#define OWEDANSWERS_H

#include <QByteArray>
#include <QtGlobal>
#include <vector>

// What the link knows of the answers its frames may still bring, on rules
// that hold whatever the timing, as nothing tells a lost answer from a late
// one:
//
// - A try is open from the moment it went out until its answer begins or its
//   time runs out; an answer cannot begin before the try's frame is off the
//   line. The running request's try owns the line while open, and so does a
//   try of a request given up meanwhile.
// - A try that ran out with nothing begun is lost: nothing is owed after it.
//   It is remembered as a possible stray for a few tries' time. A frame of its
//   key that begins when no try of that key is open is a stray: it settles
//   nothing new. A unit answers in the order it received, so a stray is the
//   oldest such try's answer, and an answer a unit gave to a later frame
//   ends every stray of that unit sent before.
// - A unit seen answering after its try ran out may have its remembered tries
//   owed, for the lateness seen and no longer than one try, so its strays do
//   not meet the next frame. A unit never seen late costs nothing beyond its
//   try. Correctness never rests on this wait.
// - An answer that may be a stray of another request of its key is in doubt:
//   a write answered so is read back. A request that asks the first of
//   several things passes over a frame that may answer another question of
//   its key; a read-back, one that may answer any other request of its key.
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

    enum class Kind {
        Ordinary,   // its answer is taken; whether it is in doubt is told
        FirstOfMany, // passes over what may answer another question of its key
        ReadBack,   // passes over what may answer another request of its key
        Handshake,  // the boot loader may have started after the first tries
    };
    // What a frame that ended is to the running request.
    enum class Verdict {
        Answer,  // it may answer the running request: its try is open, or it is its own try's stray
        Passed,  // it answers another request: no answer of the running one
        Echo,    // the running request's own frame, handed back before it was off the line
        Free,    // nothing was owed it
    };

    // A request begins: `frame` is what each of its tries sends; a try of it
    // that ran out is remembered for `strayUs`.
    void begin(Key key, const QByteArray &frame, Kind kind, qint64 strayUs);
    // A try went out at `at`; `wireUs` its time on the line, its answer
    // awaited until `until`.
    void sent(qint64 at, qint64 wireUs, qint64 until);
    // Others' traffic delays the answer to the open try: it may come until `until`.
    void extend(qint64 until);
    // A frame of `key` that began at `begun` ended at `at`; `ownCopy` when
    // its bytes are those of the frame sent last.
    Verdict frame(Key key, bool ownCopy, qint64 begun, qint64 at);
    // A frame that failed its check, begun at `begun`: the open try of its
    // key it answered is settled, its answer lost.
    void spoilt(Key key, qint64 begun);
    // The frame judged an Answer was taken as the running request's.
    void taken();
    // The frame judged an Answer was not the running request's answer (its
    // content says so): it was a stray of its key.
    void passedOver(qint64 at);
    // A frame of the boot protocol ended; `answer` when it was the running
    // request's answer.
    void bootFrame(bool answer, qint64 at);
    // The running request's open try ran out with nothing taken.
    void ranOut(qint64 now);
    // The running request is over (answered, failed or given up).
    void end();
    // Another line: nothing is owed on it, and nothing of the old one strays here.
    void forget();
    // Open tries of requests given up whose time is over, with no frame
    // begun within it (`heldSince`: the first byte held now, 0 for none), are
    // lost; remembered tries past their time are forgotten.
    void purge(qint64 now, qint64 heldSince);

    // The last frame judged an Answer may be another request's.
    bool answerInDoubt() const { return m_inDoubt; }
    // The latest an answer owed may still begin; 0 when none is.
    qint64 owedUntil() const;

private:
    struct Try {
        quint64 request;
        Key key;
        QByteArray frame;
        qint64 sentAt;
        qint64 earliest;  // its answer begins no sooner
        qint64 until;     // its time
        qint64 strayUs;   // how long it is remembered once it ran out
    };
    struct Stray {
        quint64 request;
        Key key;
        QByteArray frame;
        qint64 sentAt;
        qint64 ranOutAt;
        qint64 length;   // its try's time; 0 for a try answered, perhaps by an earlier try's answer
        qint64 expires;
    };
    struct Doubled {
        Key key;
        qint64 until;
    };
    struct Late {
        uint8_t unit;
        qint64 us;
    };

    bool running(const Try &t) const { return m_running && t.request == m_request; }
    std::vector<Try>::iterator openTry(Key key);
    std::vector<Stray>::iterator oldestStray(Key key);
    // The oldest stray of `key` that another request left; with `otherQuestion`,
    // one that asked something else than the running request.
    std::vector<Stray>::iterator strayOfOther(Key key, bool otherQuestion);
    bool passesOver(Key key);
    bool inDoubt(Key key, qint64 at);
    Verdict stray(Key key, qint64 begun, qint64 at);
    void consume(std::vector<Stray>::iterator s, qint64 begun);
    void unitAnsweredPast(Key key, qint64 sentAt);
    void lose(const Try &t, qint64 at);
    void noteLate(Key key, qint64 us);
    qint64 lateness(Key key) const;

    std::vector<Try> m_open;     // in the order they went out
    std::vector<Stray> m_strays; // in the order they went out
    std::vector<Doubled> m_doubled;
    std::vector<Late> m_late;
    quint64 m_request = 0;
    bool m_running = false;
    Key m_key = kBoot;
    QByteArray m_frame;
    Kind m_kind = Kind::Ordinary;
    qint64 m_strayUs = 0;
    bool m_inDoubt = false;
};

#endif
