#ifndef CAPACITYTABLE_H
#define CAPACITYTABLE_H

#include "parameters/configfield.h"

// The capacity block 0x2000 as the configuration page edits it: 30 fields over
// registers 0x2000..0x203F (two of them 32-bit totals, two of them option words
// of check boxes), one Set button each. The page and the parameter files share it.
class CapacityTable
{
public:
    static constexpr int kFields = 30;
    static constexpr int kBits = 10;
    static constexpr int kBytes = 64;

    static const ConfigField &field(int index);
    static const ConfigBit &bit(int index);
};

#endif
