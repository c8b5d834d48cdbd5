/*
 * Polls the simulator's recorded frames for writes to one start address, remembering in m_seen how
 * far next() has read.
 */
#include "tests/support/writewatch.h"

#include <QElapsedTimer>
#include <QTest>

#include "core/bytes.h"
#include "protocol/register_images.h"
#include "protocol/serial_bms.h"
#include "tools/bmssim/bmssimulator.h"

namespace {

bool isWriteTo(const QByteArray &frame, uint16_t start)
{
    // More than 8 bytes are needed because next() also reads the length in bytes 6 and 7.
    return frame.size() > 8 && uint8_t(frame[1]) == ORDER_WRITE && get16be(bytesOf(frame) + 2) == start;
}

} // namespace

QByteArray WriteWatch::next(uint16_t start, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const QList<QByteArray> frames = m_sim.receivedFrames();
        for (int i = m_seen; i < frames.size(); ++i) {
            if (isWriteTo(frames[i], start)) {
                // Writes to other addresses before this one are passed over for good; a time-out
                // leaves m_seen unmoved.
                m_seen = i + 1;
                return frames[i].mid(12, get16be(bytesOf(frames[i]) + 6) - kWriteGuardSize);
            }
        }
        QTest::qWait(10);
    }
    return QByteArray();
}

int WriteWatch::count(uint16_t start) const
{
    int n = 0;
    for (const QByteArray &frame : m_sim.receivedFrames())
        n += isWriteTo(frame, start) ? 1 : 0;
    return n;
}
