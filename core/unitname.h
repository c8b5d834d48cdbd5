#ifndef UNITNAME_H
#define UNITNAME_H

#include <QString>

// How the tool names a unit to the user: as the caption of the selected
// address does, "BMS00" for bus address 1 (its address button reads "0"), in
// every language, so that a prompt names the unit the user clicked.
class UnitName
{
public:
    static QString of(int address);
};

#endif
