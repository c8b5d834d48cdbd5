#ifndef FRAMENAME_H
#define FRAMENAME_H

#include <QByteArray>
#include <QString>

// What a frame the tool sent is, as the line's tests name it: W1806=700 a
// write of 700 to 0x1806, R2:clock a read of unit 2's clock (R2:protection,
// R1:1806 a read from 0x1806, as a write's read-back), H0 and H1 history
// requests by mode, EB the request to enter the boot loader, HS, B and J the
// boot loader's handshake, blocks and jump.
class FrameName
{
public:
    static QString of(const QByteArray &frame);
};

#endif
