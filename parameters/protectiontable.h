#ifndef PROTECTIONTABLE_H
#define PROTECTIONTABLE_H

#include <QString>
#include <cstdint>

#include "core/fieldscale.h"

// What a raw word of the protection block stands for.
enum class ProtectionKind {
    Plain,           // the value itself (mV, ms, s, %, counts), shown as an integer
    Volts,           // 0.01 V, shown with 2 decimals
    Amps,            // 0.1 A, shown with 2 decimals
    Temperature,     // 0.1 degC with the +50 degC offset, shown with 1 decimal
    TemperatureDiff, // 0.1 degC, shown with 1 decimal
};

// Whether the page shows a word's row; a hidden row is still filled, converted and exported.
enum class ProtectionVisibility { Shown, HiddenRow, HiddenGroup };

// One of the 104 words of the protection block, in word order.
struct ProtectionWord {
    const char *field;       // record field; stem of edit_/btn_/label_ object names and of the key
    const char *label;       // row label, source text of the context "Window_XNCS"
    const char *english;     // null: no catalogue entry, the source shows
    const char *traditional; // null: no catalogue entry
    const char *unit;        // source text; the units are the same in every language but "次"
    ProtectionKind kind;
    ProtectionVisibility visibility;
};

// One of the 18 groups: a contiguous run of words with a titled box on the page.
struct ProtectionGroup {
    const char *box;         // objectName of the group box
    const char *prefix;      // field prefix of its words
    char keyLetter;          // first letter of its words' parameter-file keys
    const char *title;       // source text of the context "Window_XNCS"
    const char *english;
    const char *traditional;
    int firstWord;
    int words;
};

// The register map of the alarm and protection block 0x1800: word i is the
// register 0x1800 + 2i. The page, its form and the parameter files share it.
class ProtectionTable
{
public:
    static constexpr int kWords = 104;
    static constexpr int kGroups = 18;
    static constexpr const char *kContext = "Window_XNCS";

    static const ProtectionWord &word(int index);
    static const ProtectionGroup &group(int index);   // in register order
    static int groupOf(int wordIndex);
    // Register byte address of a word.
    static uint16_t address(int wordIndex);
    // The parameter-file key: key letter, place in the group (from 1), "_", field.
    static QString key(int wordIndex);
    static FieldScale scale(ProtectionKind kind);
    static FieldScale scale(int wordIndex) { return scale(word(wordIndex).kind); }
    // Translated row label and unit of a word (context "Window_XNCS").
    static QString label(int wordIndex);
    static QString unit(int wordIndex);
};

#endif
