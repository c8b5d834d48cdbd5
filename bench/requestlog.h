#ifndef REQUESTLOG_H
#define REQUESTLOG_H

#include <QElapsedTimer>
#include <QMetaObject>
#include <QVector>
#include <cstdint>
#include <mutex>

class Task_Bms;

// The frames the request engine sends and the requests they go out for, as
// its worker sees them: each frame's unit, order and start register, when it
// went out and when the next reply frame ended; each request's report (its
// unit's link status, or a write's result) and when it came. A request's
// frames are those sent after the report before it. Requests of one key are
// logged (the benchmark's polls or writes); its other frames are questions or
// other reads in the same task. Readable from any thread.
class RequestLog
{
public:
    struct Frame {
        int address;        // bus address, 1-64
        uint8_t order;
        uint16_t start;
        bool ofKey;         // a try of the logged requests' key
        double sentMs;      // from the log's start
        double answeredMs;  // when a reply frame ended after it, before the next frame; -1: none
    };
    struct Request {
        int address;
        bool answered;   // what the engine reported
        double endMs;    // its report, from the log's start
        int firstFrame;  // its frames: [firstFrame, firstFrame + frames)
        int frames;
    };

    // Logs the requests of reads (reported by link status) or writes
    // (reported by their result) of `order` at `start`.
    RequestLog(Task_Bms *engine, uint8_t order, uint16_t start);
    ~RequestLog();
    RequestLog(const RequestLog &) = delete;
    RequestLog &operator=(const RequestLog &) = delete;

    QVector<Frame> frames() const;
    QVector<Request> requests() const;
    int requestCount() const;
    // The tries of the key among a request's frames, and its other frames.
    int tries(const Request &request) const;
    int others(const Request &request) const { return request.frames - tries(request); }

private:
    void sent(const uint8_t *frame);
    void replyEnded();
    void report(int address, bool answered);
    double nowMs() const { return m_clock.nsecsElapsed() / 1e6; }

    const uint8_t m_order;
    const uint16_t m_start;
    QElapsedTimer m_clock;
    QVector<QMetaObject::Connection> m_connections;
    mutable std::mutex m_mutex;
    QVector<Frame> m_frames;
    QVector<Request> m_requests;
    int m_nextFrame = 0;  // the first frame of the request under way
};

#endif
