// The three forms of the parallel pages are written by scripts from their
// tables: the committed forms are what the scripts write now.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs each generator script with python3, lets it write into a temporary directory and compares
// the result byte for byte with the committed form. The _data slot supplies script and form names,
// and QtTest runs the test slot once for each row.
class TestParallelForms : public QObject
{
    Q_OBJECT
private slots:
    void generatorsReproduceTheForms_data();
    void generatorsReproduceTheForms();
};

void TestParallelForms::generatorsReproduceTheForms_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("form");
    QTest::newRow("parallel test page") << "gen_window_polltest.py" << "window_polltest.ui";
    QTest::newRow("poll selection") << "gen_window_poll.py" << "window_poll.ui";
    QTest::newRow("parallel monitor page") << "gen_window_pollmonitor.py" << "window_pollmonitor.ui";
}

void TestParallelForms::generatorsReproduceTheForms()
{
    QFETCH(QString, script);
    QFETCH(QString, form);
    const QString source = qEnvironmentVariable("BMS_SOURCE_DIR");
    // Without the variable the scripts can't be found, so the row is skipped, not failed.
    if (source.isEmpty())
        QSKIP("BMS_SOURCE_DIR names no source tree");
    QTemporaryDir dir;
    const QString out = dir.filePath(form);
    QProcess python;
    python.start("python3", {source + "/tools/forms/" + script, out});
    // False if python3 can't be started or needs more than 30 seconds. The exit code means
    // something only after this wait.
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);

    QFile written(out);
    QFile committed(source + "/forms/" + form);
    // Opened without the Text flag, so a difference in line endings alone also fails the
    // comparison.
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(committed.open(QIODevice::ReadOnly));
    QVERIFY2(written.readAll() == committed.readAll(), qPrintable(form + " differs from what " + script + " writes"));
}

QTEST_GUILESS_MAIN(TestParallelForms)
#include "tst_parallel_forms.moc"
