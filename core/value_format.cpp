/*
 * Turns raw history values into display text, with the event code choosing the format.
 * eventValueToStr() and faultValueToStr() look the code up in one table, take their own column of
 * the entry and pass it to show(), which calls the matching converter or names the value from a
 * short list. A code without an entry shows "-", so a new code needs a table row before its value
 * becomes visible.
 */
#include "core/value_format.h"

namespace {

// The unit is read as UTF-8 because "℃" is not ASCII.
QString fixed(double value, int prec, const char *unit)
{
    return QString::number(value, 'f', prec) + QString::fromUtf8(unit);
}

enum class Shown {
    Dash,           // "-"
    Decimal,        // the value as a signed integer
    DecimalMv,      // the value as a signed integer, then "mV"
    TenthDegree,    // a temperature difference in 0.1 degC, no offset
    Current2,       // curToStr(value, 2)
    Current1,       // curToStr(value, 1)
    CurrentParam1,  // curToStr1(value, 1)
    PackVolt2,      // packvolToStr(value, 2)
    CellVolt,       // cellVolToStr(value)
    Temp1,          // tempToStr(value, 1)
    WakeReason,     // start-up cause of event 1
    SleepKind,      // kind of sleep of event 8
};

// Codes first to last, both included, share a row. The event value and the fault parameter may
// differ in format: code 2 shows its current with two decimals as an event, with one as a fault.
struct CodeFormat {
    int first;
    int last;
    Shown event;
    Shown fault;
};

// Codes missing from the table show "-" for both.
const CodeFormat codeFormats[] = {
    {1, 1, Shown::WakeReason, Shown::Dash},
    {2, 3, Shown::Current2, Shown::Current1},
    {7, 7, Shown::CellVolt, Shown::CellVolt},
    {8, 8, Shown::SleepKind, Shown::Dash},
    {9, 9, Shown::PackVolt2, Shown::PackVolt2},
    {13, 13, Shown::Decimal, Shown::Decimal},
    {33, 34, Shown::CellVolt, Shown::CellVolt},
    {35, 36, Shown::PackVolt2, Shown::PackVolt2},
    {37, 38, Shown::Current2, Shown::CurrentParam1},
    {39, 44, Shown::Temp1, Shown::Temp1},
    {45, 45, Shown::DecimalMv, Shown::DecimalMv},
    {46, 46, Shown::TenthDegree, Shown::TenthDegree},
    {47, 47, Shown::Temp1, Shown::Temp1},
    {65, 66, Shown::CellVolt, Shown::CellVolt},
    {67, 68, Shown::PackVolt2, Shown::PackVolt2},
    {69, 72, Shown::Current2, Shown::CurrentParam1},
    {73, 79, Shown::Temp1, Shown::Temp1},
    {80, 80, Shown::DecimalMv, Shown::DecimalMv},
    {81, 81, Shown::TenthDegree, Shown::TenthDegree},
    {82, 83, Shown::Decimal, Shown::Dash},
    {87, 87, Shown::Dash, Shown::Decimal},
    {89, 94, Shown::Decimal, Shown::Decimal},
};

struct ValueName {
    int value;
    const char *text;
};

const ValueName wakeReasons[] = {
    {1, "充电唤醒"},
    {2, "看门狗溢出复位"},
    {3, "第一次上电"},
};

const ValueName sleepKinds[] = {
    {1, "待机休眠"},
    {2, "立即休眠"},
};

// A value not in the list is shown as its number, so an unknown wake reason 4 reads "4" and is not
// lost.
template <size_t N>
QString named(const ValueName (&names)[N], int value)
{
    for (const ValueName &name : names) {
        if (name.value == value)
            return QString::fromUtf8(name.text);
    }
    return QString::number(value);
}

QString show(Shown how, int value)
{
    switch (how) {
    case Shown::Dash:
        return QStringLiteral("-");
    case Shown::Decimal:
        return QString::number(value);
    case Shown::DecimalMv:
        return QString::number(value) + QStringLiteral("mV");
    case Shown::TenthDegree:
        // A difference takes no offset: raw 25 is 2.5℃ here, while Temp1 would make it -47.5℃.
        return fixed(value * 0.1, 1, "℃");
    case Shown::Current2:
        return curToStr(value, 2);
    case Shown::Current1:
        return curToStr(value, 1);
    case Shown::CurrentParam1:
        return curToStr1(value, 1);
    case Shown::PackVolt2:
        return packvolToStr(value, 2);
    case Shown::CellVolt:
        return cellVolToStr(value);
    case Shown::Temp1:
        return tempToStr(value, 1);
    case Shown::WakeReason:
        return named(wakeReasons, value);
    case Shown::SleepKind:
        return named(sleepKinds, value);
    }
    // The switch returns for every enumerator; this line serves a value outside them.
    return QStringLiteral("-");
}

// The first matching row wins, so ranges must not overlap. Code 40 falls into the row 39 to 44;
// code 10 lies between rows and gives nullptr, which callers must check.
const CodeFormat *formatOf(int code)
{
    for (const CodeFormat &format : codeFormats) {
        if (code >= format.first && code <= format.last)
            return &format;
    }
    return nullptr;
}

} // namespace

// The offset lets an unsigned raw value carry both directions: 30150 gives 1.50A and 29000 gives
// -10.00A at two decimals.
QString curToStr(int raw, int prec) { return fixed(raw * 0.01 - 300, prec, "A"); }
QString curToStr1(int raw, int prec) { return fixed(raw * 0.1, prec, "A"); }
QString packvolToStr(int raw, int prec) { return fixed(raw * 0.01, prec, "V"); }
QString cellVolToStr(int raw) { return QString::number(raw) + QStringLiteral("mV"); }
// Raw 750 gives 25.0℃ at one decimal; raw values below 500 are negative temperatures.
QString tempToStr(int raw, int prec) { return fixed(raw * 0.1 - 50, prec, "℃"); }

QString eventValueToStr(int value, int code)
{
    const CodeFormat *format = formatOf(code);
    return show(format ? format->event : Shown::Dash, value);
}

// The same raw value can read differently here: 100 under code 37 is 10.0A as a fault parameter
// but -299.00A as an event value.
QString faultValueToStr(int value, int code)
{
    const CodeFormat *format = formatOf(code);
    return show(format ? format->fault : Shown::Dash, value);
}
