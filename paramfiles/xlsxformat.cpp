/*
 * Sets the features of a cell's look and compares two looks. Each setter also marks the format
 * valid, even when it is given the default value.
 */
#include "paramfiles/xlsxformat.h"

namespace QXlsx {

void Format::setBorderStyle(BorderStyle style)
{
    m_border = style;
    m_valid = true;
}

void Format::setFontSize(int size)
{
    m_fontSize = size;
    m_valid = true;
}

void Format::setFontColor(const QColor &color)
{
    m_fontColor = color;
    m_valid = true;
}

void Format::setHorizontalAlignment(HorizontalAlignment alignment)
{
    m_horizontal = alignment;
    m_valid = true;
}

void Format::setVerticalAlignment(VerticalAlignment alignment)
{
    m_vertical = alignment;
    m_valid = true;
}

// m_valid counts too: a format explicitly set to font size 11 differs from an untouched one,
// though their other fields agree.
bool Format::operator==(const Format &other) const
{
    return m_valid == other.m_valid && m_border == other.m_border && m_fontSize == other.m_fontSize
        && m_fontColor == other.m_fontColor && m_horizontal == other.m_horizontal
        && m_vertical == other.m_vertical;
}

} // namespace QXlsx
