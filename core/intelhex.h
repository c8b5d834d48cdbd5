#ifndef INTELHEX_H
#define INTELHEX_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// Intel HEX text to the flat image the boot loader takes: the data bytes placed
// by their address (extended linear and segment addresses), from the lowest
// address to the highest, gaps filled with 0xFF - the image that
// `objcopy -I ihex -O binary --gap-fill 0xff` makes of the same file. Files
// that mix segment and linear address records are refused: tools read them
// differently.
class IntelHex
{
    Q_DECLARE_TR_FUNCTIONS(IntelHex)

public:
    // The 16-bit block numbers of both upgrade ways count 65536 blocks of
    // 128 bytes, so a larger image could not be sent.
    static constexpr int kMaxImageBytes = 65536 * 128;
    // No HEX text of the largest image is longer: one data byte a record
    // (":01AAAA00DDCC" and CR LF, 15 characters), and room for the address,
    // start and end records. A longer file is refused before it is read.
    static constexpr qint64 kMaxTextBytes = qint64(kMaxImageBytes) * 15 + 4096;

    // The text with LF or CR LF line ends to the image. True with the image;
    // false with a translated reason naming the line.
    static bool toImage(const QByteArray &text, QByteArray *image, QString *error);
};

#endif
