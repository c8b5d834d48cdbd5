/*
 * Formats the address minus one, padded to two digits: 12 gives "BMS11".
 */
#include "core/unitname.h"

QString UnitName::of(int address)
{
    return QStringLiteral("BMS%1").arg(address - 1, 2, 10, QLatin1Char('0'));
}
