#ifndef FIELDSCALE_H
#define FIELDSCALE_H

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// How a register field's raw integer relates to the number a page shows and
// takes: shown = raw / scale - offset, with a fixed number of decimals.
// Typed text goes back as (number + offset, moved 0.00001 away from zero) *
// scale, truncated toward zero, parsed in double precision; a text that is not a number, or a
// result the field's word cannot hold, is refused instead of wrapping, so a
// value shown from the BMS always converts back to the same word.
class FieldScale
{
    Q_DECLARE_TR_FUNCTIONS(FieldScale)

public:
    constexpr FieldScale(int scale = 1, int decimals = 0, double offset = 0.0, int bits = 16,
                         bool isSigned = false, bool trimmed = false)
        : m_scale(scale), m_decimals(decimals), m_offset(offset), m_bits(bits), m_signed(isSigned),
          m_trimmed(trimmed)
    {
    }

    // Common kinds.
    static constexpr FieldScale integer(int bits = 16) { return FieldScale(1, 0, 0.0, bits); }
    // raw = shown * scale, shown with `decimals` decimals.
    static constexpr FieldScale fixed(int scale, int decimals, int bits = 16)
    {
        return FieldScale(scale, decimals, 0.0, bits);
    }
    // As fixed(), but shown in its shortest form: no trailing zeros, no point
    // for a whole number (58.4, 280); every digit the raw value has stays.
    static constexpr FieldScale shortest(int scale, int decimals, int bits = 16)
    {
        return FieldScale(scale, decimals, 0.0, bits, false, true);
    }
    // 0.1 degC with the +50 degC offset.
    static constexpr FieldScale temperature() { return FieldScale(10, 1, 50.0); }

    int scale() const { return m_scale; }
    int decimals() const { return m_decimals; }
    double offset() const { return m_offset; }
    int bits() const { return m_bits; }
    bool isSigned() const { return m_signed; }
    bool isTrimmed() const { return m_trimmed; }

    qint64 minRaw() const;
    qint64 maxRaw() const;

    // The raw value a register word of this field stands for (sign-extended
    // for signed fields).
    qint64 valueOfWord(quint32 word) const;
    // The text shown for a raw value: point as decimal separator, no group
    // separators or exponent, in every language.
    QString toText(qint64 raw) const;
    // The raw value for a typed text; false (and `raw` untouched) when the
    // text is not a number or the value does not fit the field.
    bool toRaw(const QString &text, qint64 *raw) const;

    // The message that refuses `typed` for the field named `fieldName`, with
    // the range the field takes.
    QString refusal(const QString &fieldName, const QString &typed) const;
    // The same for a field that takes `low` to `high`.
    static QString refusalText(const QString &fieldName, const QString &typed, const QString &low,
                               const QString &high);

private:
    int m_scale;
    int m_decimals;
    double m_offset;
    int m_bits;
    bool m_signed;
    bool m_trimmed;
};

#endif
