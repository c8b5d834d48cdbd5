#include "core/intelhex.h"

#include <QVector>
#include <algorithm>
#include <cstdint>

namespace {

enum RecordType : uint8_t {
    RecData = 0,
    RecEnd = 1,
    RecSegment = 2,
    RecStartSegment = 3,
    RecLinear = 4,
    RecStartLinear = 5,
};

// Byte count of the fields around the data: count, address (2), type, checksum.
constexpr int kRecordOverhead = 5;

constexpr uint64_t kAddressSpace = uint64_t(1) << 32;

struct Run {
    uint64_t address;
    QByteArray bytes;

    uint64_t end() const { return address + uint64_t(bytes.size()); }
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The bytes of one record line without its colon; false for any other
// character (a NUL byte or a non-ASCII one included).
bool decodeRecord(const char *text, int size, QByteArray *bytes)
{
    if (size < 1 + 2 * kRecordOverhead || text[0] != ':' || (size - 1) % 2 != 0)
        return false;
    bytes->resize((size - 1) / 2);
    for (int i = 0; i < bytes->size(); ++i) {
        const int hi = hexValue(text[1 + 2 * i]);
        const int lo = hexValue(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        (*bytes)[i] = char(hi << 4 | lo);
    }
    return true;
}

bool sumsToZero(const QByteArray &bytes)
{
    uint8_t sum = 0;
    for (char b : bytes)
        sum = uint8_t(sum + uint8_t(b));
    return sum == 0;
}

// Size of the data that a record of this type must carry; -1: any.
int dataSizeOf(uint8_t type)
{
    switch (type) {
    case RecData:
        return -1;
    case RecEnd:
        return 0;
    case RecSegment:
    case RecLinear:
        return 2;
    case RecStartSegment:
    case RecStartLinear:
        return 4;
    default:
        return -2;
    }
}

constexpr uint64_t kNoAddress = ~uint64_t(0);

// What the records read so far have given.
struct Reading {
    QVector<Run> runs;
    uint32_t base = 0;
    uint8_t addressKind = 0;  // the type of the first address record
    bool ended = false;
    QByteArray record;  // the line's bytes, kept to spare an allocation a line
    // The lines of the data records that hold this address, in file order.
    uint64_t watched = kNoAddress;
    QVector<int> watchedLines;
};

// Takes one record line; false with the reason.
bool takeRecord(const char *text, int size, int number, Reading *reading, QString *error)
{
    QByteArray &rec = reading->record;
    if (!decodeRecord(text, size, &rec) || uint8_t(rec[0]) + kRecordOverhead != rec.size()) {
        *error = IntelHex::tr("第%1行不是HEX记录").arg(number);
        return false;
    }
    if (!sumsToZero(rec)) {
        *error = IntelHex::tr("第%1行校验和错误").arg(number);
        return false;
    }
    const auto type = uint8_t(rec[3]);
    const int count = uint8_t(rec[0]);
    const int expected = dataSizeOf(type);
    if (expected == -2 || (expected >= 0 && count != expected)) {
        *error = IntelHex::tr("第%1行记录类型错误").arg(number);
        return false;
    }
    const uint32_t offset = (uint32_t(uint8_t(rec[1])) << 8) | uint8_t(rec[2]);
    const uint32_t value = count >= 2 ? (uint32_t(uint8_t(rec[4])) << 8) | uint8_t(rec[5]) : 0;
    QVector<Run> &runs = reading->runs;
    if (type == RecData && count > 0) {
        const uint64_t address = uint64_t(reading->base) + offset;
        if (address + uint64_t(count) > kAddressSpace) {
            *error = IntelHex::tr("第%1行的数据越过4GB地址上限").arg(number);
            return false;
        }
        if (address <= reading->watched && reading->watched < address + uint64_t(count))
            reading->watchedLines << number;
        if (!runs.isEmpty() && runs.last().end() == address)
            runs.last().bytes.append(rec.constData() + 4, count);
        else
            runs.append({address, rec.mid(4, count)});
    } else if (type == RecEnd) {
        reading->ended = true;
    } else if (type == RecSegment || type == RecLinear) {
        if (reading->addressKind != 0 && reading->addressKind != type) {
            *error = IntelHex::tr("第%1行混用段地址与线性地址记录").arg(number);
            return false;
        }
        reading->addressKind = type;
        reading->base = type == RecSegment ? value << 4 : value << 16;
    }
    return true;
}

// Sorts the runs by address; the lowest address given twice, or kNoAddress.
uint64_t sortAndFindOverlap(QVector<Run> *runs)
{
    std::sort(runs->begin(), runs->end(), [](const Run &a, const Run &b) { return a.address < b.address; });
    uint64_t end = runs->first().address;
    for (const Run &run : *runs) {
        if (run.address < end)
            return run.address;
        end = run.end();
    }
    return kNoAddress;
}

// The sorted runs placed by their address, gaps filled with 0xFF.
bool flatten(const QVector<Run> &runs, QByteArray *image, QString *error)
{
    const uint64_t origin = runs.first().address;
    const uint64_t end = runs.last().end();
    if (end - origin > uint64_t(IntelHex::kMaxImageBytes)) {
        *error = IntelHex::tr("固件超过%1KB").arg(IntelHex::kMaxImageBytes / 1024);
        return false;
    }
    QByteArray flat(int(end - origin), char(0xFF));
    for (const Run &run : runs)
        flat.replace(int(run.address - origin), run.bytes.size(), run.bytes);
    *image = flat;
    return true;
}

// Reads the records up to the end record; false with the reason.
bool readRecords(const QByteArray &text, Reading *reading, QString *error)
{
    const char *chars = text.constData();
    int number = 1;
    // Lines are read in place, and blank ones passed over byte by byte: a file
    // of many blank lines costs neither memory nor much time.
    for (int at = 0; at < text.size() && !reading->ended;) {
        if (chars[at] == '\n' || isBlank(chars[at])) {
            number += chars[at] == '\n' ? 1 : 0;
            ++at;
            continue;
        }
        int end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        int last = end;
        while (isBlank(chars[last - 1]))
            --last;
        if (!takeRecord(chars + at, last - at, number, reading, error))
            return false;
        at = end;
    }
    return true;
}

// The refusal of an address given twice, naming both lines: found by a
// second reading, so the first costs nothing for it.
QString overlapText(const QByteArray &text, uint64_t address)
{
    Reading again;
    again.watched = address;
    QString unused;
    readRecords(text, &again, &unused);
    return IntelHex::tr("第%1行的地址0x%2已有第%3行的数据")
        .arg(again.watchedLines.value(1))
        .arg(address, 8, 16, QChar('0'))
        .arg(again.watchedLines.value(0));
}

} // namespace

bool IntelHex::toImage(const QByteArray &text, QByteArray *image, QString *error)
{
    Reading reading;
    if (!readRecords(text, &reading, error))
        return false;
    if (!reading.ended) {
        *error = tr("文件没有结束记录，可能不完整");
        return false;
    }
    if (reading.runs.isEmpty()) {
        *error = tr("文件没有数据记录");
        return false;
    }
    const uint64_t twice = sortAndFindOverlap(&reading.runs);
    if (twice != kNoAddress) {
        *error = overlapText(text, twice);
        return false;
    }
    return flatten(reading.runs, image, error);
}
