/*
 * Stores its own copies of the value and the format.
 */
#include "paramfiles/xlsxcell.h"

namespace QXlsx {

Cell::Cell(const QVariant &value, const Format &format)
    : m_value(value), m_format(format)
{
}

} // namespace QXlsx
