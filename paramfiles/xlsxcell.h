#ifndef XLSXCELL_H
#define XLSXCELL_H

#include "paramfiles/xlsxformat.h"

#include <QVariant>

namespace QXlsx {

// One cell: its value (a text, a number, a truth value, a date and time, an
// uncalculated formula; null for a blank cell) and its format.
class Cell
{
public:
    explicit Cell(const QVariant &value = QVariant(), const Format &format = Format());

    QVariant value() const { return m_value; }
    Format format() const { return m_format; }

    void setValue(const QVariant &value) { m_value = value; }
    void setFormat(const Format &format) { m_format = format; }

private:
    QVariant m_value;
    Format m_format;
};

// The value of a formula cell saved without the result it computes (as
// openpyxl saves every formula it writes).
struct UncalculatedFormula {
};

} // namespace QXlsx

Q_DECLARE_METATYPE(QXlsx::UncalculatedFormula)

#endif
