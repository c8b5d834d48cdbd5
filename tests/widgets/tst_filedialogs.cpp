// The save question gives a name without a suffix the suffix of its filter.
#include <QtTest>

#include "widgets/filedialogs.h"

class TestFileDialogs : public QObject
{
    Q_OBJECT
private slots:
    void suffixFromTheFilter_data();
    void suffixFromTheFilter();
};

void TestFileDialogs::suffixFromTheFilter_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::newRow("proposed name taken as is") << "/tmp/实时数据-20261214073014" << "*.csv"
                                               << "/tmp/实时数据-20261214073014.csv";
    QTest::newRow("curve file") << "/tmp/动态曲线数据-20261214073014" << "*.txt"
                                << "/tmp/动态曲线数据-20261214073014.txt";
    QTest::newRow("suffix typed") << "/tmp/day.csv" << "*.csv" << "/tmp/day.csv";
    QTest::newRow("another suffix typed") << "/tmp/day.txt" << "*.csv" << "/tmp/day.txt";
    // The only dot is in the folder "v1.2", so the file name still counts as having no suffix.
    QTest::newRow("dot in a folder name") << "/tmp/v1.2/day" << "*.csv" << "/tmp/v1.2/day.csv";
    // The suffix comes from the pattern inside the parentheses, not from the words before it.
    QTest::newRow("described filter") << "/tmp/set" << "Parameter file (*.cfig)" << "/tmp/set.cfig";
    QTest::newRow("no pattern in the filter") << "/tmp/day" << "" << "/tmp/day";
    // A cancelled question must stay empty, since ".csv" would pass for a chosen name.
    QTest::newRow("cancelled") << "" << "*.csv" << "";
}

void TestFileDialogs::suffixFromTheFilter()
{
    QFETCH(QString, answer);
    QFETCH(QString, filter);
    QFETCH(QString, name);
    // This function answers in place of the dialog and ignores its arguments, so "proposed" cannot
    // reach the result.
    FileDialogs::setSaveFileName([answer](QWidget *, const QString &, const QString &, const QString &) {
        return answer;
    });
    QCOMPARE(FileDialogs::getSaveFileName(nullptr, "Save File", "proposed", filter), name);
    // The function is set through a static call and outlives the row, so it is taken out again
    // here.
    FileDialogs::setSaveFileName(nullptr);
}

// Without a GUI application no widget may be created, which is why the parent above is null.
QTEST_GUILESS_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
