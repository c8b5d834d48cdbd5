#ifndef WRITEWATCH_H
#define WRITEWATCH_H

#include <QByteArray>
#include <cstdint>

class BmsSimulator;

// Follows the register writes a simulated bus receives, in order.
class WriteWatch
{
public:
    explicit WriteWatch(const BmsSimulator &sim) : m_sim(sim) {}

    // The register bytes (behind the write guard) of the next write to
    // `start` after the last one taken; empty when none comes in time.
    QByteArray next(uint16_t start, int timeoutMs = 5000);
    // Every write to `start` received so far.
    int count(uint16_t start) const;

private:
    const BmsSimulator &m_sim;
    int m_seen = 0;
};

#endif
