#ifndef CSVTABLEEXPORT_H
#define CSVTABLEEXPORT_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;
class QTextCodec;
class QWidget;

// The one form in which an on-screen table is written to a CSV file: the
// header line, then one line per row, every cell followed by ",", CR LF line
// ends, the system 8-bit code page without byte-order mark; a cell is quoted
// only when it holds a comma, a quotation mark or a line break.
class CsvTableExport
{
    Q_DECLARE_TR_FUNCTIONS(CsvTableExport)

public:
    enum class Result { Written, Cancelled, Failed };

    // A row's text as the pages hand it around: each cell (quoted where it
    // must be) followed by ",", then "\n".
    static QString rowText(const QStringList &cells);
    // The cell texts of one row, or of the first `rowCount` rows, of `table`;
    // a cell without an item is empty.
    static QStringList tableRow(const QTableWidget *table, int row);
    static QList<QStringList> tableRows(const QTableWidget *table, int rowCount);

    static QByteArray format(const QStringList &header, const QList<QStringList> &rows, QTextCodec *codec);
    // Replaces the file whole: a file of that name stays as it was unless the
    // complete new content was written. On failure *error says why.
    static bool write(const QString &path, const QStringList &header, const QList<QStringList> &rows,
                      QString *error);

    // Asks for the file name, proposing `prefix` (translated, with %1) filled
    // with the current time as yyyyMMddhhmmss, and writes the table. A cancelled
    // question writes nothing and says nothing; a failed write tells the user
    // in a box over `parent`.
    static Result exportTable(QWidget *parent, const QString &prefix, const QStringList &header,
                              const QList<QStringList> &rows);
};

#endif
