#include "protocol/traceline.h"

#include <QTime>

namespace {

// The time and the direction, then three characters a byte.
constexpr int kPrefix = 19;
constexpr char kSentOpen[] = "<font color=\"#00A000\">";
constexpr char kSentClose[] = "</font>";

} // namespace

TraceLine::TraceLine(const uint8_t *data, int len, bool sent)
    : msecs(QTime::currentTime().msecsSinceStartOfDay())
    , sent(sent)
    , bytes(reinterpret_cast<const char *>(data), qMax(len, 0))
{
}

TraceLine::TraceLine(const QString &text) : made(text) {}

QString TraceLine::text() const
{
    if (msecs < 0)
        return made;
    QString line;
    line.reserve(length());
    if (sent)
        line += QLatin1String(kSentOpen);
    line += QTime::fromMSecsSinceStartOfDay(msecs).toString("hh:mm:ss:zzz");
    line += sent ? QLatin1String(" tx->  ") : QLatin1String(" rx->  ");
    if (!bytes.isEmpty()) {
        line += QString::fromLatin1(bytes.toHex(' ').toUpper());
        line += QLatin1Char(' ');
    }
    if (sent)
        line += QLatin1String(kSentClose);
    return line;
}

int TraceLine::length() const
{
    if (msecs < 0)
        return made.size();
    const int wrapper = sent ? int(sizeof(kSentOpen) + sizeof(kSentClose) - 2) : 0;
    return kPrefix + 3 * bytes.size() + wrapper;
}
