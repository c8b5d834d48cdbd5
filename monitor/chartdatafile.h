#ifndef CHARTDATAFILE_H
#define CHARTDATAFILE_H

#include <QPointF>
#include <QString>
#include <QVector>

class QTextCodec;

// The curve data file: per series its name on one line, then all its points
// on the next as "x,y " pairs; CR LF line ends, system 8-bit code page, no BOM.
class ChartDataFile
{
public:
    struct Series {
        QString name;
        QVector<QPointF> points;
    };

    enum class Result { Written, FolderFailed, WriteFailed };

    static QByteArray format(const QVector<Series> &series, QTextCodec *codec);

    // Writes the whole file at once (an earlier file of that name stays whole
    // when writing fails) after creating its folder when missing. On failure
    // *detail names the folder or the file error.
    static Result write(const QString &path, const QVector<Series> &series, QString *detail);
};

#endif
