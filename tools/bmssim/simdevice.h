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
    static QByteArray masterReply(int address);
    static QByteArray slaveReply(int address);
};

#endif
