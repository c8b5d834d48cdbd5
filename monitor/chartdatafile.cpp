/*
 * Makes sure the target folder exists, then formats all series into one text, encodes it and hands
 * it to WholeFile in a single call. A folder that cannot be made ends the write before anything is
 * formatted.
 */
#include "monitor/chartdatafile.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>
#include <cmath>

#include "platform/wholefile.h"

namespace {

const char *const kLineEnd = "\r\n";

// Six significant digits, except that whole seconds keep all their digits:
// from 1,000,000 s on, six digits would give neighbouring points the same time.
QString xText(double x)
{
    // 1234567 is written in full here, while 1234567.5 falls through and becomes 1.23457e+06. The
    // bound keeps whole numbers within what a double holds exactly.
    if (std::floor(x) == x && std::fabs(x) < 1e15)
        return QString::number(x, 'f', 0);
    return QString::number(x, 'g', 6);
}

} // namespace

QByteArray ChartDataFile::format(const QVector<Series> &series, QTextCodec *codec)
{
    QString text;
    for (const Series &s : series) {
        text += s.name;
        text += kLineEnd;
        for (const QPointF &p : s.points) {
            text += xText(p.x());
            text += ',';
            text += QString::number(p.y(), 'f', 2);
            text += ' ';
        }
        text += kLineEnd;
    }
    return codec->fromUnicode(text);
}

ChartDataFile::Result ChartDataFile::write(const QString &path, const QVector<Series> &series,
                                           QString *detail)
{
    // A bare file name resolves to the current directory.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        *detail = folder;
        return Result::FolderFailed;
    }
    if (!WholeFile::save(path, format(series, QTextCodec::codecForLocale()), detail))
        return Result::WriteFailed;
    return Result::Written;
}
