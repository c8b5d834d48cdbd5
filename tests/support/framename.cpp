/*
 * Turns the bytes of a sent frame into a short name, first by its start byte, then by its order
 * and register address. The fields are read at fixed offsets, so the caller must pass a whole
 * frame.
 */
#include "tests/support/framename.h"

#include "core/bytes.h"
#include "protocol/bootframe.h"
#include "protocol/ddframe.h"
#include "protocol/receivemachine.h"
#include "protocol/register_images.h"
#include "protocol/register_map.h"

QString FrameName::of(const QByteArray &frame)
{
    namespace Map = RegisterMap;
    const auto *p = reinterpret_cast<const uint8_t *>(frame.constData());
    if (p[0] == DdFrame::kStart)
        return "EB";
    if (p[0] == BootFrame::kStart)
        return p[1] == BOOT_HEAD ? "HS" : p[1] == BOOT_BLOCK ? "B" : "J";
    const uint16_t start = get16be(p + 2);
    // The value written follows eight leading bytes and the write guard.
    if (p[1] == ORDER_WRITE)
        return QString("W%1=%2").arg(start, 4, 16, QChar('0')).arg(get16be(p + 8 + kWriteGuardSize));
    if (start == Map::history.start)
        return QString("H%1").arg(get16be(p + 8));
    const QString block = start == Map::clock.start        ? "clock"
        : start == Map::protection.start                      ? "protection"
                                                              : QString::number(start, 16);
    // The frame counts units from 0, the name from 1: a first byte of 1 gives R2.
    return QString("R%1:%2").arg(p[0] + 1).arg(block);
}
