#ifndef LINEWATCH_H
#define LINEWATCH_H

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <vector>

#include "protocol/receivemachine.h"

// What the line carries, whatever the request waits for: when it last carried
// a byte, and where the frames of the register protocol end in what it
// brought. The line is one wire: a frame may go out only once it has been
// quiet for the gap between frames at its rate after a frame that ended, or
// for the hold (kHoldUs) after bytes that did not end one, and once the
// answer still owed to the link's last request has come or its time is over.
// An answer later than every try of a request that moves the unit on (the
// history's) answers nothing: the watch knows it by its unit, order and start
// register when it comes, so it is never taken for the next request's.
// Times are in microseconds: the gap at high rates is a fraction of a
// millisecond.
class LineWatch
{
public:
    // The longest quiet inside a frame, however an adapter hands its bytes
    // over, and the longest a unit takes to begin an answer when nothing
    // else says how long it may take.
    static constexpr qint64 kHoldUs = 100000;

    // A register request's unit, order and start register, as its answer
    // repeats them; kUntracked for a frame of the boot protocol.
    using Key = quint32;
    static constexpr Key kUntracked = 0;
    // The key of a register frame: a request or its answer.
    static Key keyOf(const uint8_t *frame);

    void setRate(qint32 baud) { m_baud = baud > 0 ? baud : 9600; }
    // Microseconds `bytes` take on the line at the rate (10 bits a byte).
    qint64 wireUs(int bytes) const;
    // The gap between frames: 3.5 characters, 1750 us above 19200 baud.
    qint64 gapUs() const;

    // Takes one byte that arrived at `now`; true when it ends a frame of the
    // register protocol.
    bool feed(uint8_t byte, qint64 now);
    // The frame that ended with the last byte fed answers an earlier request
    // later than every try of it.
    bool endedOverdue() const { return m_endedOverdue; }
    // A frame the link's receive machine framed ended with the last byte.
    void frameEnded();
    // The link's own frame went out at `now`: the line carries it for its wire
    // time, and its answer may follow.
    void sent(const uint8_t *frame, int len, qint64 now);

    // The answer to the link's last frame is owed until `until` (a try's
    // time); `key` names the request. With `known`, an answer that comes
    // later than every try is known then and passed over.
    void owe(qint64 until, Key key, bool known);
    // Others' traffic delays the owed answer: it may come until `until`.
    void extendOwed(qint64 until);
    // The owed answer came (or a refusal): the line is free after the gap.
    // A unit answers in turn, so the answers it still owed to earlier
    // requests will not come now.
    void answered();
    // Another request is about to go out: an answer still owed to the last
    // one comes, if ever, later than every try of it.
    void nextRequest();
    // The line is left for another (another port, or another rate): nothing
    // is owed on the new one.
    void forgetOwed();

    // The port was closed (and may be opened again): nothing held is coming
    // on, and the line is listened to afresh before the next frame.
    void restart();
    // Before the first frame after the port opened, the line is listened to
    // from `now` for the gap: another master's frame may be under way.
    void listen(qint64 now);

    // When the line will have been quiet long enough for a frame, as far as
    // it has been seen.
    qint64 freeAt() const;
    qint64 lastByteAt() const { return m_lastByteAt; }
    // Until when an answer is owed; 0 when none is.
    qint64 owedUntil() const { return m_owedUntil; }

private:
    void settle(bool answered);
    void dropHeld();
    void clearOwed();
    // Whether an answer later than every try of its request ends here: it is
    // taken as come.
    bool overdueEnds(const uint8_t *frame);

    qint32 m_baud = 9600;
    // The last byte, or the end of the link's own frame; long ago at first.
    qint64 m_lastAt = -(qint64(1) << 50);
    qint64 m_lastByteAt = 0;
    bool m_settled = true;     // the last thing on the line ended a frame
    bool m_heard = false;      // the line was listened to since the port opened
    qint64 m_owedUntil = 0;
    Key m_owedKey = kUntracked;
    bool m_owedKnown = false;
    // Requests whose answer is later than every try, at most one each.
    std::vector<Key> m_overdue;
    bool m_endedOverdue = false;
    QByteArray m_sent;
    // The bytes since the last frame ended, and for each place a frame may
    // start whose header is in, where it would end.
    uint8_t m_held[ReceiveMachine::kBufferSize] = {};
    int m_count = 0;
    struct Candidate {
        int start;
        int end;
    };
    std::vector<Candidate> m_candidates;
};

#endif
