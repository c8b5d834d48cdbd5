#ifndef OWEDANSWERS_H
#define OWEDANSWERS_H

#include <QByteArray>
#include <QtGlobal>
#include <vector>

// The answers the units on the line still owe the link, try by try. A unit
// answers the frames it received in the order it received them, each once:
// an answer settles the oldest try of its unit, order and start register
// still open, and the later tries of that request stay owed (the line waits
// for them) until they come, to be passed over, or their time is over; as
// the unit was late with this answer, they may be as late.
//
// A try whose time ran out with nothing begun is lost, not owed; one whose
// answer failed its check is lost too. Only a request that moves the unit on
// (`once`: the history's next record) keeps its silent try: its answer may
// still come later than the try, and is then passed over, once, by a request
// that asks something else. The boot loader's answer to a handshake settles
// every try of it: a boot loader that was not yet running cannot owe answers
// to handshakes sent before it started.
//
// Times are the link's microseconds.
class OwedAnswers
{
public:
    // A register frame's unit, order and start register, as its answer
    // repeats them; kBoot for the frames of the boot protocol.
    using Key = quint32;
    static constexpr Key kBoot = 0;
    static Key keyOf(const uint8_t *frame);

    // The least a late answer is awaited beyond the lateness the unit showed.
    static constexpr qint64 kMarginUs = 100000;

    enum class Kind {
        Ordinary,
        Once,       // moves the unit on: never sent again, its late answer known
        Handshake,  // the boot loader may have started after the first tries
    };
    // What a frame that ended is to the request running.
    enum class Verdict {
        Answer,  // it settled a try of the running request
        Passed,  // it settled an earlier request's try: it is no answer
        Free,    // nothing owed was waiting for it
    };

    // A request begins: `frame` is what each of its tries sends.
    void begin(Key key, const QByteArray &frame, Kind kind, qint64 now);
    // A try of the running request went out; its answer is owed until `until`.
    void sent(qint64 at, qint64 until);
    // Others' traffic delays the answer to the last try: it may come until `until`.
    void extend(qint64 until);
    // A frame of `key` ended at `at`.
    Verdict frame(Key key, qint64 at);
    // A frame of `key` that failed its check ended at `at`: the running
    // request's try it answered is settled, its answer lost.
    void spoilt(Key key, qint64 at);
    // The running request's answer was taken at `at`; `settled` when the
    // frame that brought it settled a try (frame() said Answer).
    void taken(qint64 at, bool settled);
    // The running request is over (answered, failed or given up).
    void end(qint64 now);
    // Another line: nothing is owed on it.
    void forget();

    // The latest an owed answer may still come; 0 when none is owed.
    qint64 owedUntil() const;

private:
    struct Try {
        quint64 request;
        Key key;
        qint64 sentAt;
        qint64 until;
    };
    // A request that moves the unit on whose try brought nothing: its answer
    // may come until `expires`.
    struct Silent {
        Key key;
        QByteArray frame;
        qint64 expires;
    };

    void settle(std::vector<Try>::iterator at, qint64 now);
    void purge(qint64 now);
    bool passSilent(Key key);
    bool running(const Try &t) const { return m_running && t.request == m_request; }

    std::vector<Try> m_tries;  // open tries, in the order they went out
    std::vector<Silent> m_silent;
    quint64 m_request = 0;
    bool m_running = false;
    Key m_key = kBoot;
    QByteArray m_frame;
    Kind m_kind = Kind::Ordinary;
    qint64 m_firstSent = 0;
    bool m_tried = false;     // a try of the running request went out
    bool m_answered = false;  // a try of the running request was settled
};

#endif
