// The one CSV form of every on-screen table: bytes, the file question, and what
// the user is told when the file cannot be written.
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include "tests/support/fulldisk.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/nonregularfiles.h"
#include "widgets/csvtableexport.h"
#include "widgets/filedialogs.h"

namespace {

// An unopenable file reads as empty bytes, so a missing file and an empty one look alike here. The
// tests that use it compare with non-empty contents, which neither would match.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY returns from this helper alone: the failure is recorded, but the calling test
// runs on. The bytes are flushed when f goes out of scope, before the caller goes on to export.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Expected text goes through the same locale codec as the export, so the comparisons hold whatever
// the encoding of the machine running them.
QByteArray local(const QString &text)
{
    return QTextCodec::codecForLocale()->fromUnicode(text);
}

// Answers the save question with `path` and keeps what was asked.
struct SaveAnswer {
    explicit SaveAnswer(const QString &path)
    {
        // The lambda writes into this object, so the SaveAnswer must outlive the export call. The
        // destructor takes the lambda out again before the object is gone.
        FileDialogs::setSaveFileName([this, path](QWidget *parent, const QString &c, const QString &d,
                                                  const QString &f) {
            asked = true;
            hadParent = parent != nullptr;
            caption = c, dir = d, filter = f;
            return path;
        });
    }
    ~SaveAnswer() { FileDialogs::setSaveFileName(nullptr); }
    bool asked = false;
    bool hadParent = false;
    QString caption, dir, filter;
};

using Rows = QList<QStringList>;

} // namespace

class TestCsvTableExport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around every test function and every data row, so each row
    // starts with an empty folder of its own.
    void init();
    void cleanup();

    void format_data();
    void format();
    void tableRowsTakeEveryCell();
    void exportAsksAndWrites();
    void exportReplacesWholeFile();
    void cancelledWritesNothing();
    void failureIsTold_data();
    void failureIsTold();
    void fullDiskKeepsTheEarlierFile();

private:
    QTemporaryDir *m_dir = nullptr;
};

void TestCsvTableExport::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TestCsvTableExport::cleanup()
{
    // Deleting the QTemporaryDir also removes the folder and what the test left in it.
    delete m_dir;
    m_dir = nullptr;
}

void TestCsvTableExport::format_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("text");

    // Every cell is followed by a comma, the last one too, so two header cells give two commas
    // before the line end.
    QTest::newRow("empty table: header only") << QStringList{"序号", "时间"} << Rows() << "序号,时间,\r\n";
    QTest::newRow("rows top to bottom") << QStringList{"a", "b"} << Rows{{"1", "x"}, {"2", "y"}}
                                        << "a,b,\r\n1,x,\r\n2,y,\r\n";
    QTest::newRow("empty cells keep their commas") << QStringList{"a", "b", "c"} << Rows{{"", "", "3"}}
                                                   << "a,b,c,\r\n,,3,\r\n";
    // A cell that would split its line or field is quoted (RFC 4180); no other is.
    QTest::newRow("comma quoted") << QStringList{"a", "b"} << Rows{{"AB,C", "x"}} << "a,b,\r\n\"AB,C\",x,\r\n";
    // The break inside the cell is a bare "\n", so format() can still split the text at "\r\n"
    // without cutting this row in two.
    QTest::newRow("line break quoted") << QStringList{"a"} << Rows{{"AB\nC"}} << "a,\r\n\"AB\nC\",\r\n";
    QTest::newRow("quotation marks doubled") << QStringList{"a"} << Rows{{"x,y \"z\""}}
                                             << "a,\r\n\"x,y \"\"z\"\"\",\r\n";
    // A tab splits neither line nor field, so the cell stays unquoted.
    QTest::newRow("tab inside a cell") << QStringList{"t"} << Rows{{"2024/05/01 08:30:05\t"}}
                                       << "t,\r\n2024/05/01 08:30:05\t,\r\n";
}

void TestCsvTableExport::format()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QString, text);
    // In the comparison after this one, part 1 of the split is the first row, part 0 being the
    // header: "a,b,\r\n1,x,\r\n2,y,\r\n" gives "1,x,".
    QCOMPARE(CsvTableExport::format(header, rows, QTextCodec::codecForLocale()), local(text));
    // The row text the pages hand around has the same cells, with "\n".
    if (!rows.isEmpty())
        QCOMPARE(CsvTableExport::rowText(rows.first()), text.split("\r\n").at(1) + "\n");
}

void TestCsvTableExport::tableRowsTakeEveryCell()
{
    QTableWidget table(3, 3);
    // Only four of the nine cells get an item; the others must come back as empty strings, not be
    // skipped, or later columns would shift left.
    table.setItem(0, 0, new QTableWidgetItem("a"));
    table.setItem(0, 2, new QTableWidgetItem("c"));
    table.setItem(1, 1, new QTableWidgetItem("e"));
    table.setItem(2, 0, new QTableWidgetItem("g"));
    // The second argument caps the rows: with 2, the row holding "g" is left out. A cap of 9 on
    // three rows simply gives all three.
    QCOMPARE(CsvTableExport::tableRows(&table, 2), (Rows{{"a", "", "c"}, {"", "e", ""}}));
    QCOMPARE(CsvTableExport::tableRows(&table, 9).size(), 3);
}

void TestCsvTableExport::exportAsksAndWrites()
{
    const QString path = m_dir->path() + "/history.csv";
    SaveAnswer answer(path);
    MessageBoxAnswerer boxes;
    const QDateTime before = QDateTime::currentDateTime();
    const auto result = CsvTableExport::exportTable(nullptr, "历史记录-%1", {"序号", "BMS地址"}, Rows{{"1", "2"}});
    QCOMPARE(int(result), int(CsvTableExport::Result::Written));

    QVERIFY(answer.asked);
    // hadParent also starts out false, so this says something only because asked was verified
    // first.
    QVERIFY(!answer.hadParent);
    QCOMPARE(answer.caption, QString("Save File"));
    QCOMPARE(answer.filter, QString("*.csv"));
    QVERIFY2(answer.dir.contains(QRegularExpression("^历史记录-\\d{14}$")), qPrintable(answer.dir));
    // The prefix "历史记录-" is five characters long, so the 14 digits of the time start at index 5.
    const QDateTime proposed = QDateTime::fromString(answer.dir.mid(5), "yyyyMMddhhmmss");
    // The name holds whole seconds and can therefore read slightly earlier than the time taken
    // before the call, hence the absolute difference.
    QVERIFY(qAbs(proposed.secsTo(before)) <= 2);

    QCOMPARE(readFile(path), local("序号,BMS地址,\r\n1,2,\r\n"));
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestCsvTableExport::exportReplacesWholeFile()
{
    const QString path = m_dir->path() + "/table.csv";
    // The old contents are far longer than the four bytes exported, so any tail left from them
    // would show in the comparison.
    writeFile(path, QByteArray(4096, 'x'));
    SaveAnswer answer(path);
    QCOMPARE(int(CsvTableExport::exportTable(nullptr, "t-%1", {"h"}, Rows())),
             int(CsvTableExport::Result::Written));
    QCOMPARE(readFile(path), QByteArray("h,\r\n"));
}

void TestCsvTableExport::cancelledWritesNothing()
{
    const QString path = m_dir->path() + "/table.csv";
    writeFile(path, "old\r\n");
    // Braces are needed: with parentheses this line would declare a function instead of an object.
    // The null path stands for a question the user cancelled.
    SaveAnswer answer{QString()};
    MessageBoxAnswerer boxes;
    QCOMPARE(int(CsvTableExport::exportTable(nullptr, "t-%1", {"h"}, Rows{{"1"}})),
             int(CsvTableExport::Result::Cancelled));
    QCOMPARE(readFile(path), QByteArray("old\r\n"));
    // The folder listing shows that cancelling created no other file beside the old one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"table.csv"});
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestCsvTableExport::failureIsTold_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("a device") << "device";
}

// A path that names no regular file is not written, and stays what it is: a
// device node or a pipe is never replaced by a file.
void TestCsvTableExport::failureIsTold()
{
    QFETCH(QString, kind);
    // The name is an ordinary one for all three kinds, so only what stands at the path can make
    // the export fail.
    const QString path = m_dir->path() + "/special.csv";
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    if (kind == "pipe")
        QVERIFY(NonRegularFiles::makePipe(path));
    // Where a device node cannot be made, only this data row is skipped; the folder and pipe rows
    // still count.
    if (kind == "device" && !NonRegularFiles::makeDevice(path))
        QSKIP("device nodes cannot be made here");
    SaveAnswer answer(path);
    MessageBoxAnswerer boxes;
    QCOMPARE(int(CsvTableExport::exportTable(nullptr, "t-%1", {"h"}, Rows{{"1"}})),
             int(CsvTableExport::Result::Failed));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QString("提示"));
    QCOMPARE(boxes.boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.boxes.first().text, "导出文件失败\n" + path + "\n不是普通文件");
    // The kind strings of the data rows double as the expected results of kindOf(), so both must
    // use the same words.
    QCOMPARE(NonRegularFiles::kindOf(path), kind);
}

// The table does not fit: the export fails as a whole and says why.
void TestCsvTableExport::fullDiskKeepsTheEarlierFile()
{
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(disk.plant("t.csv", "earlier,\r\n"));
    QVERIFY(disk.fill(4096));
    Rows rows;
    // With the header these rows come to 11,894 bytes: 2,890 digits, nine more bytes per row and
    // four for "h,\r\n". That is well over the 4096 passed to fill().
    for (int i = 0; i < 1000; ++i)
        rows << QStringList{QString::number(i), "3.300"};
    SaveAnswer answer(disk.filePath("t.csv"));
    MessageBoxAnswerer boxes;
    QCOMPARE(int(CsvTableExport::exportTable(nullptr, "t-%1", {"h"}, rows)), int(CsvTableExport::Result::Failed));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().icon, QMessageBox::Critical);
    const QStringList lines = boxes.boxes.first().text.split('\n');
    // Checked before the lines are indexed, since a shorter message would put lines[2] out of
    // range.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QString("导出文件失败"));
    QCOMPARE(lines[1], disk.filePath("t.csv"));
    // The expected reason depends on how FullDisk set up its limit: lack of space when a disk is
    // mounted, a file too large otherwise.
    QCOMPARE(lines[2], QString(disk.isMounted() ? "磁盘空间不足" : "文件过大"));
    QCOMPARE(disk.bytesOf("t.csv"), QByteArray("earlier,\r\n"));
    // The earlier file must also be the only one listed, so a partly written one left beside it
    // would fail here.
    QCOMPARE(disk.files(), QStringList{"t.csv"});
}

// With Qt Widgets in use this main creates a QApplication, which the QTableWidget and message
// boxes above need.
QTEST_MAIN(TestCsvTableExport)
#include "tst_csvtableexport.moc"
