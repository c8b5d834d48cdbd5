#ifndef RECEIVEMACHINE_H
#define RECEIVEMACHINE_H

#include <cstdint>
#include <functional>

#include "protocol/framecheck.h"

// Orders of the serial register protocol.
enum RqOrder : uint8_t {
    ORDER_MASTER = 0x44,
    ORDER_SLAVE = 0x45,
    ORDER_READ = 0x78,
    ORDER_WRITE = 0x79,
};

// The frame kind the receive state machine expects.
enum RxMode : uint8_t {
    RX_BOOT = 1,
    RX_DD = 2,
    RX_RQ = 3,
};

// Collects, byte by byte, the reply to the frame just sent in the kind of frame
// the sender expects, and judges it: length limits and checksum, the line's own
// copy of the request, and frames that answer something else (another unit,
// another order, an earlier request), none of which is this request's reply.
// A false start does not cost the frames behind it: the hunt goes on from the
// byte after it. Plain state, fed by the serial link's data handler (and by
// the fuzz target).
class ReceiveMachine
{
public:
    static constexpr int kBufferSize = 2000;
    static constexpr uint16_t kMaxReplyDataMaster = 1490;
    static constexpr uint16_t kMaxReplyData = 490;

    // What a frame that checks is to the frame just sent: its answer, an
    // answer that refuses it (the sender tries again at once), or no answer
    // of it (a stale acknowledgement, a register reply short of its block),
    // which is passed over while the try goes on.
    enum class Verdict { Reply, Refusal, Other };
    // Judges a verified frame (a register reply of the right unit, order and
    // start register); it gets the frame.
    using ReplyCheck = std::function<Verdict(const uint8_t *frame)>;

    // `request` is the sender's transmit buffer; it holds the frame just sent.
    explicit ReceiveMachine(const uint8_t *request);

    // A new try: the frame of `requestLen` bytes was just sent; collecting
    // starts over in `mode`, `check` judging the frames (none: any frame that
    // answers the request is its reply). `again`: the same frame went out
    // before, and the line's copy of an earlier try may still come back.
    void expect(RxMode mode, int requestLen, ReplyCheck check = nullptr, bool again = false);
    // Frames of the debug console are answered in the register protocol.
    void setMode(RxMode mode) { m_mode = mode; }
    RxMode mode() const { return RxMode(m_mode); }
    // Takes one byte; true when it completed this request's reply. Takes nothing
    // more once a frame is complete, until the next expect().
    bool feed(uint8_t byte);
    // A register frame the line's watch found whole where this machine did
    // not (inside bytes that made no longer frame): judged as any frame, and
    // taken as the reply when it is one. True when it completed the reply.
    bool offer(const uint8_t *frame, int len);

    bool complete() const { return m_complete; }
    // The complete frame refuses the frame sent.
    bool refused() const { return m_refused; }
    // Bytes are held that may still become the answer: a frame has begun.
    bool holding() const { return m_count > 0 || m_echoAt > 0; }
    // Complete frames passed over so far, answers of nothing sent now; they
    // tell the link where frames ended on the line.
    int framesPassed() const { return m_framesPassed; }
    // The longest answer the request may have, in bytes.
    int longestReply() const;
    // Bytes of this try that belong to no frame of its exchange: the line
    // carried others' traffic (a late reply, a false start, noise) meanwhile.
    int othersBytes() const { return m_othersBytes; }
    const uint8_t *frame() const { return m_buf; }
    // Senders that judge a reply by a few bytes preset them before they send.
    uint8_t *buffer() { return m_buf; }

private:
    bool collect(uint8_t byte);
    bool judgeHeld(int from);
    bool takeInnerReply();
    FrameCheck checkFrame(const uint8_t *frame, int count) const;
    uint8_t startByte() const;
    int dropHeld(int count);
    Verdict judge(const uint8_t *frame, int len);
    bool take(Verdict verdict);
    bool feedBootProtocol(uint8_t byte);
    bool isLateReply(const uint8_t *frame) const;

    const uint8_t *m_request;
    int m_requestLen = 0;
    ReplyCheck m_check;
    uint8_t m_buf[kBufferSize] = {};
    uint16_t m_count = 0;
    bool m_complete = false;
    bool m_refused = false;
    int m_framesPassed = 0;
    uint8_t m_mode = RX_RQ;
    // Copies of the boot frame still to come back: this try's, and
    // those of earlier tries that have not come back yet (a loaded adapter
    // or driver may hand one over late).
    int m_copiesDue = 0;
    int m_echoAt = 0;            // bytes of the request that came back so far, held back
    int m_othersBytes = 0;
};

#endif
