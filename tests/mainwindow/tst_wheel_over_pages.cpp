// The mouse wheel over the pages and windows of the tool, as a user scrolls
// them: over a drop-down the page scrolls and nothing changes, nothing goes
// out on the line and write-all sends what the unit holds; in a window that
// does not scroll (the storage settings, the upgrade window) the wheel
// changes nothing and nothing is saved. A control the user has clicked or
// tabbed into takes the wheel. Keys pressed as such a window opens change
// nothing either.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/window_main.h"
#include "protocol/receivemachine.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/toolonbus.h"
#include "tests/support/wheelturn.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"
#include "widgets/scanstyle.h"
#include "widgets/wheelguard.h"

namespace {

// The parameter blocks of a unit, 0x1800 up to the module block.
constexpr int kBlocksStart = 0x1800;
constexpr int kBlocksBytes = 0x2050 - 0x1800;
// 80 % of a 1366x768 desktop: every page is taller than that.
const QSize kWindowSize(1093, 614);

// The saved settings, as the configuration file holds them.
QByteArray readConfigFile()
{
    QFile file("config/config.json");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every control shown in `scope` whose value a wheel turn could step.
QList<QWidget *> valueControls(QWidget *scope)
{
    QList<QWidget *> found;
    for (QWidget *widget : scope->findChildren<QWidget *>()) {
        if (widget->isVisibleTo(scope) && WheelGuard::holdsValue(widget))
            found << widget;
    }
    return found;
}

QStringList namesOf(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *widget : widgets)
        names << widget->objectName();
    names.sort();
    return names;
}

// The vertical scroll bars of the views around a control, innermost first.
QList<QScrollBar *> barsAround(QWidget *control)
{
    QList<QScrollBar *> bars;
    for (QWidget *up = control->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up))
            bars << area->verticalScrollBar();
    }
    return bars;
}

QList<int> positions(const QList<QScrollBar *> &bars)
{
    QList<int> at;
    for (const QScrollBar *bar : bars)
        at << bar->value();
    return at;
}

// Brings the control into view in each scroll area around it, innermost first.
void scrollTo(QWidget *control)
{
    for (QWidget *up = control->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            area->ensureWidgetVisible(control);
    }
}

} // namespace

class TestWheelOverPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wheelScrollsAndChangesNothing_data();
    void wheelScrollsAndChangesNothing();
    void controlClickedOrTabbedIntoTakesTheWheel_data();
    void controlClickedOrTabbedIntoTakesTheWheel();
    void connectionChoicesKeepTheirValue();
    void wheelChangesNothingInAnyWindow_data();
    void wheelChangesNothingInAnyWindow();
    void windowOpenedAgainKeepsItsValues_data();
    void windowOpenedAgainKeepsItsValues();
    void keysAsAWindowOpensChangeNothing_data();
    void keysAsAWindowOpensChangeNothing();

private:
    template <class T>
    T *child(const QString &name, QWidget *scope = nullptr) const
    {
        T *found = (scope ? scope : m_window.get())->findChild<T *>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }
    // The tool started in `language`, logged in, shown at the size of a
    // small desktop, its port open to the simulator.
    void startTool(int language);
    // The window active again after the boxes the reads showed.
    void activate();
    // Triggers the main window's action or clicks its button `name`, and
    // waits for the window `window` it opens to be active.
    QWidget *openWindow(const QString &name, const QString &window);
    // The register writes the line carried since the last call.
    int writesOnLine();
    // Write-all as the user confirms it; true when every word it sent is
    // the word the unit already held.
    bool writeAllSendsWhatTheUnitHolds();

    BmsSimulator m_sim;
    std::unique_ptr<Window_Main> m_window;
    std::unique_ptr<MessageBoxAnswerer> m_boxes;
    int m_framesSeen = 0;
};

void TestWheelOverPages::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
    QVERIFY(m_sim.start());
}

void TestWheelOverPages::init()
{
    SimDevice::install(m_sim, 1);
}

void TestWheelOverPages::cleanup()
{
    FileDialogs::setText(nullptr);
    FileDialogs::setExistingDirectory(nullptr);
    m_boxes.reset();
    m_window.reset();
    myScan = nullptr;
}

void TestWheelOverPages::startTool(int language)
{
    m_window = makeTool(language);
    m_boxes = std::make_unique<MessageBoxAnswerer>();
    m_window->resize(kWindowSize);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The test screen is smaller than the desktop: the window is given its size again.
    m_window->resize(kWindowSize);
    QVERIFY(openPort(m_window.get(), m_sim.portName()));
    writesOnLine();
}

void TestWheelOverPages::activate()
{
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

int TestWheelOverPages::writesOnLine()
{
    return writesSince(m_sim, &m_framesSeen).size();
}

bool TestWheelOverPages::writeAllSendsWhatTheUnitHolds()
{
    const QByteArray unit = m_sim.registers(1, kBlocksStart, kBlocksBytes);
    FileDialogs::setText([](QWidget *, const QString &, const QString &, QLineEdit::EchoMode) {
        return QStringLiteral("5917ok");
    });
    const int before = m_boxes->boxes.size();
    child<QPushButton>("BtnWriteAll")->click();
    const bool ended = QTest::qWaitFor(
        [&] { return m_boxes->boxes.size() > before && m_boxes->boxes.last().icon != QMessageBox::Warning; }, 30000);
    FileDialogs::setText(nullptr);
    return ended && m_boxes->boxes.last().icon == QMessageBox::Information
           && m_sim.registers(1, kBlocksStart, kBlocksBytes) == unit && writesOnLine() > 0;
}

void TestWheelOverPages::wheelScrollsAndChangesNothing_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("navigation");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("controls");
    const char *const languages[] = {"simplified", "traditional", "English"};
    for (int language = 0; language < 3; ++language) {
        QTest::addRow("real-time page, %s", languages[language])
            << language << "btnBasic" << "Window_BasicInfo" << QStringList{"com485DealConfig", "comDealConfig"};
        QTest::addRow("configuration page, %s", languages[language])
            << language << "btnXTCS" << "Window_XTCS"
            << QStringList{"com485DealConfig", "comBalanceMode", "comDealConfig"};
    }
}

// Over every drop-down of the page, the wheel turned down the page (or up,
// where the page is at its end) moves a scroll bar around it and leaves the
// value and the focus as they were; the line carries no write, and write-all
// then sends the unit exactly what it holds.
void TestWheelOverPages::wheelScrollsAndChangesNothing()
{
    QFETCH(int, language);
    QFETCH(QString, navigation);
    QFETCH(QString, page);
    QFETCH(QStringList, controls);
    startTool(language);
    QVERIFY(readParameterPages(m_window.get()));
    child<QToolButton>(navigation)->click();
    QWidget *shown = child<QWidget>(page);
    QVERIFY(shown && shown->isVisible());
    const QList<QWidget *> found = valueControls(shown);
    QCOMPARE(namesOf(found), controls);
    activate();
    child<QComboBox>("comPort")->setFocus();
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    writesOnLine();

    for (QWidget *control : found) {
        scrollTo(control);
        const QList<QScrollBar *> bars = barsAround(control);
        const bool down = std::any_of(bars.begin(), bars.end(), [](QScrollBar *bar) { return bar->value() < bar->maximum(); });
        const bool up = std::any_of(bars.begin(), bars.end(), [](QScrollBar *bar) { return bar->value() > bar->minimum(); });
        QVERIFY2(down || up, qPrintable(control->objectName() + " is on no page that scrolls"));
        const QString value = valueShown(control);
        const QList<int> before = positions(bars);

        QVERIFY2(turnWheel(control, down ? -1 : 1), qPrintable(control->objectName()));
        QVERIFY2(positions(bars) != before, qPrintable(control->objectName()));
        QCOMPARE(valueShown(control), value);
        QCOMPARE(QApplication::focusWidget(), focused);
    }
    QCOMPARE(writesOnLine(), 0);
    QVERIFY(writeAllSendsWhatTheUnitHolds());
}

void TestWheelOverPages::controlClickedOrTabbedIntoTakesTheWheel_data()
{
    QTest::addColumn<QString>("navigation");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("balancing mode clicked") << "btnXTCS" << "Window_XTCS" << "comBalanceMode" << true;
    QTest::newRow("balancing mode tabbed into") << "btnXTCS" << "Window_XTCS" << "comBalanceMode" << false;
    QTest::newRow("RS485 protocol clicked") << "btnBasic" << "Window_BasicInfo" << "com485DealConfig" << true;
    QTest::newRow("CAN protocol tabbed into") << "btnBasic" << "Window_BasicInfo" << "comDealConfig" << false;
}

// What the user clicked or tabbed into takes the wheel: its value steps and
// the page stays where it is.
void TestWheelOverPages::controlClickedOrTabbedIntoTakesTheWheel()
{
    QFETCH(QString, navigation);
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(bool, clicked);
    startTool(0);
    QVERIFY(readParameterPages(m_window.get()));
    child<QToolButton>(navigation)->click();
    auto *box = child<QComboBox>(control, child<QWidget>(page));
    QVERIFY(box);
    scrollTo(box);
    activate();
    if (clicked) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        QTRY_VERIFY(QApplication::activePopupWidget());
        box->hidePopup();
    } else {
        QWidget *before = box->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled())
            before = before->previousInFocusChain();
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
    }
    QVERIFY(box->hasFocus());
    const int index = box->currentIndex();
    const QList<QScrollBar *> bars = barsAround(box);
    const QList<int> at = positions(bars);

    QVERIFY(turnWheel(box, index > 0 ? 1 : -1));
    QCOMPARE(box->currentIndex(), index > 0 ? index - 1 : index + 1);
    QCOMPARE(positions(bars), at);
}

// The port and rate boxes sit in the window's body, which scrolls where the
// window is too small for it: not clicked into, they keep their choice under
// the wheel, and the port settings stay as they were.
void TestWheelOverPages::connectionChoicesKeepTheirValue()
{
    startTool(0);
    activate();
    QWidget *focused = child<QWidget>("btnOpen");
    focused->setFocus();
    for (const char *name : {"comBaud", "comPort"}) {
        auto *box = child<QComboBox>(name);
        const QString text = box->currentText();
        QVERIFY(turnWheel(box, box->currentIndex() > 0 ? 1 : -1));
        QCOMPARE(box->currentText(), text);
        QCOMPARE(QApplication::focusWidget(), focused);
    }
}

QWidget *TestWheelOverPages::openWindow(const QString &name, const QString &window)
{
    if (auto *action = m_window->findChild<QAction *>(name))
        action->trigger();
    else if (auto *button = child<QAbstractButton>(name))
        button->click();
    QWidget *opened = nullptr;
    const auto find = [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == window && top->isVisible())
                opened = top;
        }
        return opened != nullptr;
    };
    if (!QTest::qWaitFor(find, 5000))
        return nullptr;
    QApplication::setActiveWindow(opened);
    return QTest::qWaitForWindowActive(opened) ? opened : nullptr;
}

void TestWheelOverPages::wheelChangesNothingInAnyWindow_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("tick");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("login") << "actionLogin" << "Dialog_LogIn" << "" << QStringList();
    QTest::newRow("write-all selection") << "action_setAllCfg" << "Window_WriteAllConfig" << "" << QStringList();
    QTest::newRow("export choice") << "BtnDeriveArg" << "Dialog_ExportArg" << "" << QStringList();
    QTest::newRow("poll selection") << "actionPoll_1" << "Window_Poll" << "" << QStringList();
    QTest::newRow("console") << "actionCom_1" << "Window_Debug" << "" << QStringList();
    for (const char *curve : {"actionVolCur", "actionMaxMinVol", "actionMaxMinTemp"})
        QTest::addRow("curve window %s", curve) << curve << "CustomChart" << "" << QStringList();
    QTest::newRow("storage settings") << "actionSave" << "Window_Save" << ""
                                      << QStringList{"spin_savePollNum", "spin_saveRealNum"};
    const QStringList upgrade{"box_CanBaud", "box_CanChannel", "box_CanType", "comBaud"};
    QTest::newRow("upgrade window") << "actionUpgrade_1" << "Window_Upgrade" << "" << upgrade;
    QTest::newRow("upgrade window, CAN chosen") << "actionUpgrade_1" << "Window_Upgrade" << "box_chkCan" << upgrade;
}

// Each window as it opens (with the group `tick` ticked, where given): the wheel
// turned down and up over each of its value controls changes no value, keeps
// the focus where the window put it, and leaves the saved settings as they
// were. The list of controls names every value control the window shows.
void TestWheelOverPages::wheelChangesNothingInAnyWindow()
{
    QFETCH(QString, opening);
    QFETCH(QString, window);
    QFETCH(QString, tick);
    QFETCH(QStringList, controls);
    startTool(0);
    QWidget *opened = openWindow(opening, window);
    QVERIFY(opened);
    if (!tick.isEmpty()) {
        auto *group = child<QGroupBox>(tick, opened);
        QVERIFY(group);
        group->setChecked(true);
        QVERIFY(group->findChild<QComboBox *>()->isEnabled());
    }
    const QList<QWidget *> found = valueControls(opened);
    QCOMPARE(namesOf(found), controls);
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(!found.contains(focused));
    outputConfig();
    const QByteArray saved = readConfigFile();

    for (QWidget *control : found) {
        const QString value = valueShown(control);
        for (int steps : {-1, 1}) {
            QVERIFY2(turnWheel(control, steps), qPrintable(control->objectName()));
            QCOMPARE(valueShown(control), value);
            QCOMPARE(QApplication::focusWidget(), focused);
        }
    }
    QCOMPARE(readConfigFile(), saved);
    opened->close();
}

void TestWheelOverPages::windowOpenedAgainKeepsItsValues_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::newRow("real-time file count") << "actionSave" << "Window_Save" << "spin_saveRealNum";
    QTest::newRow("parallel file count") << "actionSave" << "Window_Save" << "spin_savePollNum";
    QTest::newRow("upgrade rate") << "actionUpgrade_1" << "Window_Upgrade" << "comBaud";
}

// Clicked into, a control of a window that does not scroll takes the wheel
// (a count is saved at each step). The window closed and opened again, the
// control is no longer the focus: the wheel over it changes nothing more.
void TestWheelOverPages::windowOpenedAgainKeepsItsValues()
{
    QFETCH(QString, opening);
    QFETCH(QString, window);
    QFETCH(QString, control);
    startTool(0);
    QWidget *opened = openWindow(opening, window);
    QVERIFY(opened);
    QWidget *value = child<QWidget>(control, opened);
    QVERIFY(value);
    QTest::mouseClick(value, Qt::LeftButton, Qt::NoModifier, QPoint(4, value->height() / 2));
    if (QWidget *list = QApplication::activePopupWidget())
        list->close();
    QTRY_VERIFY(value->hasFocus());
    outputConfig();
    QByteArray saved = readConfigFile();
    const QString before = valueShown(value);

    QVERIFY(turnWheel(value, -1));
    QVERIFY(valueShown(value) != before);
    QCOMPARE(QApplication::focusWidget(), value);
    if (auto *count = qobject_cast<QSpinBox *>(value)) {
        QVERIFY(readConfigFile() != saved);
        QCOMPARE(int(control == "spin_saveRealNum" ? g_config.saveRealMaxNum : g_config.savePollMaxNum),
                 count->value());
    }

    opened->close();
    QVERIFY(openWindow(opening, window) == opened);
    QVERIFY(QApplication::focusWidget() != value);
    saved = readConfigFile();
    const QString stepped = valueShown(value);
    for (int steps : {-1, 1}) {
        QVERIFY(turnWheel(value, steps));
        QCOMPARE(valueShown(value), stepped);
    }
    QCOMPARE(readConfigFile(), saved);
    opened->close();
}

void TestWheelOverPages::keysAsAWindowOpensChangeNothing_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("window");
    // What the user clicked before the window was closed and opened again, if anything.
    QTest::addColumn<QString>("clicked");
    QTest::newRow("storage settings") << "actionSave" << "Window_Save" << "";
    QTest::newRow("storage settings, the recording switch clicked before")
        << "actionSave" << "Window_Save" << "chk_saveReal";
    QTest::newRow("upgrade window, an image loaded") << "actionUpgrade_1" << "Window_Upgrade" << "";
    QTest::newRow("upgrade window, the forced box clicked before")
        << "actionUpgrade_1" << "Window_Upgrade" << "chkForceUpgrade";
    QTest::newRow("upgrade window, the automatic box clicked before")
        << "actionUpgrade_1" << "Window_Upgrade" << "chkOuto";
}

// Keys pressed as a window opens (a user still typing, a key held) change
// nothing: no frame but the polls' reads on the line, no setting saved, no
// box ticked or unticked. A window opened again after the user clicked one of
// its controls opens the same way.
void TestWheelOverPages::keysAsAWindowOpensChangeNothing()
{
    QFETCH(QString, opening);
    QFETCH(QString, window);
    QFETCH(QString, clicked);
    startTool(0);
    QWidget *opened = openWindow(opening, window);
    QVERIFY(opened);
    if (window == "Window_Upgrade") {
        // An image to upgrade with: a start would go out on the line.
        const QString image = QDir::temp().filePath("keys-image.bin");
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(256, '\x5A'));
        file.close();
        FileDialogs::setOpenFileName([image](QWidget *, const QString &, const QString &, const QString &) {
            return image;
        });
        child<QAbstractButton>("radBin", opened)->click();
        child<QAbstractButton>("btn_browse", opened)->click();
        QTRY_COMPARE(int(g_config.f_fwLoaded), 1);
        FileDialogs::setOpenFileName(nullptr);
        QFile::remove(image);
        // Active again after the box that said the image was taken.
        QApplication::setActiveWindow(opened);
        QVERIFY(QTest::qWaitForWindowActive(opened));
    }
    if (!clicked.isEmpty()) {
        // Clicked twice: on again as it was, the focus left on it.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(child<QWidget>(clicked, opened), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(clicked, opened));
    }
    opened->close();
    QTRY_COMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));
    outputConfig();
    const QByteArray saved = readConfigFile();
    QStringList ticks;
    for (const QAbstractButton *button : opened->findChildren<QAbstractButton *>())
        ticks << button->objectName() + (button->isChecked() ? ":on" : ":off");
    m_framesSeen = m_sim.receivedCount();

    // A folder dialog a key opened would take the next Return: the folder it opens in.
    FileDialogs::setExistingDirectory([](QWidget *, const QString &, const QString &) { return QDir::currentPath(); });
    QVERIFY(openWindow(opening, window) == opened);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                        Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_5})
        QTest::keyClick(opened->windowHandle(), key);
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == opened);
    QTRY_COMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));

    QStringList ticksAfter;
    for (const QAbstractButton *button : opened->findChildren<QAbstractButton *>())
        ticksAfter << button->objectName() + (button->isChecked() ? ":on" : ":off");
    QCOMPARE(ticksAfter, ticks);
    QCOMPARE(readConfigFile(), saved);
    const QList<QByteArray> frames = m_sim.receivedFrames().mid(m_framesSeen);
    for (const QByteArray &frame : frames)
        QVERIFY2(uint8_t(frame[1]) == ORDER_READ, frame.toHex(' ').constData());
    if (auto *failed = opened->findChild<QLineEdit *>("editNg"))
        QCOMPARE(failed->text(), QString());
    opened->close();
}

QTEST_MAIN(TestWheelOverPages)
#include "tst_wheel_over_pages.moc"
