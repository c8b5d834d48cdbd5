#ifndef HEX_CONVERT_H
#define HEX_CONVERT_H

#include <QString>

// Typed hexadecimal digits (no sign, blank or "0x") to a 32-bit value; only
// the last eight digits count. False, and out untouched, for anything else.
bool hexToInt(QString text, int *out);

// Base-16 conversion to a signed 32-bit value, stored sign-extended (0 when
// the conversion fails); returns the conversion's success.
bool _str_to_hex(QString text, unsigned long long *out);

// At most two characters, base 16, to a byte (its low 8 bits); a longer text
// fails and leaves out untouched.
bool _2str_to_hex(QString text, unsigned char *out);

#endif
