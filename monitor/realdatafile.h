#ifndef REALDATAFILE_H
#define REALDATAFILE_H

#include <QDateTime>
#include <QString>
#include <QStringList>

struct BmsBasicInfo;
class RecordingFile;

// The real-time recording file: a CSV file in saveRealPath, one line per
// real-time reply while recording is on. System 8-bit code page, LF line ends,
// every cell followed by ",". A new file is started at program start and by the
// storage settings; starting one keeps the folder to saveRealMaxNum files.
class RealDataFile
{
public:
    static const char *const kPrefix;  // "实时数据-"

    // The header line: the real-time columns 1 to 50, translated now.
    static QString headerLine();
    // The 50 cells of the line for the reply of the unit at 0-based address
    // index `addrIndex` (bus address - 1, as Task_Bms::sig_addRealTab carries it).
    static QStringList cells(const BmsBasicInfo &info, int addrIndex, const QDateTime &time);
    static QString line(const BmsBasicInfo &info, int addrIndex, const QDateTime &time);

    // Starts a new file when recording is on; saveRealFile names it.
    static void start();
    // Appends the line of one reply to saveRealFile when recording is on. A
    // file that cannot be written is reported in RecordingStatus, and each
    // later line tries again.
    static void append(const BmsBasicInfo &info, int addrIndex);

private:
    static RecordingFile &recording();
};

// Start-up and the storage settings start the recording file under this name.
void buildRealFile();

#endif
