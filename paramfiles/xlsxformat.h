#ifndef XLSXFORMAT_H
#define XLSXFORMAT_H

#include <QColor>

namespace QXlsx {

// How a cell looks: font size and colour, border and alignment. A format on
// which nothing was set is invalid and means "the workbook's default style".
class Format
{
public:
    enum BorderStyle { BorderNone, BorderThin };
    enum HorizontalAlignment { AlignHGeneral, AlignLeft, AlignHCenter, AlignRight };
    enum VerticalAlignment { AlignBottom, AlignVCenter, AlignTop };

    static constexpr int kDefaultFontSize = 11;

    bool isValid() const { return m_valid; }

    void setBorderStyle(BorderStyle style);
    void setFontSize(int size);
    void setFontColor(const QColor &color);
    void setHorizontalAlignment(HorizontalAlignment alignment);
    void setVerticalAlignment(VerticalAlignment alignment);

    BorderStyle borderStyle() const { return m_border; }
    int fontSize() const { return m_fontSize; }
    QColor fontColor() const { return m_fontColor; }
    HorizontalAlignment horizontalAlignment() const { return m_horizontal; }
    VerticalAlignment verticalAlignment() const { return m_vertical; }

    bool operator==(const Format &other) const;
    bool operator!=(const Format &other) const { return !(*this == other); }

private:
    bool m_valid = false;
    BorderStyle m_border = BorderNone;
    int m_fontSize = kDefaultFontSize;
    QColor m_fontColor = Qt::black;
    HorizontalAlignment m_horizontal = AlignHGeneral;
    VerticalAlignment m_vertical = AlignBottom;
};

} // namespace QXlsx

#endif
