#ifndef REALDATATABLE_H
#define REALDATATABLE_H

#include <QDateTime>
#include <QHash>
#include <cstdint>
#include <deque>
#include <set>
#include <tuple>

#include "monitor/liverecordtext.h"
#include "protocol/bms_records.h"
#include "widgets/recordtable.h"

class QTableView;

// The rows of the real-data table of the real-time page: one row per reply,
// newest at the top, 51 columns of live values with coded texts for the
// protection, alarm, switch and signal words. Row numbers count the rows added
// since the last clear. Texts follow the current language.
class RealDataTable : public RecordTable
{
    Q_OBJECT

public:
    static constexpr int kColumnCount = 51;
    // A day at one reply a second; beyond it the oldest row goes.
    static constexpr int kMaxRows = 24 * 60 * 60;

    explicit RealDataTable(QObject *parent = nullptr);

    // As the base, with every column as wide as its title and widest value,
    // and as any row added shows.
    void attach(QTableView *view);
    // Adds the reply held in `info` of the BMS with the 0-based address index
    // `addr` at the top.
    void addRow(const BmsBasicInfo &info, int addr, const QDateTime &time = QDateTime::currentDateTime());
    void clear();
    // Header and coded texts in the language now loaded; the attached view's
    // columns are fitted to show them whole.
    void refLanguage();

    QString cellText(int row, int column) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;

private:
    const LiveRecordRow &rowAt(int row) const;
    void fitColumns();
    int cellWidth(const QString &text);
    void widenFor(const LiveRecordRow &row);

    std::deque<LiveRecordRow> rows;  // oldest first; view row r is rows[size - 1 - r]
    // Rows dropped at the bottom since the last clear: the numbers go on.
    int dropped = 0;
    QTableView *view = nullptr;
    // The sets of codes (protections, alarms, MOS, signals, state) the
    // columns have been widened for since they were last fitted.
    std::set<std::tuple<uint32_t, uint32_t, uint16_t, uint16_t, uint16_t>> measuredCodes;
    // Widths of the cell texts measured since the columns were last fitted.
    QHash<QString, int> widths;
};

#endif
