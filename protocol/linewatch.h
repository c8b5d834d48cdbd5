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
// answers still owed to the link's own frames have come or their time is over.
// Times are in microseconds: the gap at high rates is a fraction of a
// millisecond.
class LineWatch
{
public:
    // The longest quiet inside a frame, however an adapter hands its bytes
    // over, and the longest a unit takes to begin an answer when nothing
    // else says how long it may take.
    static constexpr qint64 kHoldUs = 100000;

    void setRate(qint32 baud) { m_baud = baud > 0 ? baud : 9600; }
    // Microseconds `bytes` take on the line at the rate (10 bits a byte).
    qint64 wireUs(int bytes) const;
    // The gap between frames: 3.5 characters, 1750 us above 19200 baud.
    qint64 gapUs() const;

    // Takes one byte that arrived at `now`; true when it ends a frame of the
    // register protocol.
    bool feed(uint8_t byte, qint64 now);
    // A frame the link's receive machine framed ended with the last byte.
    void frameEnded();
    // The link's own frame went out at `now`: the line carries it for its wire
    // time, and its answer may follow.
    void sent(const uint8_t *frame, int len, qint64 now);
    // `answers` to the link's frames may still come until `until`: each frame
    // that ends takes one.
    void owe(qint64 until, int answers);
    // The port was closed and opened again: nothing held is coming on.
    void restart();

    // When the line will have been quiet long enough for a frame, as far as
    // it has been seen.
    qint64 freeAt() const;
    qint64 lastByteAt() const { return m_lastByteAt; }
    // Until when an answer is owed; 0 when none is.
    qint64 owedUntil() const { return m_owedUntil; }

private:
    void settle(bool answered);

    qint32 m_baud = 9600;
    // The last byte, or the end of the link's own frame; long ago at first.
    qint64 m_lastAt = -(qint64(1) << 50);
    qint64 m_lastByteAt = 0;
    bool m_settled = true;     // the last thing on the line ended a frame
    qint64 m_owedUntil = 0;
    int m_owedAnswers = 0;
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
