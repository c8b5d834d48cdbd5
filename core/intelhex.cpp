#include "intelhex.h"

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

struct Run {
    uint32_t address;
    QByteArray bytes;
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

// The bytes of one record line without its colon; false for any other
// character (one outside Latin-1 becomes '?', which is no digit either).
bool decodeRecord(const QString &line, QByteArray *bytes)
{
    const QByteArray text = line.toLatin1();
    if (text.size() < 1 + 2 * kRecordOverhead || text[0] != ':' || (text.size() - 1) % 2 != 0)
        return false;
    bytes->resize((text.size() - 1) / 2);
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

} // namespace

QStringList IntelHex::splitLines(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split('\n');
    for (QString &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

bool IntelHex::toImage(const QStringList &lines, QByteArray *image, QString *error)
{
    QVector<Run> runs;
    uint32_t base = 0;
    bool ended = false;
    QByteArray rec;
    for (int i = 0; i < lines.size() && !ended; ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const int number = i + 1;
        if (!decodeRecord(line, &rec) || uint8_t(rec[0]) + kRecordOverhead != rec.size()) {
            *error = tr("第%1行不是HEX记录").arg(number);
            return false;
        }
        if (!sumsToZero(rec)) {
            *error = tr("第%1行校验和错误").arg(number);
            return false;
        }
        const auto type = uint8_t(rec[3]);
        const int count = uint8_t(rec[0]);
        const int expected = dataSizeOf(type);
        if (expected == -2 || (expected >= 0 && count != expected)) {
            *error = tr("第%1行记录类型错误").arg(number);
            return false;
        }
        const uint32_t offset = (uint32_t(uint8_t(rec[1])) << 8) | uint8_t(rec[2]);
        const uint32_t value = count >= 2 ? (uint32_t(uint8_t(rec[4])) << 8) | uint8_t(rec[5]) : 0;
        if (type == RecData && count > 0) {
            const uint32_t address = base + offset;
            if (!runs.isEmpty() && runs.last().address + uint32_t(runs.last().bytes.size()) == address)
                runs.last().bytes.append(rec.constData() + 4, count);
            else
                runs.append({address, rec.mid(4, count)});
        } else if (type == RecEnd) {
            ended = true;
        } else if (type == RecSegment) {
            base = value << 4;
        } else if (type == RecLinear) {
            base = value << 16;
        }
    }
    if (!ended) {
        *error = tr("文件没有结束记录，可能不完整");
        return false;
    }
    if (runs.isEmpty()) {
        *error = tr("文件没有数据记录");
        return false;
    }
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.address < b.address; });
    const uint32_t first = runs.first().address;
    uint64_t end = first;
    for (const Run &run : runs) {
        if (run.address < end) {
            *error = tr("地址0x%1的数据重复").arg(run.address, 8, 16, QChar('0'));
            return false;
        }
        end = uint64_t(run.address) + uint64_t(run.bytes.size());
    }
    if (end - first > uint64_t(kMaxImageBytes)) {
        *error = tr("固件超过%1KB").arg(kMaxImageBytes / 1024);
        return false;
    }
    QByteArray flat(int(end - first), char(0xFF));
    for (const Run &run : runs)
        flat.replace(int(run.address - first), run.bytes.size(), run.bytes);
    *image = flat;
    return true;
}
