#ifndef CONFIGFIELD_H
#define CONFIGFIELD_H

#include <cstdint>

#include "core/fieldscale.h"

// How a field of the pack or capacity block is edited on the configuration page.
enum class ConfigKind {
    Number, // a line edit, converted by the field's FieldScale
    Text,   // a line edit, UTF-8 in a zero-padded field of `bytes`
    Choice, // a combo box, the register holds the item index
    Bits,   // check boxes, one field of the word each (ConfigBit)
};

// One field of a configuration block, in register order.
struct ConfigField {
    const char *field;   // record field name
    const char *key;     // parameter-file key; null: the field has none
    const char *lowKey;  // a 32-bit total: the key of its low word (`key` is the high word's)
    uint16_t address;    // register byte address
    uint8_t bytes;       // 2, 4 (a 32-bit total, high word first) or 30 (a text)
    ConfigKind kind;
    FieldScale scale;    // Number fields
    int choices;         // Choice fields: the number of items
    const char *widget;  // objectName of the edit or combo box; null for Bits
    const char *button;  // objectName of the Set button that starts at this field; null: sent with the field before
    uint8_t sendBytes;   // bytes that button writes
    const char *label;   // row caption, source text of the context "Window_XTCS"
};

// One check box of an option word: ticked when (word & mask) == on.
struct ConfigBit {
    uint16_t address;
    const char *checkBox;
    uint16_t mask;
    uint16_t on;
};

#endif
