/*
 * Turns each live reply into one line of comma-separated text and hands it to a single shared
 * RecordingFile. Cell texts come from LiveRecordText, as in the on-screen table, here in its
 * Recording layout.
 */
#include "monitor/realdatafile.h"

#include "core/global_function.h"
#include "core/recordingfile.h"
#include "core/text_tables.h"
#include "monitor/liverecordtext.h"
#include "protocol/bms_records.h"

const char *const RealDataFile::kPrefix = "实时数据-";

QString RealDataFile::headerLine()
{
    // The file has no sequence number: the columns from the time on.
    const QStringList titles = headTabRealJTZW();
    QString text;
    // The last column is included; value() gives an empty text for a missing title, so the header
    // still keeps one cell per column.
    for (int i = LiveRecordText::kFirstColumn; i <= LiveRecordText::kLastColumn; ++i)
        text += titles.value(i) + ",";
    return text + "\n";
}

QStringList RealDataFile::cells(const BmsBasicInfo &info, int addrIndex, const QDateTime &time)
{
    return LiveRecordText::cells(LiveRecordText::row(info, addrIndex, time), LiveRecordText::Layout::Recording);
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
    // Built on first use and shared by start() and append(), so lines go to the recording last
    // started.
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
    // The setting is read for each reply, so switching it off stops the lines at once; the time is
    // the moment of appending.
    if (g_config.f_saveReal)
        recording().append(line(info, addrIndex, QDateTime::currentDateTime()));
}

void buildRealFile()
{
    RealDataFile::start();
}
