#ifndef PARAMETERORIGIN_H
#define PARAMETERORIGIN_H

#include <QBitArray>
#include <QList>
#include <cstdint>

#include "core/globalconfig.h"

// Where each word of the three parameter records (protection, pack, capacity)
// came from: read from the BMS at a bus address, carried by an imported file,
// typed on a page, or nowhere yet. Write-all sends a word only when someone
// supplied it: any of the first three. Belongs to the GUI thread, like the records.
class ParameterOrigin
{
public:
    // A reply of the unit at `busAddress` filled the record of `set` whole.
    static void readWhole(LoadedSet set, uint8_t busAddress);
    // A reply filled part of it, the register bytes from `start` on: those
    // words now hold values of no origin write-all may rely on.
    static void readPart(LoadedSet set, uint16_t start, int bytes);
    // An imported file carried the value at register `start` (`bytes` long).
    static void imported(LoadedSet set, uint16_t start, int bytes);
    // The user typed or chose the value at register `start` on a page.
    static void typed(LoadedSet set, uint16_t start, int bytes);
    // One bit per word of the record of `set`, set for each word someone supplied.
    static QBitArray supplied(LoadedSet set);
    // The bus addresses, ascending, that gave the words of `set` marked in `words`.
    static QList<int> readFrom(LoadedSet set, const QBitArray &words);
    // Nothing supplied, as at start.
    static void clear();
};

#endif
