#include "core/fieldscale.h"

#include <cmath>

qint64 FieldScale::minRaw() const
{
    return m_signed ? -(qint64(1) << (m_bits - 1)) : 0;
}

qint64 FieldScale::maxRaw() const
{
    return m_signed ? (qint64(1) << (m_bits - 1)) - 1 : (qint64(1) << m_bits) - 1;
}

qint64 FieldScale::valueOfWord(quint32 word) const
{
    const quint64 mask = (quint64(1) << m_bits) - 1;
    qint64 value = qint64(word & mask);
    if (m_signed && value > maxRaw())
        value -= qint64(1) << m_bits;
    return value;
}

QString FieldScale::toText(qint64 raw) const
{
    if (m_scale == 1 && m_decimals == 0 && m_offset == 0.0)
        return QString::number(raw);
    QString text = QString::number(double(raw) / m_scale - m_offset, 'f', m_decimals);
    if (m_trimmed && m_decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

bool FieldScale::toRaw(const QString &text, qint64 *raw) const
{
    bool ok = false;
    // QString::toDouble is locale-independent (C locale) and ignores blanks around the number.
    const double typed = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(typed))
        return false;
    // The small nudge makes up for decimal fractions that a double holds just
    // below their value; it points away from zero, so that a negative value
    // shown from a word (-7, -3276.8) also converts back to that word.
    const double value = typed + m_offset;
    const double scaled = std::trunc((value + (value < 0 ? -0.00001 : 0.00001)) * m_scale);
    // A negative value for an unsigned field is refused before truncation: -0.5 must not become 0.
    if (scaled < double(minRaw()) || scaled > double(maxRaw()) || (value < 0 && minRaw() == 0))
        return false;
    *raw = qint64(scaled);
    return true;
}

QString FieldScale::refusal(const QString &fieldName, const QString &typed) const
{
    return refusalText(fieldName, typed, toText(minRaw()), toText(maxRaw()));
}

QString FieldScale::refusalText(const QString &fieldName, const QString &typed, const QString &low,
                                const QString &high)
{
    return tr("“%1”的值“%2”无效：不是数字或超出范围（%3 至 %4）").arg(fieldName, typed, low, high);
}
