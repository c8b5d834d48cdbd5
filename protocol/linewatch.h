#ifndef LINEWATCH_H
#define LINEWATCH_H

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <vector>

#include "protocol/owedanswers.h"
#include "protocol/receivemachine.h"

// What the line carries, whatever the request waits for: when it last carried
// a byte, and where the frames of the register protocol end in what it
// brought. The line is one wire: a frame may go out only once it has been
// quiet for the gap between frames at its rate after a frame that ended, or
// for the hold (kHoldUs) after bytes that did not end one, and once the
// answers still owed to the link's tries (OwedAnswers) have come or their
// time is over. Times are in microseconds: the gap at high rates is a
// fraction of a millisecond.
class LineWatch
{
public:
    // The longest quiet inside a frame, however an adapter hands its bytes
    // over, and the longest a unit takes to begin an answer when nothing
    // else says how long it may take.
    static constexpr qint64 kHoldUs = OwedAnswers::kAnswerBeginsUs;

    // The port's rate from `now` on. A frame sent at a slower rate before may
    // still be on the line for as long as the longest frame takes at that
    // rate, and as long as a frame sent at it may still be answered (at it):
    // meanwhile the line is quiet only after the gap at that rate.
    void setRate(qint32 baud, qint64 now = 0);
    // Microseconds `bytes` take on the line at the rate (10 bits a byte).
    qint64 wireUs(int bytes) const;
    // The longest a frame under way at `now` may still take: the longest
    // frame at the rate, or at a slower rate the line had until lately.
    qint64 longestFrameUs(qint64 now) const;
    // The gap between frames: 3.5 characters, 1750 us above 19200 baud.
    qint64 gapUs() const;

    // The next `bytes` fed were read together, up to `lateUs` after they
    // came (a thread kept from running reads late). What an adapter hands
    // over at once may have been on the line before: a frame ending among
    // them may have begun as early as their coming less the time its bytes
    // and those after it in the read take on the line.
    void readTogether(int bytes, qint64 lateUs);
    // Takes one byte that arrived at `now`; true when it ends a frame of the
    // register protocol.
    bool feed(uint8_t byte, qint64 now);
    // What the frame that ended with the last byte fed is to the running
    // request; Free for none.
    OwedAnswers::Verdict endedVerdict() const { return m_ended; }
    // A frame of the boot protocol, which the link's receive machine framed,
    // ended with the last byte, at `now`; `answer` when the machine took it
    // for the running request's.
    void frameEnded(qint64 now, bool answer);
    // The link's own frame went out at `now`: the line carries it for its wire
    // time, and its answer may follow.
    void sent(const uint8_t *frame, int len, qint64 now);
    // The running request's answer (or refusal) was taken.
    void answered();
    // Tries of requests given up whose time is over with nothing begun are lost.
    void purge(qint64 now);

    // The answers the link's tries are owed.
    OwedAnswers &owed() { return m_owed; }
    const OwedAnswers &owed() const { return m_owed; }

    // The port was closed (and may be opened again): nothing held is coming
    // on, and the line is listened to afresh before the next frame.
    void restart();
    // The port opened at `at`: the line is listened to from then for the gap
    // before the first frame, as another master's frame may be under way
    // (for the hold, where bytes that ended no frame came lately).
    void opened(qint64 at);
    // The same for a port opened without a word: listened to from `now`.
    void listen(qint64 now);

    // When the line will have been quiet long enough for a frame, as far as
    // it has been seen.
    qint64 freeAt() const;
    qint64 lastByteAt() const { return m_lastByteAt; }
    // Until when an answer is owed; 0 when none is.
    qint64 owedUntil() const { return m_owed.owedUntil(); }

private:
    void settle(bool answered);
    void dropHeld();
    // The held bytes up to `end` that no frame took, as noise.
    void noteNoise(int end);
    static qint64 gapAt(qint32 baud);
    bool slowerMayCome(qint64 now) const;
    // When the held frame from `start`, ending now at `now`, began on the
    // line, at the latest: its first byte's arrival, or its wire time before
    // its last byte's.
    qint64 begunAt(int start, qint64 now) const;

    qint32 m_baud = 9600;
    bool m_rateSet = false;
    qint32 m_slowerBaud = 9600;
    qint64 m_slowerUntil = 0;  // a frame at m_slowerBaud may be under way until then
    qint64 m_slowerSince = 0;  // and while a frame sent before then may be answered
    // The last byte, or the end of the link's own frame; long ago at first.
    qint64 m_lastAt = -(qint64(1) << 50);
    qint64 m_lastByteAt = 0;
    bool m_settled = true;     // the last thing on the line ended a frame
    bool m_heard = false;      // the line was listened to since the port opened
    bool m_alone = true;       // nothing but the answer came since the link's frame went out
    qint64 m_readLate = 0;     // of the bytes read together now
    int m_readLeft = 0;        // of them, those not fed yet
    OwedAnswers m_owed;
    OwedAnswers::Verdict m_ended = OwedAnswers::Verdict::Free;
    QByteArray m_sent;
    // The bytes since the last frame ended, and for each place a frame may
    // start whose header is in, where it would end.
    uint8_t m_held[ReceiveMachine::kBufferSize] = {};
    qint64 m_heldAt[ReceiveMachine::kBufferSize] = {};
    int m_count = 0;
    int m_judged = 0;  // the held bytes a frame spoilt on the line took
    struct Candidate {
        int start;
        int end;
    };
    std::vector<Candidate> m_candidates;
};

#endif
