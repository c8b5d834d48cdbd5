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

    // Takes one byte that arrived at `now`; true when a frame of the register
    // protocol was judged with it: one that ends with it, or one found
    // before inside bytes the line began with, now that they made no longer
    // frame. Frames are found outermost first: a frame inside bytes that
    // may still complete the frame the line began with (after a quiet line
    // or a frame) is judged only once that one cannot.
    bool feed(uint8_t byte, qint64 now);
    // What the frame judged with the last byte fed (or by flush()) is to the
    // running request; Free for none.
    OwedAnswers::Verdict endedVerdict() const { return m_ended; }
    // That frame's bytes.
    const QByteArray &endedFrame() const { return m_endedFrame; }
    // Bytes that stopped for the hold can no longer complete the frame the
    // line began with: a frame found inside them is judged (true when one
    // was); bytes that make none are noise.
    bool flush(qint64 now);
    // A whole frame found inside a longer one that may still end waits to be
    // judged: the bytes the longest such one still lacks; 0 when none waits.
    int awaitedBytes() const;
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
    // The same, but for the answers still owed: when no frame heard is under
    // way any more.
    qint64 quietAt() const;
    qint64 lastByteAt() const { return m_lastByteAt; }
    // Bytes came since the last frame ended: a frame may be under way.
    bool holding() const { return m_count > 0; }
    // Until when an answer is owed; 0 when none is.
    qint64 owedUntil() const { return m_owed.owedUntil(); }

private:
    struct Candidate {
        int start;
        int end;
    };
    // The frame from `c.start` to `c.end` is judged; `at` when it ended.
    void judge(const Candidate &c, qint64 at);
    bool checks(const Candidate &c) const;
    // A longer frame the line began with may still end past `c`.
    bool leads(const Candidate &c) const;
    bool leadPending(const Candidate &c) const;
    // Drops the held bytes before `end`; what follows stays held.
    void dropHeld(int end);
    void dropHeld() { dropHeld(m_count); }
    // The held bytes up to `end` that no frame took, as noise.
    void noteNoise(int end);
    static qint64 gapAt(qint32 baud);
    bool slowerMayCome(qint64 now) const;
    // When the held frame `c` began on the line, at the latest: its first
    // byte's arrival, or its wire time before its last byte's.
    qint64 begunAt(const Candidate &c) const;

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
    bool m_alone = true;       // only whole frames came since the link's frame went out
    OwedAnswers m_owed;
    OwedAnswers::Verdict m_ended = OwedAnswers::Verdict::Free;
    QByteArray m_endedFrame;
    QByteArray m_sent;
    // The bytes since the last frame ended, and for each place a frame may
    // start whose header is in, where it would end.
    uint8_t m_held[ReceiveMachine::kBufferSize] = {};
    qint64 m_heldAt[ReceiveMachine::kBufferSize] = {};
    int m_count = 0;
    int m_judged = 0;  // the held bytes a frame spoilt on the line took
    int m_noted = 0;   // the held bytes told as noise once they stopped
    std::vector<Candidate> m_candidates;
    // Whole frames found inside the frame the line began with, while that
    // one may still end: judged once it cannot, outermost first.
    std::vector<Candidate> m_inner;
};

#endif
