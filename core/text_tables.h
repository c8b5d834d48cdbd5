#ifndef TEXT_TABLES_H
#define TEXT_TABLES_H

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Fixed lists of simplified-Chinese source texts. They are translated at the
// moment of use in the context "mtr", so a language switch applies at once;
// read them through the accessors below.
extern const QStringList sl_volProList;
extern const QStringList sl_tempProList;
extern const QStringList sl_packAlarmList;
extern const QStringList sl_fetStatusList;
extern const QStringList sl_protectList;
extern const QStringList sl_alarmList;
extern const QStringList sl_hisEventList;
extern const QStringList sl_headTabVolJTZW;
extern const QStringList sl_headTabTempJTZW;
extern const QStringList sl_headTabRealJTZW;
// Columns of the parallel-data table; all but the first also head the
// parallel-data recording file.
extern const QStringList sl_headTabPollJTZW;

// Names of the charge states (0 standby, 1 charging, 2 discharging), of bits
// 0-7 of the switch word and of bits 0-2 of the signal word. Translated in the
// context "Window_BasicInfo", where the real-time page's indicators carry the
// same texts.
extern const QStringList sl_packStateList;
extern const QStringList sl_mosBitList;
extern const QStringList sl_signalBitList;

// Rate texts of the serial boot loader, index = the baud code it exchanges.
// Not translated.
extern const QStringList uBaudList;

// Entry i translated; an index outside the list gives an empty text.
QString volProList(int i);
QString tempProList(int i);
QString packAlarmList(int i);
QString fetStatusList(int i);
QString protectList(int i);
QString alarmList(int i);
QString hisEventList(int i);
// Any other charge state reads as standby.
QString packStateList(int state);
QString mosBitList(int i);
QString signalBitList(int i);

// Every entry translated, in order; empty entries stay empty.
QStringList headTabVolJTZW();
QStringList headTabTempJTZW();
QStringList headTabRealJTZW();
QStringList headTabPollJTZW();

// The names of the set bits 0 .. count-1 of `bits`, each followed by "-", in
// bit order; empty when none is set.
QString bitNamesText(uint32_t bits, int count, const std::function<QString(int)> &name);

// The protection and alarm cells of the on-screen tables. Protection bits 0 to
// 26 are shown, except the full-charge protection (bit 25), which the alarm
// cell shows first as the battery-full alarm; then alarm bits 0 to 17.
QString tableProtectText(uint32_t protectBits);
QString tableAlarmText(uint32_t alarmBits, uint32_t protectBits);

#endif
