/*
 * Converts between A1 texts and row and column numbers. fromText() scans the text once and leaves
 * the letters to columnFromLetters(); whatever does not fit the sheet's bounds ends as a null
 * reference.
 */
#include "paramfiles/xlsxcellreference.h"

namespace QXlsx {

CellReference::CellReference(int row, int column)
    : m_row(row), m_column(column)
{
}

CellReference::CellReference(const QString &cell)
    : CellReference(fromText(cell))
{
}

CellReference CellReference::fromText(QStringView cell)
{
    int i = 0;
    const int n = int(cell.size());
    if (i < n && cell[i] == QLatin1Char('$'))
        ++i;
    const int lettersStart = i;
    // Stops after four letters, one more than a column may have, so that columnFromLetters() sees
    // the excess and returns 0.
    while (i < n && i - lettersStart < 4 && cell[i].isLetter() && cell[i].unicode() < 0x80)
        ++i;
    const int column = columnFromLetters(cell.mid(lettersStart, i - lettersStart));
    if (i < n && cell[i] == QLatin1Char('$'))
        ++i;
    const int digitsStart = i;
    qint64 row = 0;
    // Eight digits are enough to pass kMaxRow; a longer number leaves i short of n and is refused
    // below.
    while (i < n && i - digitsStart < 8 && cell[i] >= QLatin1Char('0') && cell[i] <= QLatin1Char('9'))
        row = row * 10 + (cell[i++].unicode() - '0');
    if (i != n || i == digitsStart || column == 0 || row < 1 || row > kMaxRow)
        return CellReference();
    return CellReference(int(row), column);
}

int CellReference::columnFromLetters(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (const QChar c : letters) {
        const QChar upper = c.toUpper();
        if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
            return 0;
        // Base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28.
        column = column * 26 + (upper.unicode() - 'A' + 1);
    }
    return column <= kMaxColumn ? column : 0;
}

QString CellReference::columnLetters(int column)
{
    QString letters;
    // The column - 1 makes up for the missing zero digit: 28 gives 27 % 26 = 1, "B", then column 1
    // gives "A", so "AB".
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar('A' + (column - 1) % 26));
    return letters;
}

bool CellReference::isValid() const
{
    return m_row >= 1 && m_row <= kMaxRow && m_column >= 1 && m_column <= kMaxColumn;
}

QString CellReference::toString() const
{
    if (!isValid())
        return QString();
    return columnLetters(m_column) + QString::number(m_row);
}

} // namespace QXlsx
