#ifndef TRACELINE_H
#define TRACELINE_H

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <cstdint>

// One line of the link's raw frame trace, kept as the link saw it: the local
// time, the direction and the bytes. Its text ("hh:mm:ss:zzz tx->  01 78 ",
// a frame sent wrapped in green) is made only when it is shown, so the trace
// of every frame formats nothing while nobody looks at it.
class TraceLine
{
public:
    TraceLine() = default;
    // The bytes sent or received now.
    TraceLine(const uint8_t *data, int len, bool sent);
    // A line whose text is made already; an empty one marks the end of a
    // received frame in the console.
    explicit TraceLine(const QString &text);

    bool isEmpty() const { return at < 0 && made.isEmpty(); }
    // A line kept as bytes: whether they were sent (else received), and the bytes.
    bool wasSent() const { return sent; }
    const QByteArray &data() const { return bytes; }
    QString text() const;
    // The characters text() has, without making it.
    int length() const;

private:
    // When a line kept as bytes was traced, in ms since the epoch (the clock
    // alone: the local time is worked out when the text is made); -1 for a
    // line made already.
    qint64 at = -1;
    bool sent = false;
    QByteArray bytes;
    QString made;
};

Q_DECLARE_METATYPE(TraceLine)

#endif
