/*
 * Builds the log from four direct signal connections. sent() appends a frame for each send,
 * replyEnded() stamps the newest frame, and report() closes a request over the frames appended
 * since the report before it. m_mutex guards both vectors and m_nextFrame, and the readers return
 * copies, so another thread can keep a result while the engine goes on.
 */
#include "bench/requestlog.h"

#include "core/bytes.h"
#include "core/globalconfig.h"
#include "protocol/receivemachine.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"

RequestLog::RequestLog(Task_Bms *engine, uint8_t order, uint16_t start) : m_order(order), m_start(start)
{
    Serial_BMS *serial = engine->serial();
    // Taken in the worker as they happen: the frame is still in the buffer it went out from.
    m_connections << QObject::connect(
        serial, &Serial_BMS::sig_isSend, serial, [this, serial] { sent(serial->txBuffer()); },
        Qt::DirectConnection);
    m_connections << QObject::connect(
        serial, &Serial_BMS::sig_isRead, serial, [this] { replyEnded(); }, Qt::DirectConnection);
    // A write's result signal is used without an address, so the unit is read from
    // g_config.curAddr at the moment of the report.
    if (order == ORDER_WRITE)
        m_connections << QObject::connect(
            engine, &Task_Bms::sig_setArgResult, engine,
            [this](int, bool ok) { report(g_config.curAddr, ok); }, Qt::DirectConnection);
    else
        m_connections << QObject::connect(
            engine, &Task_Bms::sig_setBmsLinkStatus, engine,
            [this](uint8_t address, bool ok) { report(address, ok); }, Qt::DirectConnection);
    m_clock.start();
}

RequestLog::~RequestLog()
{
    // The lambdas hold this, so the connections must end before the members they fill are gone.
    for (const QMetaObject::Connection &c : m_connections)
        QObject::disconnect(c);
}

void RequestLog::sent(const uint8_t *frame)
{
    const uint16_t start = get16be(frame + 2);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The frame's unit byte counts from 0 and the log from 1: a first byte of 4 is logged as
    // address 5.
    m_frames << Frame{frame[0] + 1, frame[1], start, frame[1] == m_order && start == m_start, nowMs(), -1};
}

void RequestLog::replyEnded()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first reply end after a frame counts; later ones leave its time alone, and one
    // before any frame is dropped.
    if (!m_frames.isEmpty() && m_frames.last().answeredMs < 0)
        m_frames.last().answeredMs = nowMs();
}

void RequestLog::report(int address, bool answered)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // With 5 frames logged and m_nextFrame at 3, the request gets firstFrame 3 and frames 2, and
    // the next one starts at 5.
    m_requests << Request{address, answered, nowMs(), m_nextFrame, int(m_frames.size()) - m_nextFrame};
    m_nextFrame = m_frames.size();
}

QVector<RequestLog::Frame> RequestLog::frames() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

QVector<RequestLog::Request> RequestLog::requests() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int RequestLog::requestCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

int RequestLog::tries(const Request &request) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    // Frames are only ever appended, so the indices in a copied request stay valid.
    for (int i = request.firstFrame; i < request.firstFrame + request.frames; ++i)
        count += m_frames.at(i).ofKey;
    return count;
}
