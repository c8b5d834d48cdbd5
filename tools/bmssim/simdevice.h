#ifndef SIMDEVICE_H
#define SIMDEVICE_H

#include <QByteArray>
#include <QList>

class BmsSimulator;

// The register contents of a healthy 16-cell LiFePO4 pack with four temperature
// sensors, slightly different per bus address, for a simulated unit: every
// register block, the event history and the master and slave replies.
class SimDevice
{
public:
    // Adds the unit when missing and fills it.
    static void install(BmsSimulator &sim, int address);

    static QByteArray realTimeBlock(int address);
    static QByteArray protectionBlock();
    static QByteArray packBlock(int address);
    static QByteArray capacityBlock();
    static QByteArray moduleBlock();
    static QByteArray versionBlock();
    static QByteArray debugBlock();
    // History record `index` (from 0) of the unit: one an hour, the event codes
    // 1, 33, 65, 37, 9 in turn. A unit is installed with the first five;
    // BmsSimulator::setHistory gives it any number.
    static QByteArray historyRecord(int address, int index);
    static QList<QByteArray> historyRecords(int address, int count = 5);
    // The master's summary of a system of slaves 1 and 2.
    static QByteArray masterReply(int address);
    // The summary of the master at `master` for these slave addresses: the
    // ones up to 16 online, those with a protection flagged, and the records
    // of the addresses 1 to 16 made from their own slave replies.
    static QByteArray masterSummary(int master, const QList<int> &slaves);
    // What the unit answers to the slave order; the values differ per address.
    static QByteArray slaveReply(int address);
    // A parallel system: the master and its slaves installed, every one of
    // them answering the master order with the system's summary.
    static void installParallel(BmsSimulator &sim, int master, const QList<int> &slaves);
};

#endif
