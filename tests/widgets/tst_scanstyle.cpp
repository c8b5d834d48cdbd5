/*
 * Checks ScanStyle, a frameless translucent overlay that shows a ProgressWait spinner above or
 * beside a hint label. The tests look up both children by object name, so the names in the form
 * are part of what is tested. setText passes its text to the label, which wraps it within the
 * overlay's width.
 */
#include <QtTest>
#include <QLabel>
#include <QLayout>

#include "widgets/progresswait.h"
#include "widgets/scanstyle.h"

class TestScanStyle : public QObject
{
    Q_OBJECT
private slots:
    void frameAndBackground();
    void form();
    void textShownAsGiven();
    void longTextWrapsInsideTheOverlay();
};

void TestScanStyle::frameAndBackground()
{
    QWidget window;
    // The overlay is declared after its parent, so it is destroyed first and leaves the parent's
    // child list. In the other order the parent would delete an object on the stack.
    ScanStyle scan(&window);
    QCOMPARE(scan.windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
             Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Drawn inside the main window, not as a window of its own.
    QVERIFY(!scan.isWindow());
    QCOMPARE(scan.parentWidget(), &window);
    QVERIFY(scan.testAttribute(Qt::WA_TranslucentBackground));
}

void TestScanStyle::form()
{
    ScanStyle scan;
    QCOMPARE(scan.size(), QSize(333, 233));
    auto *spinner = scan.findChild<ProgressWait *>("progressBarWait");
    QVERIFY(spinner);
    QCOMPARE(spinner->getForeground(), QColor(0, 100, 255, 204));
    QCOMPARE(spinner->getBarStyle(), ProgressWait::BarStyle_Line);

    auto *hint = scan.findChild<QLabel *>("label_hint");
    QVERIFY(hint);
    QVERIFY(hint->text().isEmpty());
    QVERIFY(hint->wordWrap());
    QCOMPARE(hint->alignment(), Qt::AlignCenter);
    QCOMPARE(hint->styleSheet(), QString("font: 25px \"黑体\";\ncolor: rgb(0, 0, 255);"));
}

void TestScanStyle::textShownAsGiven()
{
    ScanStyle scan;
    // arg(4, 2, 10, '0') pads the number to two digits, giving 04.
    const QString text = QString("系统正在扫描从机 %1...").arg(4, 2, 10, QChar('0'));
    scan.setText(text);
    QCOMPARE(scan.findChild<QLabel *>("label_hint")->text(), QString("系统正在扫描从机 04..."));
}

void TestScanStyle::longTextWrapsInsideTheOverlay()
{
    QWidget window;
    window.resize(1000, 700);
    ScanStyle scan(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *hint = scan.findChild<QLabel *>("label_hint");
    const QString longText = QString("系统正在扫描从机 07...").repeated(6);
    scan.setText(longText);
    QCoreApplication::processEvents();
    // A new text only posts a layout request; activating the layout makes the geometry current
    // before it is measured.
    scan.layout()->activate();

    QVERIFY(hint->geometry().right() < scan.width());
    // Confirms that the text really is too wide for one line, without which the width check above
    // would prove little.
    QVERIFY(hint->fontMetrics().horizontalAdvance(longText) > scan.width());
    // The label needs several lines at its width, and the layout gives it them.
    const int lineHeight = hint->fontMetrics().height();
    QVERIFY(hint->heightForWidth(hint->width()) >= 2 * lineHeight);
    QVERIFY(hint->height() >= 2 * lineHeight);
}

QTEST_MAIN(TestScanStyle)
#include "tst_scanstyle.moc"
