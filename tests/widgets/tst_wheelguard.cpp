// The mouse wheel over value controls, in a page that scrolls and in a small
// window that does not: a control takes the wheel only once the user has
// clicked or tabbed into it, the wheel never moves the focus, and a window
// never opens with the focus on a value control.
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// A text field first, then one control of each kind: a page taller than its
// view (filler below the controls), or a small dialog that does not scroll.
struct Page {
    QScrollArea area;
    QWidget *contents = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(contents);
    QLineEdit *first = new QLineEdit;
    QMap<QString, QWidget *> controls;
    const bool scrolls;

    explicit Page(bool inAView = true)
        : scrolls(inAView)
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
        if (!scrolls)
            return;
        for (int i = 0; i < 40; ++i)
            column->addWidget(new QLabel(QString("行 %1").arg(i)));
        area.setWidget(contents);
        area.setWidgetResizable(true);
        area.resize(240, 320);
    }

    ~Page()
    {
        if (!scrolls)
            delete contents;
    }

    QWidget *window() { return scrolls ? static_cast<QWidget *>(&area) : contents; }

    void show()
    {
        window()->show();
        QApplication::setActiveWindow(window());
        QVERIFY(QTest::qWaitForWindowActive(window()));
        first->setFocus();
    }

    int scrolled() const { return area.verticalScrollBar()->value(); }
};

const char *const kKinds[] = {"drop-down", "editable drop-down", "spin box", "number spin box", "date and time", "slider"};

// A small dialog: its controls in the order given, each named by its kind.
struct Dialog {
    QDialog window;
    QMap<QString, QWidget *> controls;

    explicit Dialog(const QStringList &kinds)
    {
        auto *column = new QVBoxLayout(&window);
        for (const QString &kind : kinds) {
            QWidget *control = nullptr;
            if (kind == "drop-down") {
                auto *combo = new QComboBox;
                combo->addItems({"9600", "19200", "38400", "57600"});
                combo->setCurrentIndex(2);
                control = combo;
            } else if (kind == "spin box") {
                auto *spin = new QSpinBox;
                spin->setValue(10);
                control = spin;
            } else if (kind == "button") {
                control = new QPushButton("浏览...");
            } else {
                control = new QLineEdit;
            }
            controls.insert(kind, control);
            column->addWidget(control);
        }
    }

    void open()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

void addKinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : kKinds)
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
    void unfocusedControlInAWindowThatDoesNotScroll_data();
    void unfocusedControlInAWindowThatDoesNotScroll();
    void focusedControlTakesTheWheel_data();
    void focusedControlTakesTheWheel();
    void windowOpensWithTheFocusOffValues_data();
    void windowOpensWithTheFocusOffValues();
    void windowOpenedAgainHasTheFocusOffValues();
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

void TestWheelGuard::unfocusedControlInAWindowThatDoesNotScroll_data()
{
    addKinds();
}

// In a dialog that does not scroll, the wheel turned either way over a
// control not clicked into changes nothing, and the focus stays in the text
// field.
void TestWheelGuard::unfocusedControlInAWindowThatDoesNotScroll()
{
    QFETCH(QString, kind);
    Page dialog(false);
    dialog.show();
    QWidget *control = dialog.controls.value(kind);
    const QString before = valueShown(control);

    for (int steps : {-1, 1, 3}) {
        QVERIFY(turnWheel(control, steps));
        QCOMPARE(valueShown(control), before);
        QVERIFY(dialog.first->hasFocus());
    }
}

void TestWheelGuard::focusedControlTakesTheWheel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<bool>("scrolls");
    for (const char *kind : kKinds) {
        for (bool scrolls : {true, false}) {
            const char *where = scrolls ? "page" : "dialog";
            QTest::addRow("%s clicked, %s", kind, where) << QString(kind) << true << scrolls;
            QTest::addRow("%s tabbed into, %s", kind, where) << QString(kind) << false << scrolls;
        }
    }
}

// Once the user has clicked or tabbed into the control, the wheel is its
// own: its value steps and the page stays where it is.
void TestWheelGuard::focusedControlTakesTheWheel()
{
    QFETCH(QString, kind);
    QFETCH(bool, clicked);
    QFETCH(bool, scrolls);
    Page page(scrolls);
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

void TestWheelGuard::windowOpensWithTheFocusOffValues_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("focused");
    QTest::newRow("drop-down first") << QStringList{"drop-down", "button", "text"} << "button";
    QTest::newRow("two value controls first") << QStringList{"spin box", "drop-down", "text"} << "text";
    QTest::newRow("text field first") << QStringList{"text", "spin box", "button"} << "text";
}

// A dialog whose focus chain starts with a value control opens with the
// focus on the first control after it that holds no value, so a wheel turn
// as it opens changes nothing.
void TestWheelGuard::windowOpensWithTheFocusOffValues()
{
    QFETCH(QStringList, kinds);
    QFETCH(QString, focused);
    Dialog dialog(kinds);
    dialog.open();
    QTRY_COMPARE(QApplication::focusWidget(), dialog.controls.value(focused));

    for (const char *kind : {"drop-down", "spin box"}) {
        QWidget *control = dialog.controls.value(kind);
        if (!control)
            continue;
        const QString before = valueShown(control);
        QVERIFY(turnWheel(control, -1));
        QCOMPARE(valueShown(control), before);
        QCOMPARE(QApplication::focusWidget(), dialog.controls.value(focused));
    }
}

// A dialog kept for the next opening, closed while the user was in its count,
// opens again with the focus beside it: the count is safe from the wheel.
void TestWheelGuard::windowOpenedAgainHasTheFocusOffValues()
{
    Dialog dialog({"text", "spin box", "button"});
    dialog.open();
    auto *count = static_cast<QSpinBox *>(dialog.controls.value("spin box"));
    QTest::mouseClick(count, Qt::LeftButton, Qt::NoModifier, QPoint(4, count->height() / 2));
    QVERIFY(count->hasFocus());
    QVERIFY(turnWheel(count, 1));
    QCOMPARE(count->value(), 11);

    dialog.window.hide();
    dialog.open();
    QTRY_COMPARE(QApplication::focusWidget(), dialog.controls.value("button"));
    QVERIFY(turnWheel(count, -1));
    QCOMPARE(count->value(), 11);
    QCOMPARE(QApplication::focusWidget(), dialog.controls.value("button"));
}

QTEST_MAIN(TestWheelGuard)
#include "tst_wheelguard.moc"
