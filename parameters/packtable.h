#ifndef PACKTABLE_H
#define PACKTABLE_H

#include "parameters/configfield.h"

// The pack configuration block 0x1C00 as the configuration page edits it:
// 27 fields over registers 0x1C00..0x1C89, 23 Set buttons. The page and the
// parameter files share it.
class PackTable
{
public:
    static constexpr int kFields = 27;
    static constexpr int kBytes = 138;

    static const ConfigField &field(int index);
};

#endif
