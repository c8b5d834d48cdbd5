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
    static QList<QByteArray> historyRecords(int address);
    static QByteArray masterReply(int address);
    static QByteArray slaveReply(int address);
};

#endif
