#ifndef XLSXCELL_H
#define XLSXCELL_H

#include "paramfiles/xlsxformat.h"

#include <QVariant>

namespace QXlsx {

// One cell: its value (a text, a number or a truth value; null for a blank
// cell) and its format.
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

} // namespace QXlsx

#endif
