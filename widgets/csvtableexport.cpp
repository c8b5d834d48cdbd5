/*
 * Turns table cells into CSV text and saves it. Rows, such as those tableRows() gathers, go to
 * exportTable(), which asks for a path and hands them to write(); format() joins and encodes the
 * lines there, and WholeFile::save() stores the bytes. rowText() shares the quoting but ends its
 * line with a bare LF and has no part in the file's path.
 */
#include "widgets/csvtableexport.h"

#include <QDateTime>
#include <QDebug>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextCodec>

#include "platform/wholefile.h"
#include "widgets/filedialogs.h"

namespace {

// A field that holds a comma, a quotation mark or a line break is quoted as
// CSV readers expect (RFC 4180), so it stays one field of one line; every
// other field is written as it is.
QString csvField(const QString &cell)
{
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!cell.contains(special))
        return cell;
    // Inner quotation marks are doubled before the outer pair is added: a"b becomes "a""b". The
    // copy is needed because replace() changes the string in place and `cell` is const.
    return QLatin1Char('"') + QString(cell).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString csvLine(const QStringList &cells, const char *lineEnd)
{
    // The cells a and b give "a,b," plus the line end; an empty list gives the line end alone.
    QString text;
    for (const QString &cell : cells)
        text += csvField(cell) + ",";
    return text + lineEnd;
}

} // namespace

QString CsvTableExport::rowText(const QStringList &cells)
{
    return csvLine(cells, "\n");
}

QStringList CsvTableExport::tableRow(const QTableWidget *table, int row)
{
    QStringList cells;
    for (int col = 0; col < table->columnCount(); ++col) {
        const QTableWidgetItem *item = table->item(row, col);
        cells << (item ? item->text() : QString());
    }
    return cells;
}

QList<QStringList> CsvTableExport::tableRows(const QTableWidget *table, int rowCount)
{
    QList<QStringList> rows;
    // A `rowCount` beyond the table stops at its last row; zero or less gives an empty list.
    for (int row = 0; row < rowCount && row < table->rowCount(); ++row)
        rows << tableRow(table, row);
    return rows;
}

QByteArray CsvTableExport::format(const QStringList &header, const QList<QStringList> &rows, QTextCodec *codec)
{
    QString text = csvLine(header, "\r\n");
    for (const QStringList &row : rows)
        text += csvLine(row, "\r\n");
    return codec->fromUnicode(text);
}

bool CsvTableExport::write(const QString &path, const QStringList &header, const QList<QStringList> &rows,
                           QString *error)
{
    return WholeFile::save(path, format(header, rows, QTextCodec::codecForLocale()), error);
}

CsvTableExport::Result CsvTableExport::exportTable(QWidget *parent, const QString &prefix, const QStringList &header,
                                                   const QList<QStringList> &rows)
{
    const QString proposed = prefix.arg(QDateTime::currentDateTime().toString("yyyyMMddhhmmss"));
    const QString path = FileDialogs::getSaveFileName(nullptr, QStringLiteral("Save File"), proposed,
                                                      QStringLiteral("*.csv"));
    // An empty path is the only sign of a cancelled dialog, so it is checked before anything is
    // written.
    if (path.isEmpty())
        return Result::Cancelled;
    QString error;
    if (write(path, header, rows, &error))
        return Result::Written;
    qWarning().noquote() << "table export failed:" << path << error;
    QMessageBox::critical(parent, tr("提示"), tr("导出文件失败") + "\n" + path + "\n" + error);
    return Result::Failed;
}
