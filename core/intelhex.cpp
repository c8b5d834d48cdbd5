#include "core/intelhex.h"

#include <QBitArray>
#include <QVector>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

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

// Where a data record's bytes go: their address, the bytes, the line.
using DataSink = std::function<void(uint64_t address, const char *bytes, int count, int line)>;

// What the records read so far have given.
struct Reading {
    explicit Reading(DataSink sink) : data(std::move(sink)) {}
    DataSink data;
    uint32_t base = 0;
    uint8_t addressKind = 0;  // the type of the first address record
    bool ended = false;
    QByteArray record;  // the line's bytes, kept to spare an allocation a line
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
    if (type == RecData && count > 0) {
        const uint64_t address = uint64_t(reading->base) + offset;
        if (address + uint64_t(count) > kAddressSpace) {
            *error = IntelHex::tr("第%1行的数据越过4GB地址上限").arg(number);
            return false;
        }
        reading->data(address, rec.constData() + 4, count, number);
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
// reading of its own, so the others cost nothing for it.
QString overlapText(const QByteArray &text, uint64_t address)
{
    QVector<int> lines;  // of the data records that hold the address, in file order
    Reading again([address, &lines](uint64_t at, const char *, int count, int line) {
        if (at <= address && address < at + uint64_t(count))
            lines << line;
    });
    QString unused;
    readRecords(text, &again, &unused);
    return IntelHex::tr("第%1行的地址0x%2已有第%3行的数据")
        .arg(lines.value(1))
        .arg(address, 8, 16, QChar('0'))
        .arg(lines.value(0));
}

// The image of an extent no larger than an image may be: each byte placed
// as it comes, a bit a byte telling those given already. Memory stays in
// proportion to the image, however the records split it.
// The lowest address given twice is returned, or kNoAddress.
uint64_t placeData(const QByteArray &text, uint64_t origin, uint64_t end, QByteArray *image)
{
    QByteArray flat(int(end - origin), char(0xFF));
    QBitArray given(int(end - origin));
    uint64_t twice = kNoAddress;
    Reading reading([&](uint64_t address, const char *bytes, int count, int) {
        const int at = int(address - origin);
        for (int i = 0; i < count; ++i) {
            if (given.testBit(at + i))
                twice = qMin(twice, address + uint64_t(i));
            given.setBit(at + i);
            flat[at + i] = bytes[i];
        }
    });
    QString unused;
    readRecords(text, &reading, &unused);
    *image = flat;
    return twice;
}

// The lowest address given twice in an extent larger than any image, or
// kNoAddress: the data's runs, those that continue the one before merged as
// they come, sorted by address.
uint64_t lowestGivenTwice(const QByteArray &text)
{
    // First and last address, 8 bytes a span: the last may be the top of
    // the address space.
    struct Span {
        uint32_t first;
        uint32_t last;
    };
    std::vector<Span> spans;
    Reading reading([&spans](uint64_t address, const char *, int count, int) {
        const auto last = uint32_t(address + uint64_t(count) - 1);
        if (!spans.empty() && uint64_t(spans.back().last) + 1 == address)
            spans.back().last = last;
        else
            spans.push_back({uint32_t(address), last});
    });
    QString unused;
    readRecords(text, &reading, &unused);
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.first < b.first; });
    uint64_t end = spans.front().first;
    for (const Span &span : spans) {
        if (span.first < end)
            return span.first;
        end = uint64_t(span.last) + 1;
    }
    return kNoAddress;
}

} // namespace

// Read once for the records' faults and the data's extent, then again to
// place the data: nothing of the data is held between the two.
bool IntelHex::toImage(const QByteArray &text, QByteArray *image, QString *error)
{
    uint64_t origin = kNoAddress;
    uint64_t end = 0;
    Reading reading([&origin, &end](uint64_t address, const char *, int count, int) {
        origin = qMin(origin, address);
        end = qMax(end, address + uint64_t(count));
    });
    if (!readRecords(text, &reading, error))
        return false;
    if (!reading.ended) {
        *error = tr("文件没有结束记录，可能不完整");
        return false;
    }
    if (origin == kNoAddress) {
        *error = tr("文件没有数据记录");
        return false;
    }
    const bool fits = end - origin <= uint64_t(kMaxImageBytes);
    QByteArray flat;
    const uint64_t twice = fits ? placeData(text, origin, end, &flat) : lowestGivenTwice(text);
    if (twice != kNoAddress) {
        *error = overlapText(text, twice);
        return false;
    }
    if (!fits) {
        *error = tr("固件超过%1KB").arg(kMaxImageBytes / 1024);
        return false;
    }
    *image = flat;
    return true;
}
