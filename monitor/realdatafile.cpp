#include "realdatafile.h"

#include <QCoreApplication>

#include "bms_records.h"
#include "global_function.h"
#include "recordingfile.h"
#include "text_tables.h"

namespace {

constexpr int kFileColumns = 50;  // real-time columns 1..50: no sequence number
constexpr int kCellColumns = 16;
constexpr int kSensorColumns = 4;
// The file names every protection bit; the tables leave some out.
constexpr int kProtectBits = 32;
constexpr int kAlarmBits = 18;

// The page's names, shared with the real-time page (context "Window_BasicInfo").
const char *const kMosNames[] = {
    QT_TRANSLATE_NOOP("Window_BasicInfo", "放电MOS"), QT_TRANSLATE_NOOP("Window_BasicInfo", "充电MOS"),
    QT_TRANSLATE_NOOP("Window_BasicInfo", "预充MOS"), QT_TRANSLATE_NOOP("Window_BasicInfo", "加热MOS"),
    QT_TRANSLATE_NOOP("Window_BasicInfo", "风扇MOS"), QT_TRANSLATE_NOOP("Window_BasicInfo", "干接点1"),
    QT_TRANSLATE_NOOP("Window_BasicInfo", "干接点2"), QT_TRANSLATE_NOOP("Window_BasicInfo", "限流MOS"),
};
const char *const kSignalNames[] = {
    QT_TRANSLATE_NOOP("Window_BasicInfo", "充电信号"),
    QT_TRANSLATE_NOOP("Window_BasicInfo", "负载在线"),
    QT_TRANSLATE_NOOP("Window_BasicInfo", "按键信号"),
};

QString pageText(const char *source)
{
    return QCoreApplication::translate("Window_BasicInfo", source);
}

template <size_t N>
QString pageBitNames(uint32_t bits, const char *const (&names)[N])
{
    return bitNamesText(bits, int(N), [&names](int i) { return pageText(names[i]); });
}

QString packStateText(uint16_t state)
{
    switch (state) {
    case 1:
        return pageText(QT_TRANSLATE_NOOP("Window_BasicInfo", "充电"));
    case 2:
        return pageText(QT_TRANSLATE_NOOP("Window_BasicInfo", "放电"));
    default:
        return pageText(QT_TRANSLATE_NOOP("Window_BasicInfo", "待机"));
    }
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString celsius(uint16_t raw)
{
    return fixed(offsetTenthsToCelsius(raw), 1);
}

// The live current in single precision: the product rounded to float, then
// the offset taken off in float.
QString currentText(const uint16_t words[2])
{
    const float product = float(joinWords(words) * 0.01);
    return fixed(double(product - 3000.0f), 2);
}

} // namespace

const char *const RealDataFile::kPrefix = "实时数据-";

QString RealDataFile::headerLine()
{
    const QStringList titles = headTabRealJTZW();
    QString text;
    for (int i = 1; i <= kFileColumns; ++i)
        text += titles.value(i) + ",";
    return text + "\n";
}

QStringList RealDataFile::cells(const BmsBasicInfo &info, int addrIndex, const QDateTime &time)
{
    QStringList c;
    c << time.toString("yyyy/MM/dd hh:mm:ss") + "\t";
    c << QString::number(addrIndex);
    c << fixed(info.packVol * 0.01, 2);
    c << currentText(info.packCur);
    c << QString::number(info.soc * 0.01, 'g', 6);
    c << QString::number(info.soh);
    c << bitNamesText(joinWords(info.protectBits), kProtectBits, protectList);
    c << bitNamesText(joinWords(info.alarmBits), kAlarmBits, alarmList);
    c << pageBitNames(info.mosBits, kMosNames);
    c << fixed(info.rmCap * 0.01, 2) << fixed(info.fullCap * 0.01, 2) << fixed(info.nomCap * 0.01, 2);
    c << celsius(info.tempMos) << celsius(info.tempAir);
    c << packStateText(info.packState);
    c << pageBitNames(info.signalBits, kSignalNames);
    c << QString::number(info.cycNum);
    c << QString::number(int(info.volMax) - int(info.volMin));
    c << QString::number(info.volAve);
    c << QString::number(info.volMaxNum) << QString::number(info.volMax);
    c << QString::number(info.volMinNum) << QString::number(info.volMin);
    c << fixed(int16_t(uint16_t(info.tempMax - info.tempMin)) * 0.1, 1);
    c << QString::number(info.tempMaxNum) << celsius(info.tempMax);
    c << QString::number(info.tempMinNum) << celsius(info.tempMin);
    c << QString::number(info.cellNum);
    for (int k = 1; k <= kCellColumns; ++k)
        c << (k <= info.cellNum ? QString::number(info.cellVoltage[k - 1]) : QString());
    c << QString::number(info.tempNum);
    for (int k = 1; k <= kSensorColumns; ++k)
        c << (k <= info.tempNum ? celsius(info.temperature[k - 1]) : QString());
    return c;
}

QString RealDataFile::line(const BmsBasicInfo &info, int addrIndex, const QDateTime &time)
{
    QString text;
    for (const QString &cell : cells(info, addrIndex, time))
        text += cell + ",";
    return text + "\n";
}

RecordingFile &RealDataFile::recording()
{
    static RecordingFile file(RecordingStatus::Real, &saveRealFile);
    return file;
}

void RealDataFile::start()
{
    if (!g_config.f_saveReal)
        return;
    recording().start(RecordingFolder(saveRealPath, QString::fromUtf8(kPrefix), "yyyy_MM_dd_hh_mm_ss"),
                      g_config.saveRealMaxNum, headerLine(), QDateTime::currentDateTime());
}

void RealDataFile::append(const BmsBasicInfo &info, int addrIndex)
{
    if (g_config.f_saveReal)
        recording().append(line(info, addrIndex, QDateTime::currentDateTime()));
}

void buildRealFile()
{
    RealDataFile::start();
}
