/*
 * Turns a traced frame into its display text on demand and works out that text's length without
 * building it; text() and length() each spell out the layout, so a change to one needs the other.
 */
#include "protocol/traceline.h"

#include <QDateTime>

namespace {

// The time and the direction, then three characters a byte.
constexpr int kPrefix = 19;
constexpr char kSentOpen[] = "<font color=\"#00A000\">";
constexpr char kSentClose[] = "</font>";

} // namespace

TraceLine::TraceLine(const uint8_t *data, int len, bool sent)
    : at(QDateTime::currentMSecsSinceEpoch())
    , sent(sent)
    , bytes(reinterpret_cast<const char *>(data), qMax(len, 0))
{
}

TraceLine::TraceLine(const QString &text) : made(text) {}

QString TraceLine::text() const
{
    if (at < 0)
        return made;
    QString line;
    line.reserve(length());
    if (sent)
        line += QLatin1String(kSentOpen);
    line += QDateTime::fromMSecsSinceEpoch(at).time().toString("hh:mm:ss:zzz");
    line += sent ? QLatin1String(" tx->  ") : QLatin1String(" rx->  ");
    // With no bytes the trailing space is left out too, so the text stays at the prefix length()
    // counts.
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
    if (at < 0)
        return made.size();
    // Each sizeof counts a terminating null, hence the 2 taken off.
    const int wrapper = sent ? int(sizeof(kSentOpen) + sizeof(kSentClose) - 2) : 0;
    return kPrefix + 3 * bytes.size() + wrapper;
}
