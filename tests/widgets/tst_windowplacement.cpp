// Small windows open over the window they belong to, inside the screen, and
// wide enough for their title.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/windowplacement.h"

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void opensOverItsOwnerInsideTheScreen_data();
    void opensOverItsOwnerInsideTheScreen();
    void narrowWindowShowsItsTitle();
    void shortMessageShowsItsTitle();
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

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
