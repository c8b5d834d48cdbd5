#ifndef LIVERECORDTEXT_H
#define LIVERECORDTEXT_H

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

struct BmsBasicInfo;

// The values of one real-time reply that a recording line or a real-data
// table row shows, kept raw: a day of rows at one a second stays a few
// megabytes, and texts are made only when a cell is shown or written.
struct LiveRecordRow {
    qint64 time;  // seconds since the epoch, shown as local time
    int32_t addr; // 0-based address index of the BMS that answered
    uint32_t packCur;
    uint32_t protectBits;
    uint32_t alarmBits;
    uint16_t packVol, soc, soh, mosBits, rmCap, fullCap, nomCap, tempMos, tempAir, packState, signalBits;
    uint16_t cycNum, volAve, volMaxNum, volMax, volMinNum, volMin, tempMaxNum, tempMax, tempMinNum, tempMin;
    uint16_t cellNum, tempNum;
    uint16_t cellVoltage[16];
    uint16_t temperature[4];
};

// The one formatter of a live record: columns 1 to 50 of the real-time table
// ("当前时间" to "温度4(℃)"), as the recording file and the real-data table
// write them. The two differ only where the layout says.
class LiveRecordText
{
public:
    static constexpr int kFirstColumn = 1;
    static constexpr int kLastColumn = 50;

    enum class Layout {
        // The recording file: a tab after the time, every protection bit by
        // its own name, empty cells beyond the counts.
        Recording,
        // The on-screen tables: the full-charge protection among the alarms,
        // "--" beyond the counts.
        Table,
    };

    static LiveRecordRow row(const BmsBasicInfo &info, int addrIndex, const QDateTime &time);
    // Column kFirstColumn..kLastColumn; empty outside.
    static QString cell(const LiveRecordRow &row, int column, Layout layout);
    static QStringList cells(const LiveRecordRow &row, Layout layout);
};

#endif
