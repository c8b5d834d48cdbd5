/*
 * Checks the exported text of curves byte for byte, then what saving does to the folder, to an
 * earlier file and on a disk with too little room. The format rows hand a codec in directly, while
 * write takes none and follows the process-wide locale codec. Each writing test sets up its own
 * scratch folder or FullDisk, so none relies on files left by another. The failure tests compare
 * the result code, the detail text and the files that remain.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include "monitor/chartdatafile.h"
#include "tests/support/fulldisk.h"

using Series = ChartDataFile::Series;
// addColumn and QFETCH work only with types the meta-type system knows, so the list of series is
// declared to it here.
Q_DECLARE_METATYPE(QVector<ChartDataFile::Series>)

namespace {

// The marker text keeps a file that cannot be opened apart from an empty one; without it, a test
// that expects no bytes would also pass when no file was written.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

const QVector<Series> kTwoSeries = {
    {QStringLiteral("总电压"), {{0, 53.12}, {1, 53.1}}},
    {QStringLiteral("总电流"), {{0, -20}, {1, -19.5}}},
};

} // namespace

class TestChartDataFile : public QObject
{
    Q_OBJECT
private slots:
    void formatBytes_data();
    void formatBytes();
    void writeCreatesFolderAndFile();
    void writeReplacesEarlierFile();
    void failuresLeaveEarlierFileWhole_data();
    void failuresLeaveEarlierFileWhole();
    void fullDiskKeepsTheEarlierFile();
};

void TestChartDataFile::formatBytes_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QVector<Series> >("series");
    QTest::addColumn<QByteArray>("hex");

    QTest::newRow("no series: empty file") << QByteArray("GBK") << QVector<Series>() << QByteArray();
    // Each series gives a name line and a line of points, both ended by CR LF. Every point is
    // followed by a space, the last one too, and y is padded to two decimals, so 53.1 becomes
    // 53.10.
    QTest::newRow("two series in GBK")
        << QByteArray("GBK") << kTwoSeries
        << QByteArray("d7dcb5e7d1b9 0d0a" "302c35332e3132 20 312c35332e3130 20 0d0a"
                      "d7dcb5e7c1f7 0d0a" "302c2d32302e3030 20 312c2d31392e3530 20 0d0a");
    QTest::newRow("same in UTF-8, no byte-order mark")
        << QByteArray("UTF-8") << QVector<Series>{kTwoSeries.first()}
        << QByteArray("e680bbe794b5e58e8b 0d0a" "302c35332e3132 20 312c35332e3130 20 0d0a");
    // A series without name or points still gives its two line ends, whereas an empty list of
    // series gives no bytes at all.
    QTest::newRow("unnamed series with no points")
        << QByteArray("GBK") << QVector<Series>{{QString(), {}}} << QByteArray("0d0a 0d0a");
    // x: six significant digits; whole seconds keep all digits. y: two decimals.
    QTest::newRow("number forms")
        << QByteArray("GBK")
        << QVector<Series>{{"a", {{0.5, 3.14159}, {0.1234567, -0.004}, {86399, 3300},
                                  {1234567, 1e6}, {2.5e-7, 0.005}}}}
        << QByteArray("61 0d0a"
                      "302e352c332e3134 20"               // 0.5,3.14
                      "302e3132333435372c2d302e3030 20"   // 0.123457,-0.00
                      "38363339392c333330302e3030 20"     // 86399,3300.00
                      "313233343536372c313030303030302e3030 20" // 1234567,1000000.00
                      "322e35652d30372c302e3031 20"       // 2.5e-07,0.01
                      "0d0a");
}

void TestChartDataFile::formatBytes()
{
    QFETCH(QByteArray, codec);
    QFETCH(QVector<Series>, series);
    QFETCH(QByteArray, hex);
    const QByteArray bytes = ChartDataFile::format(series, QTextCodec::codecForName(codec));
    // fromHex skips the spaces that group the expected digits, and turning both sides back into
    // hex makes a mismatch readable in the test log.
    QCOMPARE(bytes.toHex(), QByteArray::fromHex(hex).toHex());
}

void TestChartDataFile::writeCreatesFolderAndFile()
{
    QTemporaryDir dir;
    QTextCodec *previous = QTextCodec::codecForLocale();
    // The locale codec is shared by the whole process. It is put back before the first QCOMPARE,
    // because a failing check returns at once and would leave GBK set for the tests that follow.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GBK"));
    const QString path = dir.path() + "/new/deeper/curve.txt";
    QString detail;
    const ChartDataFile::Result result = ChartDataFile::write(path, kTwoSeries, &detail);
    QTextCodec::setCodecForLocale(previous);

    QCOMPARE(int(result), int(ChartDataFile::Result::Written));
    // The system code page, whatever the locale of the test machine.
    QCOMPARE(readFile(path), ChartDataFile::format(kTwoSeries, QTextCodec::codecForName("GBK")));
    // Fixed bytes guard against write and format being wrong in the same way, which the comparison
    // above could not show.
    QVERIFY(readFile(path).startsWith("\xd7\xdc\xb5\xe7\xd1\xb9\r\n"));
}

void TestChartDataFile::writeReplacesEarlierFile()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/curve.txt";
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The earlier file is longer than the new content, which is empty, so any byte left over from
    // it would show. An empty list of series still counts as Written.
    old.write(QByteArray(4000, 'x'));
    old.close();
    QString detail;
    QCOMPARE(int(ChartDataFile::write(path, {}, &detail)), int(ChartDataFile::Result::Written));
    QCOMPARE(readFile(path), QByteArray());
}

void TestChartDataFile::failuresLeaveEarlierFileWhole_data()
{
    QTest::addColumn<QString>("target");  // below the scratch folder
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("detail");  // what the detail names, below the scratch folder

    // "plain" is an existing file, "folder" an existing folder.
    QTest::newRow("folder cannot be made") << "plain/curve.txt"
                                           << int(ChartDataFile::Result::FolderFailed) << "plain";
    // An empty detail means that the wording is not compared; the test then only requires that
    // some detail was given.
    QTest::newRow("name is a folder") << "folder" << int(ChartDataFile::Result::WriteFailed) << "";
}

void TestChartDataFile::failuresLeaveEarlierFileWhole()
{
    QFETCH(QString, target);
    QFETCH(int, result);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    QFile plain(dir.path() + "/plain");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("kept");
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir("folder"));

    QString got;
    QCOMPARE(int(ChartDataFile::write(dir.path() + "/" + target, kTwoSeries, &got)), result);
    QVERIFY(!got.isEmpty());
    if (!detail.isEmpty())
        QCOMPARE(got, dir.path() + "/" + detail);
    QCOMPARE(readFile(dir.path() + "/plain"), QByteArray("kept"));
    // A failed write to the name of a folder must leave that folder in place with nothing put
    // inside it.
    QCOMPARE(QDir(dir.path() + "/folder").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void TestChartDataFile::fullDiskKeepsTheEarlierFile()
{
    FullDisk disk;
    QVERIFY(disk.isValid());
    // The earlier file has to be planted before the disk is filled, while there is still room for
    // it.
    QVERIFY(disk.plant("curve.txt", "kept"));
    QVERIFY(disk.fill(4096));
    // At 8 to 11 bytes a point, such as "0,53.12 " and "1999,53.12 ", the 2000 points need about
    // 20 KB, far more than the 4096 passed to fill.
    Series day{QStringLiteral("总电压"), {}};
    for (int second = 0; second < 2000; ++second)
        day.points << QPointF(second, 53.12);
    QString detail;
    QCOMPARE(int(ChartDataFile::write(disk.filePath("curve.txt"), {day}, &detail)),
             int(ChartDataFile::Result::WriteFailed));
    QVERIFY(!detail.isEmpty());
    QCOMPARE(disk.bytesOf("curve.txt"), QByteArray("kept"));
    // The listing also proves that the failed write left no partial or temporary file beside the
    // earlier one.
    QCOMPARE(disk.files(), QStringList{"curve.txt"});
}

QTEST_GUILESS_MAIN(TestChartDataFile)
#include "tst_chartdatafile.moc"
