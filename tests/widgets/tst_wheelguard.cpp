// The wheel over a page that scrolls: it scrolls the page unless the control
// under the pointer has the keyboard focus; in a window that does not scroll
// it steps the control as before.
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "tests/support/wheelturn.h"
#include "widgets/wheelguard.h"

namespace {

// A page taller than its view: a text field first, then one control of each
// kind, then filler.
struct Page {
    QScrollArea area;
    QWidget *contents = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(contents);
    QLineEdit *first = new QLineEdit;
    QMap<QString, QWidget *> controls;

    Page()
    {
        column->addWidget(first);
        auto *combo = new QComboBox;
        combo->addItems({"充电均衡", "静态均衡", "关闭"});
        combo->setCurrentIndex(1);
        auto *editable = new QComboBox;
        editable->setEditable(true);
        editable->addItems({"9600", "19200", "115200"});
        editable->setCurrentIndex(1);
        auto *spin = new QSpinBox;
        spin->setValue(5);
        auto *real = new QDoubleSpinBox;
        real->setValue(2.5);
        auto *dateTime = new QDateTimeEdit(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setValue(50);
        const QList<std::pair<QString, QWidget *>> made = {{"drop-down", combo},   {"editable drop-down", editable},
                                                           {"spin box", spin},     {"number spin box", real},
                                                           {"date and time", dateTime}, {"slider", slider}};
        for (const auto &[name, control] : made) {
            controls.insert(name, control);
            column->addWidget(control);
        }
        for (int i = 0; i < 40; ++i)
            column->addWidget(new QLabel(QString("行 %1").arg(i)));
        area.setWidget(contents);
        area.setWidgetResizable(true);
        area.resize(240, 320);
    }

    void show()
    {
        area.show();
        QApplication::setActiveWindow(&area);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        first->setFocus();
    }

    int scrolled() const { return area.verticalScrollBar()->value(); }
};

void addKinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"drop-down", "editable drop-down", "spin box", "number spin box", "date and time", "slider"})
        QTest::newRow(kind) << QString(kind);
}

} // namespace

class TestWheelGuard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void unfocusedControlLetsThePageScroll_data();
    void unfocusedControlLetsThePageScroll();
    void controlMadeAfterThePageWasShown();
    void focusedControlTakesTheWheel_data();
    void focusedControlTakesTheWheel();
    void controlOutsideAScrollingViewKeepsItsSteps();
};

void TestWheelGuard::initTestCase()
{
    qApp->installEventFilter(new WheelGuard(qApp));
}

void TestWheelGuard::unfocusedControlLetsThePageScroll_data()
{
    addKinds();
}

// Turned down the page and back up over the control: the page goes down and
// back, the control keeps its value and the focus stays in the text field.
void TestWheelGuard::unfocusedControlLetsThePageScroll()
{
    QFETCH(QString, kind);
    Page page;
    page.show();
    QWidget *control = page.controls.value(kind);
    const QString before = valueShown(control);

    QVERIFY(turnWheel(control, -1));
    QCOMPARE(valueShown(control), before);
    QVERIFY(page.scrolled() > 0);
    QVERIFY(page.first->hasFocus());

    const int down = page.scrolled();
    page.area.ensureWidgetVisible(control);
    QVERIFY(turnWheel(control, 1));
    QVERIFY(page.scrolled() < down);
    QCOMPARE(valueShown(control), before);
    QVERIFY(page.first->hasFocus());
}

// A row a page adds while it is shown is kept from the wheel the same way.
void TestWheelGuard::controlMadeAfterThePageWasShown()
{
    Page page;
    page.show();
    auto *added = new QComboBox;
    added->addItems({"485", "CAN"});
    page.column->insertWidget(1, added);
    added->show();
    QTRY_VERIFY(added->isVisible() && added->y() > 0);

    QVERIFY(turnWheel(added, -1));
    QCOMPARE(added->currentIndex(), 0);
    QVERIFY(page.scrolled() > 0);
    QVERIFY(!added->hasFocus());
}

void TestWheelGuard::focusedControlTakesTheWheel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("clicked");
    for (const char *kind : {"drop-down", "editable drop-down", "spin box", "number spin box", "date and time", "slider"}) {
        QTest::addRow("%s clicked", kind) << QString(kind) << true;
        QTest::addRow("%s tabbed into", kind) << QString(kind) << false;
    }
}

// Once the user has clicked or tabbed into the control, the wheel is its
// own: its value steps and the page stays where it is.
void TestWheelGuard::focusedControlTakesTheWheel()
{
    QFETCH(QString, kind);
    QFETCH(bool, clicked);
    Page page;
    page.show();
    QWidget *control = page.controls.value(kind);
    if (clicked) {
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(4, control->height() / 2));
        if (QWidget *list = QApplication::activePopupWidget())
            list->close();
    } else {
        // A date and time edit takes a Tab for each of its sections first.
        for (int tabs = 0; tabs < 30 && !control->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY(control->hasFocus());
    const QString before = valueShown(control);
    const int at = page.scrolled();

    QVERIFY(turnWheel(control, -1));
    QVERIFY2(valueShown(control) != before, qPrintable(before));
    QCOMPARE(page.scrolled(), at);
    QVERIFY(control->hasFocus());
}

// A spin box of a small dialog that does not scroll (the storage settings)
// steps with the wheel without being clicked first, and keeps the focus where
// it was.
void TestWheelGuard::controlOutsideAScrollingViewKeepsItsSteps()
{
    QWidget dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *first = new QLineEdit;
    auto *count = new QSpinBox;
    count->setValue(10);
    layout->addWidget(first);
    layout->addWidget(count);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    first->setFocus();

    QVERIFY(turnWheel(count, 1));
    QCOMPARE(count->value(), 11);
    QVERIFY(turnWheel(count, -2));
    QCOMPARE(count->value(), 9);
    QVERIFY(first->hasFocus());
}

QTEST_MAIN(TestWheelGuard)
#include "tst_wheelguard.moc"
