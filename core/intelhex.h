#ifndef INTELHEX_H
#define INTELHEX_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Intel HEX text to the flat image the boot loader takes: the data bytes placed
// by their address (extended linear and segment addresses), from the lowest
// address to the highest, gaps filled with 0xFF - the image that
// `objcopy -I ihex -O binary --gap-fill 0xff` makes of the same file.
class IntelHex
{
    Q_DECLARE_TR_FUNCTIONS(IntelHex)

public:
    // The 16-bit block numbers of both upgrade ways count 65536 blocks of
    // 128 bytes, so a larger image could not be sent.
    static constexpr int kMaxImageBytes = 65536 * 128;

    // The lines of a file with LF or CR LF line ends.
    static QStringList splitLines(const QByteArray &text);
    // True with the image; false with a translated reason naming the line.
    static bool toImage(const QStringList &lines, QByteArray *image, QString *error);
};

#endif
