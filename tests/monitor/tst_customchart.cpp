/*
 * Drives the curve window through its public calls and its named child widgets, then checks the
 * chart, the settings window and the saved text. Most tests build a VolCurWindow, hand it point
 * lists with loadData and read back axis ranges, series and label formats. The window takes data
 * at once but draws only after its start button has been clicked, so a test that expects curves
 * needs that click first. SaveAnswer stands in for the save dialog while it lives, and
 * MessageBoxAnswerer collects the messages a save shows. The locale codec is shared by the whole
 * run: it is set before the first test and put back after the last.
 */
#include <QApplication>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QValueAxis>
#include <QScreen>
#include <QtTest>

#include "monitor/chartsettings.h"
#include "monitor/curvebuffers.h"
#include "monitor/customChart.h"
#include "tests/support/messageboxanswerer.h"
#include "widgets/filedialogs.h"
#include "widgets/windowfitter.h"

QT_CHARTS_USE_NAMESPACE

using Curves = QVector<QVector<QPointF> >;

namespace {

// One point a second with the given values.
QVector<QPointF> curve(const QVector<double> &ys)
{
    QVector<QPointF> points;
    // x is the index, so the last x is one less than the number of points: curve({52, 53, 54})
    // ends at 2 s, not 3 s.
    for (int i = 0; i < ys.size(); ++i)
        points.append(QPointF(i, ys[i]));
    return points;
}

// Searches the whole child tree by object name. The callers use the result unchecked, so these
// names must change together with the ones the windows give their buttons. btnSet and btnClear are
// looked up in both the curve window and the settings window; the window passed in decides which
// is meant.
QPushButton *button(const QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(name);
}

// Takes the first QChartView found below the window, so it relies on the window holding just one.
QChart *chartOf(const CustomChart &window)
{
    return window.findChild<QChartView *>()->chart();
}

// Keeps the chart's own order, which lets the tests treat index 0 as the first series. A series of
// another type would stay in the list as a null entry and still count in its size.
QList<QLineSeries *> drawnSeries(const CustomChart &window)
{
    QList<QLineSeries *> list;
    for (QAbstractSeries *s : chartOf(window)->series())
        list.append(qobject_cast<QLineSeries *>(s));
    return list;
}

// The settings window is a window of its own, so it is looked for among the top-level widgets.
// Hidden ones are found too, so a result does not mean it is open; null means none exists. With
// two curve windows that both have settings the first match would win, so tests keep one at a
// time.
ChartSettings *settingsWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *s = qobject_cast<ChartSettings *>(w))
            return s;
    }
    return nullptr;
}

// Both ends in one value let a single QCOMPARE check the axis. Pairs are compared exactly, without
// the tolerance QCOMPARE gives two plain doubles, so the expected bounds must be exact numbers.
QPair<double, double> range(const QValueAxis *axis)
{
    return {axis->min(), axis->max()};
}

// The marker text keeps a missing file apart from an empty one, which clearEmptiesEverything
// depends on.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A voltage/current window as the live page sets it up, already running.
struct VolCurWindow {
    CustomChart window;

    VolCurWindow()
    {
        // The names go to the drawn curves in order. The pair 1, 1 gives the second curve its own
        // value axis; the single-axis tests pass -1, -1 instead.
        window.setSeriesNameList({QStringLiteral("总电压"), QStringLiteral("总电流")}, 1, 1);
        // settingsRows expects these two titles again as row labels in the settings window.
        window.getAxisY()->setTitleText(QStringLiteral("电压(V)"));
        window.getAxisY2()->setTitleText(QStringLiteral("电流(A)"));
        button(&window, "btnStart")->click();
    }
};

// Answers the save dialog with a fixed name and remembers what it was asked.
struct SaveAnswer {
    QString caption;
    QString dir;
    QString filter;
    int asked = 0;

    explicit SaveAnswer(const QString &path)
    {
        // The function stores this, so the object must stay where it is until the destructor has
        // run. The path is copied, because callers pass a temporary string that is gone after the
        // constructor.
        FileDialogs::setSaveFileName([this, path](QWidget *, const QString &c, const QString &d,
                                                  const QString &f) {
            caption = c;
            dir = d;
            filter = f;
            ++asked;
            return path;
        });
    }
    // Left in place, the function would write to a destroyed object on the next save. Two
    // SaveAnswers must not overlap, since the first to go removes the hook of the other.
    ~SaveAnswer() { FileDialogs::setSaveFileName(nullptr); }
};

} // namespace

// The short name is needed because the type has a comma in it, which macros such as
// Q_DECLARE_METATYPE and QFETCH would read as two arguments. It stands outside the unnamed
// namespace so that the metatype macro can be used at global scope.
typedef QPair<double, double> Range;
Q_DECLARE_METATYPE(Range)

class TestCustomChart : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these functions by name: this one runs before the tests, and a function ending
    // in _data supplies the rows for the slot without that ending, so such a pair must be renamed
    // together.
    void initTestCase();
    void cleanupTestCase();

    void axisRanges_data();
    void axisRanges();
    void axisWithoutSeriesIsLeftAlone();
    void timeAxisBeforeTimeHasPassed();
    void onlyNonEmptyListsBecomeNamedSeries();
    void startStop();
    void clearEmptiesEverything();
    void saveWritesHeldPoints();
    void saveCancelledOrFailed_data();
    void saveCancelledOrFailed();
    void fullDayRedrawsThinnedAndSavesWhole();
    void zoom_data();
    void zoom();
    void scrollBar();
    void settingsRanges_data();
    void settingsRanges();
    void settingsConfirmationWithdrawnOnReopen();
    void settingsRows();
    void opensWholeOnAScreenSmallerThanItself();
    void settingsOpenOverTheCurvesInsideTheScreen_data();
    void settingsOpenOverTheCurvesInsideTheScreen();
    void helperWindowsDoNotKeepTheProgramAlive_data();
    void helperWindowsDoNotKeepTheProgramAlive();
    void closingHidesAndStopsData();

private:
    // The codec in force before the run, kept for cleanupTestCase; Qt owns the object.
    QTextCodec *localeCodec = nullptr;
};

void TestCustomChart::initTestCase()
{
    // The save writes the system code page; fix it so the bytes are known.
    localeCodec = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GBK"));
}

void TestCustomChart::cleanupTestCase()
{
    QTextCodec::setCodecForLocale(localeCodec);
}

// The expected ranges follow one rule. For a span up to 10 the axis gets 1 more at both ends,
// rounded outwards to whole numbers, and labels with one decimal: 3.2..3.9 gives 2.2..4.9, so
// 2..5. For a larger span it gets half the span at both ends, rounded outwards to tens, from above
// 100 to hundreds, from above 1000 to thousands, and labels without decimals: 150..400 gives
// 25..525, so 0..600. Spans of exactly 10, 100 and 1000 still belong to the smaller step.
void TestCustomChart::axisRanges_data()
{
    QTest::addColumn<QVector<double> >("left");
    QTest::addColumn<QVector<double> >("right");
    QTest::addColumn<Range>("y");
    QTest::addColumn<QString>("yFormat");
    QTest::addColumn<Range>("y2");
    QTest::addColumn<QString>("y2Format");

    const QVector<double> none;
    // What the second axis holds before a curve reaches it; rows without a right-hand curve expect
    // it unchanged.
    const Range untouched(0, 100);
    const QString one = "%.1f", zero = "%.0f";
    QTest::newRow("span 0.7: one unit of room") << QVector<double>{3.2, 3.9, 3.5} << none
                                               << Range(2, 5) << one << untouched << QString();
    QTest::newRow("span 250: hundreds") << QVector<double>{150, 400} << none
                                        << Range(0, 600) << zero << untouched << QString();
    QTest::newRow("span 1300: thousands") << QVector<double>{2900, 4200, 3000} << none
                                          << Range(2000, 5000) << zero << untouched << QString();
    QTest::newRow("span exactly 10") << QVector<double>{20, 30} << none
                                     << Range(19, 31) << one << untouched << QString();
    QTest::newRow("span 10.5: tens") << QVector<double>{20, 30.5} << none
                                     << Range(10, 40) << zero << untouched << QString();
    QTest::newRow("span exactly 100: tens") << QVector<double>{0, 100} << none
                                            << Range(-50, 150) << zero << untouched << QString();
    QTest::newRow("span exactly 1000: hundreds") << QVector<double>{0, 1000} << none
                                                 << Range(-500, 1500) << zero << untouched << QString();
    QTest::newRow("negative values") << QVector<double>{-12.5, -3} << none
                                     << Range(-14, -2) << one << untouched << QString();
    QTest::newRow("constant") << QVector<double>{53.1, 53.1} << none
                              << Range(52, 55) << one << untouched << QString();
    // Each axis is scaled from its own curve: the voltage span of 1.4 gives 51..55, while the
    // current span of 30 adds 15 at both ends, -35..25, and rounds to -40..30.
    QTest::newRow("voltage and current") << QVector<double>{52.5, 53.9} << QVector<double>{-20, 10}
                                         << Range(51, 55) << one << Range(-40, 30) << zero;
    // The search for the lowest value starts at 1000, and 1500 never gets below it. The span is
    // therefore 1000..1600, and half of 600 at both ends gives 700..1900. The next row is the
    // mirror image, with the highest value held at -1000.
    QTest::newRow("second axis reaches down to 1000")
        << QVector<double>{52, 53} << QVector<double>{1500, 1600}
        << Range(51, 54) << one << Range(700, 1900) << zero;
    QTest::newRow("second axis reaches up to -1000")
        << QVector<double>{52, 53} << QVector<double>{-1600, -1500}
        << Range(51, 54) << one << Range(-1900, -700) << zero;
}

void TestCustomChart::axisRanges()
{
    QFETCH(QVector<double>, left);
    QFETCH(QVector<double>, right);
    QFETCH(Range, y);
    QFETCH(QString, yFormat);
    QFETCH(Range, y2);
    QFETCH(QString, y2Format);

    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    // Rows whose second axis stays untouched leave y2Format empty, so the format from before
    // loadData is what they are compared with.
    const QString y2FormatBefore = w.getAxisY2()->labelFormat();
    w.loadData({curve(left), curve(right)}, 0, 1);

    QCOMPARE(range(w.getAxisY()), y);
    QCOMPARE(w.getAxisY()->labelFormat(), yFormat);
    QCOMPARE(range(w.getAxisY2()), y2);
    QCOMPARE(w.getAxisY2()->labelFormat(), y2Format.isEmpty() ? y2FormatBefore : y2Format);
    // The longer curve sets the end of the time axis: three points and an empty list end at 2.
    const double lastX = std::max(left.size(), right.size()) - 1;
    QCOMPARE(range(w.getAxisX()), Range(0, lastX));
    QCOMPARE(w.getAxisX()->labelFormat(), QString("%.0f"));
    QCOMPARE(w.getAxisX()->tickCount(), 11);
    QCOMPARE(w.getAxisY()->tickCount(), 11);
}

// A value axis that has no series would otherwise get the second axis's
// starting bounds 1000 and -1000 as an upside-down range.
void TestCustomChart::axisWithoutSeriesIsLeftAlone()
{
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    // Values that no automatic scaling of this data would give, so any write to the axis shows up
    // below.
    w.getAxisY2()->setRange(-5, 5);
    w.getAxisY2()->setLabelFormat("%.2f");
    // Lists 0 to 1 are asked for. List 1 is empty and list 2 has points but lies past the last
    // index, so neither may become a series or move the second axis.
    w.loadData({curve({50, 51}), {}, curve({1, 2})}, 0, 1);
    QCOMPARE(drawnSeries(w).size(), 1);
    QCOMPARE(range(w.getAxisY2()), Range(-5, 5));
    QCOMPARE(w.getAxisY2()->labelFormat(), QString("%.2f"));

    // A window with one value axis: the same data, nothing on the second.
    CustomChart single;
    single.setSeriesNameList({"a", "b"}, -1, -1);
    button(&single, "btnStart")->click();
    const Range unused = range(single.getAxisY2());
    // Both curves share the one axis: 3200..3310 is a span of 110, so 55 more at both ends gives
    // 3145..3365, rounded outwards to 3100..3400.
    single.loadData({curve({3300, 3310}), curve({3200, 3210})}, 0, 1);
    QCOMPARE(range(single.getAxisY()), Range(3100, 3400));
    QVERIFY(!chartOf(single)->axes().contains(single.getAxisY2()));
    QCOMPARE(range(single.getAxisY2()), unused);
}

// The first point of a fresh curve is at 0 s; an axis 0..0 cannot be drawn.
void TestCustomChart::timeAxisBeforeTimeHasPassed()
{
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    w.loadData({curve({53}), curve({-20})}, 0, 1);
    // A single point at 0 s has no width, so the time axis shows 0..10 until there is more.
    QCOMPARE(range(w.getAxisX()), Range(0, 10));
    QCOMPARE(range(w.getAxisY()), Range(52, 54));
    // From the second point on the axis follows the data, even when that makes it shorter than the
    // 10 s shown before.
    w.loadData({curve({53, 53.1}), curve({-20, -20})}, 0, 1);
    QCOMPARE(range(w.getAxisX()), Range(0, 1));
}

void TestCustomChart::onlyNonEmptyListsBecomeNamedSeries()
{
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    const Curves six = {curve({1}), {}, curve({3, 3}), curve({4, 4}), curve({5, 5}), {}};
    // Covers lists 1, 2 and 3, of which list 1 is empty. Names are dealt out to the lists that
    // have points, not by list index, so the first name lands on six[2].
    w.loadData(six, 1, 3);
    const QList<QLineSeries *> series = drawnSeries(w);
    QCOMPARE(series.size(), 2);
    QCOMPARE(series[0]->name(), QStringLiteral("总电压"));
    QCOMPARE(series[0]->pointsVector(), six[2]);
    QCOMPARE(series[1]->name(), QStringLiteral("总电流"));
    QCOMPARE(series[1]->pointsVector(), six[3]);
    // First series on the first value axis, the second on the second.
    QVERIFY(series[0]->attachedAxes().contains(w.getAxisY()));
    QVERIFY(series[1]->attachedAxes().contains(w.getAxisY2()));

    // More lists than names: the extra series has no name.
    CustomChart plain;
    plain.setSeriesNameList({"only"}, -1, -1);
    button(&plain, "btnStart")->click();
    // Lists 2, 3 and 4 all have points, so three series meet a single name.
    plain.loadData(six, 2, 4);
    QCOMPARE(drawnSeries(plain).size(), 3);
    QCOMPARE(drawnSeries(plain)[0]->name(), QString("only"));
    QCOMPARE(drawnSeries(plain)[2]->name(), QString());
}

// The button text names what the next click will do, so it reads as start while the window is
// stopped. Stopping freezes the chart but not the data behind it.
void TestCustomChart::startStop()
{
    CustomChart w;
    w.setSeriesNameList({"a"}, -1, -1);
    QPushButton *start = button(&w, "btnStart");
    QCOMPARE(start->text(), QStringLiteral("开始"));

    // Stopped at first: data is taken but not drawn.
    w.loadData({curve({10, 20, 30})}, 0, 0);
    QVERIFY(drawnSeries(w).isEmpty());
    QCOMPARE(range(w.getAxisY()), Range(0, 100));

    start->click();
    QCOMPARE(start->text(), QStringLiteral("停止"));
    // Setting the texts again while running must keep the text for the running state and not bring
    // back the initial one.
    w.refLanguage();
    QCOMPARE(start->text(), QStringLiteral("停止"));
    QVERIFY(drawnSeries(w).isEmpty());  // drawn with the next data
    w.loadData({curve({10, 20, 30})}, 0, 0);
    QCOMPARE(drawnSeries(w).size(), 1);
    QCOMPARE(drawnSeries(w)[0]->points().size(), 3);
    // The span of 20 adds 10 at both ends: 10..30 becomes 0..40.
    QCOMPARE(range(w.getAxisY()), Range(0, 40));

    start->click();
    QCOMPARE(start->text(), QStringLiteral("开始"));
    // Five points arrive while stopped; the chart must stay at the three drawn earlier, with both
    // axes as they were.
    w.loadData({curve({10, 20, 30, 40, 50})}, 0, 0);
    QCOMPARE(drawnSeries(w)[0]->points().size(), 3);
    QCOMPARE(range(w.getAxisY()), Range(0, 40));
    QCOMPARE(range(w.getAxisX()), Range(0, 2));

    // The save holds what arrived while stopped.
    QTemporaryDir dir;
    SaveAnswer answer(dir.path() + "/c.txt");
    QVERIFY(w.OutputFlie());
    // Each curve takes two lines: its name, then x,y pairs with y to two decimals and a space
    // after each pair, the last one included. All five points are there although three are drawn,
    // so the save reads the held data and not the series.
    QCOMPARE(readFile(dir.path() + "/c.txt"),
             QByteArray("a\r\n0,10.00 1,20.00 2,30.00 3,40.00 4,50.00 \r\n"));
}

void TestCustomChart::clearEmptiesEverything()
{
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    w.loadData({curve({52, 53, 54}), curve({-5, 5, 0})}, 0, 1);
    const Range y = range(w.getAxisY());
    const Range y2 = range(w.getAxisY2());
    // Used as a signal whatever its name says, since a spy can count only signals.
    QSignalSpy restart(&w, &CustomChart::slot_restart);

    button(&w, "btnClear")->click();
    QCOMPARE(restart.count(), 1);
    QVERIFY(drawnSeries(w).isEmpty());
    // Clear puts the time axis back to its starting range, while the value axes keep the bounds of
    // the removed curves until new data scales them.
    QCOMPARE(range(w.getAxisX()), Range(0, 10));
    QCOMPARE(range(w.getAxisY()), y);
    QCOMPARE(range(w.getAxisY2()), y2);

    QTemporaryDir dir;
    SaveAnswer answer(dir.path() + "/after-clear.txt");
    QVERIFY(w.OutputFlie());
    // With nothing held the save still succeeds and makes a file, but without even the curve names
    // in it.
    QCOMPARE(readFile(dir.path() + "/after-clear.txt"), QByteArray());

    // Curves start again from what comes next.
    w.loadData({curve({52}), curve({1})}, 0, 1);
    QCOMPARE(drawnSeries(w).size(), 2);
    QCOMPARE(drawnSeries(w)[0]->pointsVector(), curve({52}));
}

void TestCustomChart::saveWritesHeldPoints()
{
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    w.loadData({curve({53.12, 53.1}), curve({-20, -19.5})}, 0, 1);
    QTemporaryDir dir;
    // The folder does not exist yet, so the save has to make it before it can write the file.
    SaveAnswer answer(dir.path() + "/new folder/curves.txt");
    MessageBoxAnswerer answerer;
    QVERIFY(w.OutputFlie());

    QCOMPARE(answer.asked, 1);
    QCOMPARE(answer.caption, QString("Save File"));
    QCOMPARE(answer.filter, QString("*.txt"));
    // The suggested file name travels in the dialog's directory argument. Its digits change from
    // run to run, so only their number is checked.
    QVERIFY2(QRegularExpression("^动态曲线数据-\\d{14}$").match(answer.dir).hasMatch(),
             qPrintable(answer.dir));
    // Both sides go through toHex with the same separator, so a mismatch shows as readable byte
    // pairs instead of raw GBK text. fromHex skips the spaces that group the expected bytes.
    QCOMPARE(readFile(dir.path() + "/new folder/curves.txt").toHex(' '),
             QByteArray::fromHex("d7dcb5e7d1b9 0d0a 302c35332e3132 20 312c35332e3130 20 0d0a"
                                 "d7dcb5e7c1f7 0d0a 302c2d32302e3030 20 312c2d31392e3530 20 0d0a")
                 .toHex(' '));
    // A save that works shows no message.
    QVERIFY(answerer.boxes.isEmpty());
}

void TestCustomChart::saveCancelledOrFailed_data()
{
    QTest::addColumn<QString>("answer");   // below the scratch folder; empty: cancelled
    QTest::addColumn<QString>("message");  // start of the message shown; empty: none

    // "plain" is an existing file, "folder.txt" an existing folder.
    QTest::newRow("cancelled") << QString() << QString();
    // "plain" is a file, so no folder of that name can be made, and the save must stop there with
    // the folder message.
    QTest::newRow("folder cannot be made") << "plain/c.txt" << QStringLiteral("无法创建文件夹：");
    // The folder already exists here, but the chosen name is itself a folder, so it is the opening
    // of the file that fails.
    QTest::newRow("file cannot be written") << "folder.txt" << QStringLiteral("导出文件失败");
}

void TestCustomChart::saveCancelledOrFailed()
{
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile plain(dir.path() + "/plain");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir("folder.txt"));

    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    w.loadData({curve({53}), curve({1})}, 0, 1);
    // An empty name is what a cancelled dialog returns; it must end the save without a message.
    SaveAnswer save(answer.isEmpty() ? QString() : dir.path() + "/" + answer);
    MessageBoxAnswerer answerer;
    QVERIFY(!w.OutputFlie());

    if (message.isEmpty()) {
        QVERIFY(answerer.boxes.isEmpty());
    } else {
        QCOMPARE(answerer.boxes.size(), 1);
        QVERIFY2(answerer.boxes.first().text.startsWith(message), qPrintable(answerer.boxes.first().text));
    }
    // No outcome may leave anything new behind: the scratch folder holds just the two entries made
    // above, in name order, and the folder among them is still empty.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList({"folder.txt", "plain"}));
    QVERIFY(QDir(dir.path() + "/folder.txt").isEmpty());
}

// A day of points: the series are reused, drawn thinned, and saved whole.
void TestCustomChart::fullDayRedrawsThinnedAndSavesWhole()
{
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    CurveBuffers buffers;
    // Fills the buffers to their limit with values inside 53..53.96 and -20..24, so the spike
    // appended next stands clear of them on both curves.
    for (int i = 0; i < CurveBuffers::kMaxPoints; ++i)
        buffers.append(i, {53 + (i % 97) * 0.01, -20 + (i % 89) * 0.5, 0, 0, 0, 0});
    // The buffers are full, so this point pushes out the one at x = 0, and the later append pushes
    // out x = 1. That is why the saved lines start at x = 2.
    buffers.append(CurveBuffers::kMaxPoints, {60, -100, 0, 0, 0, 0});  // a spike at the end
    w.loadData(buffers.data(), 0, 1);
    const QList<QLineSeries *> first = drawnSeries(w);
    QCOMPARE(first.size(), 2);

    buffers.append(CurveBuffers::kMaxPoints + 1, {53, -20, 0, 0, 0, 0});
    w.loadData(buffers.data(), 0, 1);
    // Compares the pointers: the second load must refill the same series objects, not replace
    // them.
    QCOMPARE(drawnSeries(w), first);
    // The axis still starts at 0 although the oldest point now held is at x = 2.
    QCOMPARE(range(w.getAxisX()), Range(0, CurveBuffers::kMaxPoints + 1));
    for (QLineSeries *s : first) {
        // Together the two bounds show that 86400 held points are drawn as something between 1001
        // and 2004.
        QVERIFY2(s->count() <= 2 * 1000 + 4, qPrintable(QString::number(s->count())));
        QVERIFY(s->count() > 1000);
    }
    // Thinning must keep the extremes: taking points at a fixed step could pass over a spike that
    // is one point wide.
    QVERIFY(first[0]->points().contains(QPointF(CurveBuffers::kMaxPoints, 60)));
    QVERIFY(first[1]->points().contains(QPointF(CurveBuffers::kMaxPoints, -100)));

    // Zoomed into 1000 s, every point of them is drawn, plus one beyond each edge.
    w.getAxisX()->setRange(1000, 2000);
    // Changing the axis redraws without another loadData. 1000..2000 holds 1001 points, and with
    // 999 and 2001 that makes 1003. The outer two let the line run on to both edges of the plot.
    QCOMPARE(first[0]->count(), 1003);
    QCOMPARE(first[0]->at(0), QPointF(999, 53 + (999 % 97) * 0.01));
    QCOMPARE(first[0]->at(1002).x(), 2001.0);

    QTemporaryDir dir;
    SaveAnswer answer(dir.path() + "/day.txt");
    QVERIFY(w.OutputFlie());
    const QList<QByteArray> lines = readFile(dir.path() + "/day.txt").split('\n');
    QCOMPARE(lines.size(), 5);  // four lines and what follows the last line end
    // Each point ends with a space, so counting spaces counts points. The split at the line feed
    // leaves the carriage return on the line, which the last check includes.
    QCOMPARE(lines[1].count(' '), CurveBuffers::kMaxPoints);
    QCOMPARE(lines[3].count(' '), CurveBuffers::kMaxPoints);
    QVERIFY(lines[1].startsWith("2,53.02 "));
    QVERIFY(lines[3].endsWith(" 86400,-100.00 86401,-20.00 \r"));
}

void TestCustomChart::zoom_data()
{
    QTest::addColumn<Range>("before");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("angle");
    QTest::addColumn<Range>("after");

    // Widening multiplies both ends by 1.1 and narrowing by 9/11, so 0..100 becomes 0..110 or
    // about 0..81.8. As both ends are scaled, a range that does not start at 0 also moves:
    // 100..200 becomes 110..220.
    QTest::newRow("away from the user widens") << Range(0, 100) << true << 120 << Range(0, 110);
    QTest::newRow("towards the user narrows") << Range(0, 100) << true << -120 << Range(0, 100 * 9.0 / 11);
    QTest::newRow("no vertical turn narrows") << Range(0, 100) << true << 0 << Range(0, 100 * 9.0 / 11);
    QTest::newRow("both ends scale") << Range(100, 200) << true << 120 << Range(110, 220);
    // A narrowing that would leave less than 10 on the axis is dropped whole, not cut to 10: 12 *
    // 9 / 11 is about 9.8, while 12.3 * 9 / 11 is about 10.06 and goes through.
    QTest::newRow("0..12 would be 0..9.8: refused") << Range(0, 12) << true << -120 << Range(0, 12);
    QTest::newRow("just over 10 wide allowed") << Range(0, 12.3) << true << -120 << Range(0, 12.3 * 9 / 11);
    QTest::newRow("without Ctrl nothing") << Range(0, 100) << false << 120 << Range(0, 100);
}

void TestCustomChart::zoom()
{
    QFETCH(Range, before);
    QFETCH(bool, ctrl);
    QFETCH(int, angle);
    QFETCH(Range, after);
    CustomChart w;
    w.getAxisX()->setRange(before.first, before.second);
    // The event goes straight to the window, so neither showing it nor starting the curves is
    // needed. The vertical part of the angle delta carries the turn under test.
    QWheelEvent wheel(QPointF(500, 400), QPointF(500, 400), QPoint(), QPoint(0, angle), Qt::NoButton,
                      ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &wheel);
    QCOMPARE(w.getAxisX()->min(), after.first);
    // The product with 9/11 may differ in its last digits with the order of the operations, so a
    // relative tolerance is used.
    QVERIFY(qFuzzyCompare(w.getAxisX()->max(), after.second));
}

void TestCustomChart::scrollBar()
{
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    QVector<double> ys(100, 53.0);
    w.loadData({curve(ys), curve(ys)}, 0, 1);
    QScrollBar *bar = w.findChild<QScrollBar *>("scrollBar");
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 99);
    // New data puts the bar at its right end, which stands for the whole curve.
    QCOMPARE(bar->value(), 99);

    // The bar's value becomes the right end of the time axis, so 9 would leave 0..9, under the
    // smallest width of 10, while 50 gives 0..50.
    bar->setValue(9);  // too narrow: ignored
    QCOMPARE(range(w.getAxisX()), Range(0, 99));
    bar->setValue(50);
    QCOMPARE(range(w.getAxisX()), Range(0, 50));

    // Zoomed: the bar spans the whole-number parts of the axis.
    w.getAxisX()->setRange(2.7, 80.9);
    ys.append(53.0);
    // 101 points end at x = 100, and the bar's maximum must follow them instead of the 80.9 set by
    // hand.
    w.loadData({curve(ys), curve(ys)}, 0, 1);
    QCOMPARE(bar->maximum(), 100);
}

void TestCustomChart::settingsRanges_data()
{
    QTest::addColumn<QStringList>("edits");  // X min, X max, Y min, Y max
    QTest::addColumn<Range>("x");
    QTest::addColumn<Range>("y");

    // Data: 0..20 s, 52..53.5 V: automatic X 0..20, Y 51..55.
    const Range autoX(0, 20), autoY(51, 55);
    // A typed range counts only when both its ends are filled in and the first is below the
    // second; otherwise that axis stays automatic. X and Y are judged separately.
    QTest::newRow("X 0 to 60 fixed") << QStringList{"0", "60", "", ""} << Range(0, 60) << autoY;
    QTest::newRow("X 10 to 5 stays automatic") << QStringList{"10", "5", "", ""} << autoX << autoY;
    QTest::newRow("X equal ends stay automatic") << QStringList{"5", "5", "", ""} << autoX << autoY;
    // Text that is no number reads as 0. Here that gives the valid range 0..5; in the next row it
    // gives 5..0, which is upside down and therefore ignored.
    QTest::newRow("non-number minimum reads 0") << QStringList{"abc", "5", "", ""} << Range(0, 5) << autoY;
    QTest::newRow("non-number maximum: automatic") << QStringList{"5", "abc", "", ""} << autoX << autoY;
    QTest::newRow("only one end typed: automatic") << QStringList{"", "30", "", "60"} << autoX << autoY;
    QTest::newRow("Y fixed") << QStringList{"", "", "40", "60.5"} << autoX << Range(40, 60.5);
}

void TestCustomChart::settingsRanges()
{
    QFETCH(QStringList, edits);
    QFETCH(Range, x);
    QFETCH(Range, y);
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    button(&w, "btnSet")->click();
    ChartSettings *settings = settingsWindow();
    QVERIFY(settings);
    QVERIFY(settings->isVisible());
    const char *names[] = {"editXMin", "editXMax", "editYMin", "editYMax"};
    // The names stand in the same order as the entries of the edits column.
    for (int i = 0; i < 4; ++i)
        settings->findChild<QLineEdit *>(names[i])->setText(edits[i]);
    button(settings, "btnSet")->click();
    QVERIFY(!settings->isVisible());

    QVector<double> ys(21, 52.0);
    ys[7] = 53.5;
    // The confirmed ranges are applied with the next data, so the load has to come after the
    // settings are closed.
    w.loadData({curve(ys), curve(ys)}, 0, 1);
    QCOMPARE(range(w.getAxisX()), x);
    QCOMPARE(range(w.getAxisY()), y);
    QCOMPARE(w.getAxisX()->tickCount(), 11);
    QCOMPARE(w.getAxisY()->labelFormat(), QString("%.1f"));  // from the data in any case
}

// Opening the settings again withdraws the confirmation: the typed range is
// not read until Set is pressed again; Clear empties every edit.
void TestCustomChart::settingsConfirmationWithdrawnOnReopen()
{
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    const QVector<QPointF> data = curve({52, 53});
    button(&w, "btnSet")->click();
    ChartSettings *settings = settingsWindow();
    auto edit = [settings](const char *name) { return settings->findChild<QLineEdit *>(name); };
    edit("editYMin")->setText("40");
    edit("editYMax")->setText("60");
    button(settings, "btnSet")->click();
    w.loadData({data, data}, 0, 1);
    QCOMPARE(range(w.getAxisY()), Range(40, 60));

    button(&w, "btnSet")->click();
    QCOMPARE(settingsWindow(), settings);  // built once
    edit("editYMin")->setText("0");
    edit("editYMax")->setText("10");
    w.loadData({data, data}, 0, 1);
    // The axis keeps the range confirmed earlier: neither the unconfirmed 0..10 nor the automatic
    // 51..54 takes its place.
    QCOMPARE(range(w.getAxisY()), Range(40, 60));

    button(settings, "btnClear")->click();
    for (const char *name : {"editXMin", "editXMax", "editYMin", "editYMax", "editY2Min", "editY2Max"})
        QVERIFY(edit(name)->text().isEmpty());
    // Clear only empties the edits. The window stays open, and Set is still needed to return to
    // automatic ranges.
    QVERIFY(settings->isVisible());
    button(settings, "btnSet")->click();
    w.loadData({data, data}, 0, 1);
    QCOMPARE(range(w.getAxisY()), Range(51, 54));
}

void TestCustomChart::settingsOpenOverTheCurvesInsideTheScreen_data()
{
    // Where the curve window lies: mostly beyond the right or the bottom edge
    // of the screen, a corner of it in sight.
    QTest::addColumn<QPoint>("beyond");
    // A 1 in x or y pushes the curve window past that edge; a 0 leaves it at the left or top of
    // the free area.
    QTest::newRow("right edge") << QPoint(1, 0);
    QTest::newRow("bottom edge") << QPoint(0, 1);
    QTest::newRow("bottom right corner") << QPoint(1, 1);
}

// Wherever the curve window lies, Set opens its window over it and whole on
// the screen.
void TestCustomChart::settingsOpenOverTheCurvesInsideTheScreen()
{
    QFETCH(QPoint, beyond);
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    const QRect area = w.screen()->availableGeometry();
    // Leaves about 200 pixels of width or 150 of height on the screen, so there is still something
    // for the settings window to lie over.
    w.move(beyond.x() ? area.right() - 200 : area.left(), beyond.y() ? area.bottom() - 150 : area.top());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The first round builds the settings window and the second shows the same one again; both
    // have to place it properly.
    for (int opening = 0; opening < 2; ++opening) {
        button(&w, "btnSet")->click();
        ChartSettings *settings = settingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        const QRect frame = settings->frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QVERIFY(w.frameGeometry().intersects(frame));
        settings->close();
    }
}

void TestCustomChart::settingsRows()
{
    {
        VolCurWindow fixture;
        button(&fixture.window, "btnSet")->click();
        ChartSettings *settings = settingsWindow();
        QCOMPARE(settings->windowTitle(), QStringLiteral("设置"));
        QCOMPARE(settings->findChild<QLabel *>("labX")->text(), QStringLiteral("时间(S)"));
        QCOMPARE(settings->findChild<QLabel *>("labY")->text(), QStringLiteral("电压(V)"));
        QCOMPARE(settings->findChild<QLabel *>("labY2")->text(), QStringLiteral("电流(A)"));
        QVERIFY(settings->findChild<QLineEdit *>("editY2Min")->isVisible());
        QCOMPARE(settings->size(), QSize(300, 200));
    }
    QVERIFY(!settingsWindow());  // deleted with its curve window

    CustomChart single;
    single.setSeriesNameList({"a", "b"}, -1, -1);
    button(&single, "btnSet")->click();
    // With one value axis the second row is hidden, not absent: findChild still returns its
    // widgets, so their visibility is what tells.
    QVERIFY(!settingsWindow()->findChild<QLineEdit *>("editY2Min")->isVisible());
    QVERIFY(!settingsWindow()->findChild<QLabel *>("labY2")->isVisible());
}

// The curves open at 1000x750 where the screen has room; on a smaller screen
// (the test screen's free area is smaller) the window and its time scroll bar
// are on it whole.
void TestCustomChart::opensWholeOnAScreenSmallerThanItself()
{
    WindowFitter fitter;
    // Has to be installed before show, as the fitter can act only on events that pass through it.
    qApp->installEventFilter(&fitter);
    VolCurWindow fixture;
    CustomChart &w = fixture.window;
    QCOMPARE(w.size(), QSize(1000, 750));
    const QRect area = w.screen()->availableGeometry();
    // Guards the test itself: on a screen with room for 1000x750 the checks below would pass
    // without any fitting.
    QVERIFY(area.width() < 1000 || area.height() < 750);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    qApp->removeEventFilter(&fitter);
    QVERIFY(area.contains(w.frameGeometry()));
    auto *bar = w.findChild<QScrollBar *>("scrollBar");
    QVERIFY(bar->isVisible());
    // The bar's position is relative to its parent, so it is mapped to the screen before being
    // compared with the free area.
    const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    QVERIFY2(area.contains(barOnScreen), qPrintable(QString("%1,%2 %3x%4").arg(barOnScreen.x()).arg(barOnScreen.y()).arg(barOnScreen.width()).arg(barOnScreen.height())));
    // A bar squeezed to nothing would also lie inside the area, so its size is checked as well.
    QVERIFY(bar->height() > 0 && bar->width() > w.width() / 2);
}

void TestCustomChart::helperWindowsDoNotKeepTheProgramAlive_data()
{
    QTest::addColumn<int>("openWindows");  // 0 plain window, 1 curve window, 2 with its settings
    QTest::addColumn<bool>("ends");

    // The control row: an ordinary window must hold the loop open, or the other two rows would
    // prove nothing.
    QTest::newRow("plain window keeps it running (the check itself)") << 0 << false;
    QTest::newRow("curve window open") << 1 << true;
    QTest::newRow("curve window and its settings open") << 2 << true;
}

// Closing the main window ends the event loop whatever curve windows are open.
void TestCustomChart::helperWindowsDoNotKeepTheProgramAlive()
{
    QFETCH(int, openWindows);
    QFETCH(bool, ends);
    QWidget mainWindow;
    mainWindow.show();
    QWidget plain;
    VolCurWindow fixture;
    if (openWindows == 0) {
        plain.show();
    } else {
        fixture.window.show();
        fixture.window.setIsShow(true);
        if (openWindows == 2)
            button(&fixture.window, "btnSet")->click();
    }

    // A timer of 0 ms fires only once the event loop runs, so the main window is closed inside
    // exec and not before it.
    QTimer closeMain;
    closeMain.setSingleShot(true);
    connect(&closeMain, &QTimer::timeout, &mainWindow, &QWidget::close);
    // Ends the loop after a second if closing the main window did not, so a failure cannot hang
    // the run. gaveUp then tells which of the two ended it.
    QTimer giveUp;
    bool gaveUp = false;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, this, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::quit();
    });
    closeMain.start(0);
    giveUp.start(1000);
    QApplication::exec();
    QCOMPARE(gaveUp, !ends);
}

// Closing must clear the flag raised by setIsShow as well as hide the window. The object lives on
// after the close, so both can still be asked.
void TestCustomChart::closingHidesAndStopsData()
{
    VolCurWindow fixture;
    fixture.window.show();
    fixture.window.setIsShow(true);
    fixture.window.close();
    QVERIFY(!fixture.window.getIsShow());
    QVERIFY(fixture.window.isHidden());
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestCustomChart)
#include "tst_customchart.moc"
