// After a Set, a calibration, a command or write-all, clicked as a user
// clicks them in the main window against the simulator, the keyboard focus
// is back on the button once the result's box is closed: a key typed then
// changes no field and no value. The button is disabled while its request
// waits for the bus, and Qt hands the focus of a disabled widget to the next
// field, text selected, where a "7" replaced a value of 2900.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/window_main.h"
#include "protocol/parametermodel.h"
#include "protocol/receivemachine.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/toolonbus.h"
#include "tests/support/typing.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"
#include "widgets/scanstyle.h"

namespace {

// What the window holds that a key could change: every field's text and
// every parameter value.
QStringList fieldsAndValues(QWidget *window)
{
    QStringList held;
    for (const QLineEdit *edit : window->findChildren<QLineEdit *>())
        held << edit->objectName() + '=' + edit->text();
    for (const ParameterModel *model : {&ParameterModel::protection(), &ParameterModel::pack(),
                                        &ParameterModel::capacity(), &ParameterModel::module()})
        held << QString::fromLatin1(model->bytes().toHex());
    return held;
}

} // namespace

class TestFocusAfterSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void focusStaysOnTheButton_data();
    void focusStaysOnTheButton();

private:
    template <class T>
    T *child(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }
    // The writes the line carried since the last call.
    int writesOnLine();
    void activate();

    BmsSimulator m_sim;
    std::unique_ptr<Window_Main> m_window;
    std::unique_ptr<MessageBoxAnswerer> m_boxes;
    int m_framesSeen = 0;
};

void TestFocusAfterSet::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    QVERIFY(m_sim.start());
    SimDevice::install(m_sim, 1);
}

void TestFocusAfterSet::cleanup()
{
    FileDialogs::setText(nullptr);
    m_boxes.reset();
    m_window.reset();
    myScan = nullptr;
}

void TestFocusAfterSet::activate()
{
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

int TestFocusAfterSet::writesOnLine()
{
    return writesSince(m_sim, &m_framesSeen).size();
}

void TestFocusAfterSet::focusStaysOnTheButton_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("page");  // its navigation button
    QTest::addColumn<QString>("button");
    // What the user does first: "read" both parameter pages, "module" the
    // module page, "calibration" enter calibration mode (for the clock too)
    // and type a voltage.
    QTest::addColumn<QString>("before");
    // The code the button asks for; empty: none.
    QTest::addColumn<QString>("code");
    // The result's box; empty: none comes.
    QTest::addColumn<QString>("told");
    const char *const languages[] = {"simplified", "traditional", "English"};
    for (int language = 0; language < 3; ++language) {
        const auto row = [&](const char *what) {
            return &(QTest::newRow(qPrintable(QString("%1, %2").arg(languages[language], what))) << language);
        };
        *row("protection Set") << "btnXNCS" << "btn_cellOV_alarmValue" << "read" << "" << "设置成功";
        *row("configuration Set") << "btnXTCS" << "btnSetVolOpenBalance" << "read" << "" << "设置成功";
        *row("module Set") << "btnSysSetting" << "btn_setWifi" << "module" << "" << "设置成功";
        *row("write-all") << "btnXNCS" << "BtnWriteAll" << "read" << "5917ok" << "设置成功";
        *row("calibration") << "btnSysSet" << "btnAdjVolAll" << "calibration" << "" << "校准成功";
        *row("clock Set") << "btnSysSet" << "btn_setTime" << "calibration" << "" << "设置成功";
        *row("calibration mode") << "btnSysSet" << "btnEnterAdj" << "" << "" << "";
        *row("debug Set") << "btnSysDebug" << "btn_setDebug" << "" << "" << "设置成功";
        *row("restart") << "btnSysDebug" << "btn_CCXT" << "" << "5917" << "操作成功";
    }
}

void TestFocusAfterSet::focusStaysOnTheButton()
{
    QFETCH(int, language);
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QString, before);
    QFETCH(QString, code);
    QFETCH(QString, told);
    m_window = makeTool(language);
    m_boxes = std::make_unique<MessageBoxAnswerer>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY(openPort(m_window.get(), m_sim.portName()));
    if (before == "read")
        QVERIFY(readParameterPages(m_window.get()));
    child<QToolButton>(page)->click();
    if (before == "module") {
        child<QAbstractButton>("btn_readWifi")->click();
        QTRY_VERIFY_WITH_TIMEOUT(ParameterModel::module().supplied(0x2400, 78), 10000);
    }
    if (before == "calibration") {
        child<QAbstractButton>("btnEnterAdj")->click();
        QTRY_VERIFY(child<QLineEdit>("edit_allCellVol")->isEnabled());
        typeInto(child<QLineEdit>("edit_allCellVol"), "3300");
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    activate();
    writesOnLine();
    FileDialogs::setText([code](QWidget *, const QString &, const QString &, QLineEdit::EchoMode) { return code; });
    const int boxes = m_boxes->boxes.size();

    auto *clicked = child<QAbstractButton>(button);
    QTest::mouseClick(clicked, Qt::LeftButton);
    const auto toldAfterClick = [&] {
        for (int i = boxes; i < m_boxes->boxes.size(); ++i) {
            if (m_boxes->boxes.at(i).text == told)
                return true;
        }
        return false;
    };
    told = QCoreApplication::translate("Task_Bms", qPrintable(told));
    if (!told.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(toldAfterClick(), 20000);
    int writes = 0;
    QTRY_VERIFY_WITH_TIMEOUT((writes += writesOnLine()) > 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(int(g_config.linkState) == LINK_IDLE && !QApplication::activeModalWidget(), 20000);
    QVERIFY(clicked->isEnabled());
    // The box closed, the window is active again, as the window manager makes it.
    activate();
    const QStringList held = fieldsAndValues(m_window.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    QCOMPARE(fieldsAndValues(m_window.get()), held);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(clicked));
    QCOMPARE(writesOnLine(), 0);
}

QTEST_MAIN(TestFocusAfterSet)
#include "tst_focus_after_set.moc"
