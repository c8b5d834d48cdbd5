#ifndef REALDATATABLE_H
#define REALDATATABLE_H

#include <QDateTime>
#include <QStringList>
#include <cstdint>
#include <deque>

#include "bms_records.h"
#include "recordtable.h"

// The values of one real-time reply that the real-data table shows, kept raw:
// a day of rows at one a second stays a few megabytes, and the texts are made
// only for the rows on screen or being exported.
struct RealDataRow {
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

// The rows of the real-data table of the real-time page: one row per reply,
// newest at the top, 51 columns of live values with coded texts for the
// protection, alarm, switch and signal words. Row numbers count the rows added
// since the last clear. Texts follow the current language.
class RealDataTable : public RecordTable
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 51;

    explicit RealDataTable(QObject *parent = nullptr);

    // Adds the reply held in `info` of the BMS with the 0-based address index
    // `addr` at the top.
    void addRow(const BmsBasicInfo &info, int addr, const QDateTime &time = QDateTime::currentDateTime());
    void clear();

    QString cellText(int row, int column) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;

private:
    const RealDataRow &rowAt(int row) const;

    std::deque<RealDataRow> rows;  // oldest first; view row r is rows[size - 1 - r]
};

#endif
