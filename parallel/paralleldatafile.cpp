/*
 * Turns slave replies into CSV lines and passes them to one RecordingFile shared by start and
 * append. Both check f_savePoll themselves, so once it is cleared, later replies add no line.
 */
#include "parallel/paralleldatafile.h"

#include "core/global_function.h"
#include "core/recordingfile.h"
#include "core/recordingfolder.h"
#include "core/text_tables.h"
#include "parallel/slavedatatext.h"
#include "protocol/bms_records.h"
#include "widgets/csvtableexport.h"

const char *const ParallelDataFile::kPrefix = "并机数据-";
const char *const ParallelDataFile::kTimeFormat = "yyyy_MM_dd_hh_mm_ss_zzz";

QString ParallelDataFile::headerLine()
{
    // The file has no row number column.
    return CsvTableExport::rowText(headTabPollJTZW().mid(1));
}

QString ParallelDataFile::line(const SlaveInfo &info, int address, const QDateTime &time)
{
    return CsvTableExport::rowText(SlaveDataText::cells(info, address, time));
}

RecordingFile &ParallelDataFile::recording()
{
    // Built on the first call and kept until the program ends, so append writes to the recording
    // that start set up.
    static RecordingFile file(RecordingStatus::Parallel, &savePollFile);
    return file;
}

void ParallelDataFile::start()
{
    if (!g_config.f_savePoll)
        return;
    // The limit is read here, so a changed savePollMaxNum takes effect at the next start.
    recording().start(RecordingFolder(savePollPath, QString::fromUtf8(kPrefix), QString::fromLatin1(kTimeFormat)),
                      g_config.savePollMaxNum, headerLine(), QDateTime::currentDateTime());
}

void ParallelDataFile::append(const SlaveInfo &info, int address)
{
    if (g_config.f_savePoll)
        recording().append(line(info, address, QDateTime::currentDateTime()));
}

void buildPollFile()
{
    ParallelDataFile::start();
}
