/*
 * Gathers at start-up what a signal handler may not look up, and later joins it into file paths.
 * prepare() fills one static record; the getters and path builders read it without locks, so it
 * must have finished before the handler can run. Dates are worked out with plain integer
 * arithmetic, since localtime_r is not async-signal-safe.
 */
#include "platform/crashsetup.h"

#include "platform/crashtext.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <ctime>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Indexed by CrashSetup::Folder, so the two orders must match.
const char *const folderNames[CrashSetup::FolderCount] = {
    "/KYZ",
    "/KYZ/dump",
    "/KYZ/dump/KYZTools-TQ-NV",
    "/KYZ/log",
    "/KYZ/log/KYZTools-TQ-NV",
};

// Room for a folder plus the longest file name ("addr2Line" + time + ".txt").
const size_t kNameRoom = 40;

struct Prepared {
    char folders[CrashSetup::FolderCount][PATH_MAX];
    char processPath[PATH_MAX];
    char systemLine[1024];
    long utcOffset;
    bool usable;
};

// Zeroed static storage, so usable is false until prepare() succeeds.
Prepared prepared;

bool fillFolders(const QByteArray &home)
{
    for (int i = 0; i < CrashSetup::FolderCount; ++i) {
        // Holding back kNameRoom lets a buffer of PATH_MAX take the file name later: slash,
        // "addr2Line", 19 characters of time, ".txt" and the NUL need 34 of the 40 bytes.
        CrashText text(prepared.folders[i], sizeof(prepared.folders[i]) - kNameRoom);
        text.add(home.constData(), size_t(home.size()));
        text.add(folderNames[i]);
        if (text.truncated()) {
            prepared.folders[i][0] = '\0';
            return false;
        }
    }
    return true;
}

void fillProcessPath()
{
    const ssize_t length = readlink("/proc/self/exe", prepared.processPath, sizeof(prepared.processPath) - 1);
    // readlink adds no terminator, hence the byte held back above; a failure gives an empty path.
    prepared.processPath[length > 0 ? length : 0] = '\0';
}

// The system's name, kernel release and build, and processor, as uname gives them.
void fillSystemLine()
{
    CrashText text(prepared.systemLine, sizeof(prepared.systemLine));
    struct utsname names {};
    if (uname(&names) != 0) {
        text.add("Unknown:  ");
        return;
    }
    text.add(names.sysname);
    text.add(":  ");
    text.add(names.release);
    text.add(", ");
    text.add(names.version);
    text.add(", ");
    text.add(names.machine);
}

long localOffset()
{
    const time_t now = time(nullptr);
    struct tm local {};
    return localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
void civilFromDays(int64_t days, int64_t &year, unsigned &month, unsigned &day)
{
    // Moves day 0 to 0000-03-01, so that the leap day falls at the end of a year. An era is 400
    // years or 146097 days. For 1970-01-01, 719468 gives era 4, day of era 135080, year of era
    // 369, day of year 306 and month index 10, hence day 1, month 1 and year 369 + 1600 + 1.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = unsigned(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = int64_t(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

void addFilePath(CrashText &out, const char *prefix, int64_t utcSeconds, const char *suffix)
{
    out.add(prepared.folders[CrashSetup::DumpFolder]);
    out.add("/");
    out.add(prefix);
    CrashSetup::addTime(out, utcSeconds, prepared.utcOffset);
    out.add(suffix);
}

} // namespace

bool CrashSetup::prepare()
{
    prepared.usable = fillFolders(QFile::encodeName(QDir::homePath()));
    // Runs even when the folders did not fit: the report text is built from these fields before
    // the paths are checked.
    fillProcessPath();
    fillSystemLine();
    prepared.utcOffset = localOffset();
    return prepared.usable;
}

const char *CrashSetup::folder(Folder which)
{
    return prepared.folders[which];
}

const char *CrashSetup::processPath()
{
    return prepared.processPath;
}

const char *CrashSetup::systemLine()
{
    return prepared.systemLine;
}

bool CrashSetup::pathsUsable()
{
    return prepared.usable;
}

int64_t CrashSetup::now()
{
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec);
}

void CrashSetup::addTime(CrashText &out, int64_t utcSeconds, long offsetSeconds)
{
    const int64_t local = utcSeconds + offsetSeconds;
    // Rounds down for times before 1970 too: -1 gives day -1 and second 86399, thus 23-59-59 on
    // 1969-12-31.
    const int64_t days = (local >= 0 ? local : local - 86399) / 86400;
    const int64_t secondOfDay = local - days * 86400;
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    civilFromDays(days, year, month, day);
    out.addDec(uint64_t(year), 4);
    out.add("-");
    out.addDec(month, 2);
    out.add("-");
    out.addDec(day, 2);
    out.add(" ");
    out.addDec(uint64_t(secondOfDay / 3600), 2);
    out.add("-");
    out.addDec(uint64_t(secondOfDay / 60 % 60), 2);
    out.add("-");
    out.addDec(uint64_t(secondOfDay % 60), 2);
}

void CrashSetup::addDumpPath(CrashText &out, int64_t utcSeconds)
{
    addFilePath(out, "dump", utcSeconds, ".dmp");
}

void CrashSetup::addReportPath(CrashText &out, int64_t utcSeconds)
{
    addFilePath(out, "addr2Line", utcSeconds, ".txt");
}

void buildKYZFile()
{
    if (!CrashSetup::pathsUsable())
        return;
    // A folder that exists already makes mkdir fail and stays as it is.
    for (int i = 0; i < CrashSetup::FolderCount; ++i)
        mkdir(CrashSetup::folder(CrashSetup::Folder(i)), 0755);
}
