#ifndef XLSXCELLREFERENCE_H
#define XLSXCELLREFERENCE_H

#include <QString>
#include <QStringView>

namespace QXlsx {

// One cell of a sheet by row and column, counted from 1; reads and writes the
// A1 form ("B2", also "$B$2").
class CellReference
{
public:
    static constexpr int kMaxRow = 1048576;
    static constexpr int kMaxColumn = 16384;

    CellReference() = default;
    CellReference(int row, int column);
    CellReference(const QString &cell);

    // The reference in A1 form; invalid text for a null reference.
    static CellReference fromText(QStringView cell);
    // "A" is 1, "XFD" is 16384; 0 for anything else.
    static int columnFromLetters(QStringView letters);
    static QString columnLetters(int column);

    int row() const { return m_row; }
    int column() const { return m_column; }
    bool isValid() const;
    QString toString() const;

    bool operator==(const CellReference &other) const
    {
        return m_row == other.m_row && m_column == other.m_column;
    }

private:
    int m_row = 0;
    int m_column = 0;
};

} // namespace QXlsx

#endif
