#ifndef PARALLELDATAFILE_H
#define PARALLELDATAFILE_H

#include <QDateTime>
#include <QString>

class RecordingFile;
struct SlaveInfo;

// The parallel-data recording file: a CSV file in savePollPath, one line per
// slave reply while parallel recording is on. System 8-bit code page, LF line
// ends, every field followed by ",". A new file is started at program start
// and by the storage settings; starting one keeps the folder to
// savePollMaxNum recording files, deleting only files of its own name pattern.
class ParallelDataFile
{
public:
    static const char *const kPrefix;      // "并机数据-"
    static const char *const kTimeFormat;  // of the start time in the name

    // The header line: the parallel-data columns 1 to 36, translated now.
    static QString headerLine();
    // The line of the reply `info` of the unit at bus address `address`.
    static QString line(const SlaveInfo &info, int address, const QDateTime &time);

    // Starts a new file when recording is on; savePollFile names it.
    static void start();
    // Appends the line of one reply to savePollFile when recording is on. A
    // file that cannot be written is reported in RecordingStatus, and each
    // later line tries again.
    static void append(const SlaveInfo &info, int address);

private:
    static RecordingFile &recording();
};

// Start-up and the storage settings start the recording file under this name.
void buildPollFile();

#endif
