// Small windows open over the window they belong to, inside the screen, and
// wide enough for their title.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "tests/support/messageboxanswerer.h"
#include "widgets/windowfitter.h"
#include "widgets/windowplacement.h"

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void opensOverItsOwnerInsideTheScreen_data();
    void opensOverItsOwnerInsideTheScreen();
    void narrowWindowShowsItsTitle();
    void shortMessageShowsItsTitle();
    void windowsOpenOnTheScreen();
    void frameNotYetKnownTakesItsRoom();
    void everyMessageBoxShowsItsTitle_data();
    void everyMessageBoxShowsItsTitle();
};

void TestWindowPlacement::opensOverItsOwnerInsideTheScreen_data()
{
    // Where the owner window lies, as a fraction of the screen's free area.
    QTest::addColumn<QPointF>("ownerCentre");
    QTest::newRow("middle") << QPointF(0.5, 0.5);
    QTest::newRow("right edge") << QPointF(1.0, 0.5);
    QTest::newRow("bottom left corner") << QPointF(0.0, 1.0);
}

void TestWindowPlacement::opensOverItsOwnerInsideTheScreen()
{
    QFETCH(QPointF, ownerCentre);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.resize(area.width() / 3, area.height() / 3);
    QRect ownerRect(QPoint(0, 0), owner.size());
    ownerRect.moveCenter(area.topLeft() + QPoint(int(area.width() * ownerCentre.x()), int(area.height() * ownerCentre.y())));
    owner.move(ownerRect.topLeft());
    auto *child = new QLabel("owned", &owner);

    // A helper window without a parent, sized by its layout only when shown.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("a text that asks for some width"));
    window.resize(10, 10);
    WindowPlacement::placeOver(&window, child);

    const QRect placed = window.frameGeometry();
    QVERIFY(placed.width() >= window.minimumSizeHint().width());
    QVERIFY2(area.contains(placed), qPrintable(QString("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
    QVERIFY(placed.intersects(owner.frameGeometry()));
    if (ownerCentre == QPointF(0.5, 0.5))
        QVERIFY((placed.center() - owner.frameGeometry().center()).manhattanLength() <= 2);
}

void TestWindowPlacement::narrowWindowShowsItsTitle()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("文件类型"));
    window.resize(93, 91);
    WindowPlacement::fitTitle(&window);
    const int title = QFontMetrics(QApplication::font()).horizontalAdvance(window.windowTitle());
    QVERIFY(window.minimumWidth() >= title + WindowPlacement::kTitleBarRoom);
    QVERIFY(window.width() >= window.minimumWidth());

    // A window wider than its title keeps its width.
    QWidget wide;
    wide.setWindowTitle("x");
    wide.setMinimumWidth(600);
    WindowPlacement::fitTitle(&wide);
    QCOMPARE(wide.minimumWidth(), 600);
}

void TestWindowPlacement::shortMessageShowsItsTitle()
{
    QMessageBox box(QMessageBox::Information, "Login", "Success!", QMessageBox::Ok);
    WindowPlacement::fitTitle(&box);
    int shownWidth = 0;
    QTimer::singleShot(0, &box, [&] {
        shownWidth = box.width();
        box.accept();
    });
    box.exec();
    const int title = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle());
    QVERIFY2(shownWidth >= title + WindowPlacement::kTitleBarRoom, qPrintable(QString::number(shownWidth)));
}

// A window larger than the screen's free area opens at that area's size, one
// placed beyond its edge opens inside it; a window too small to need either
// keeps its size and place.
void TestWindowPlacement::windowsOpenOnTheScreen()
{
    WindowFitter fitter;
    qApp->installEventFilter(&fitter);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    QWidget large;
    large.setMinimumSize(200, 150);
    large.resize(area.width() + 300, area.height() + 200);
    large.show();
    QVERIFY(QTest::qWaitForWindowExposed(&large));
    QVERIFY(area.contains(large.frameGeometry()));
    QCOMPARE(large.frameGeometry().size(), area.size());

    QWidget beyond;
    beyond.resize(300, 200);
    beyond.move(area.right() - 100, area.bottom() - 50);
    beyond.show();
    QVERIFY(QTest::qWaitForWindowExposed(&beyond));
    QVERIFY(area.contains(beyond.frameGeometry()));
    QCOMPARE(beyond.size(), QSize(300, 200));

    QWidget small;
    small.resize(300, 200);
    small.move(area.topLeft() + QPoint(20, 30));
    small.show();
    QVERIFY(QTest::qWaitForWindowExposed(&small));
    QCOMPARE(small.pos(), area.topLeft() + QPoint(20, 30));
    QCOMPARE(small.size(), QSize(300, 200));
    qApp->removeEventFilter(&fitter);
}

// A window manager frames a window only once it is mapped: until then the
// window is sized with the frame another window of the program has, so the
// frame it gets does not push it over the screen's edge.
void TestWindowPlacement::frameNotYetKnownTakesItsRoom()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget shown;
    shown.resize(300, 200);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    const QSize frame = shown.frameGeometry().size() - shown.size();
    QVERIFY2(!frame.isNull(), "the test platform frames its windows");

    QWidget unmapped;
    unmapped.setMinimumSize(200, 150);
    unmapped.resize(area.width() + 300, area.height() + 200);
    QVERIFY(unmapped.frameGeometry().width() <= unmapped.width());
    const QMargins guessed = WindowPlacement::frameOf(&unmapped);
    QCOMPARE(QSize(guessed.left() + guessed.right(), guessed.top() + guessed.bottom()), frame);
    WindowPlacement::keepOnScreen(&unmapped);
    QCOMPARE(unmapped.size(), area.size() - frame);

    // A window without a frame gets none.
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    frameless.resize(area.width() + 300, area.height() + 200);
    QVERIFY(WindowPlacement::frameOf(&frameless).isNull());
    WindowPlacement::keepOnScreen(&frameless);
    QCOMPARE(frameless.size(), area.size());
}

void TestWindowPlacement::everyMessageBoxShowsItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("import") << QStringLiteral("导入参数") << QStringLiteral("导入参数成功");
    QTest::newRow("set") << QStringLiteral("提示") << QStringLiteral("设置成功");
    QTest::newRow("calibrated") << QStringLiteral("提示") << QStringLiteral("校准成功");
    QTest::newRow("no record") << QStringLiteral("提示") << QStringLiteral("无记录");
    QTest::newRow("English import") << QStringLiteral("Import parameters") << QStringLiteral("Import succeeded");
}

// Boxes opened the usual way, by Qt's static functions, with the fitter on
// the application as the main window puts it there.
void TestWindowPlacement::everyMessageBoxShowsItsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    WindowFitter fitter;
    qApp->installEventFilter(&fitter);
    MessageBoxAnswerer answerer;
    int shownWidth = 0;
    answerer.whileOpen = [&shownWidth](QMessageBox *box) { shownWidth = box->width(); };
    QMessageBox::information(nullptr, title, text);
    qApp->removeEventFilter(&fitter);
    QCOMPARE(answerer.boxes.size(), 1);
    const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(title) + WindowPlacement::kTitleBarRoom;
    QVERIFY2(shownWidth >= needed, qPrintable(QString("%1 of %2").arg(shownWidth).arg(needed)));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
