// The parts of the main window that are built when first needed: a page
// opened late speaks the language in use and follows the access level, shows
// what the records already hold, and its requests reach the engine; the side
// panel works on its first showing; the parameters export without their pages
// ever being opened.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "bms_records.h"
#include "bmssim/bmssimulator.h"
#include "bmssim/simdevice.h"
#include "deviceprofile.h"
#include "filedialogs.h"
#include "global_function.h"
#include "messageboxanswerer.h"
#include "parameterfile.h"
#include "scanstyle.h"
#include "window_main.h"
#include "window_sub.h"

namespace {

// The navigation buttons of the pages built late, with their stack index.
const QList<QPair<const char *, int>> kLatePages = {{"btnHistory", 2}, {"btnSysSet", 3},   {"btnPollTest", 4},
                                                    {"btnSysDebug", 5}, {"btnXNCS", 6},    {"btnXTCS", 7},
                                                    {"btnPollSlave", 8}, {"btnSysSetting", 9}};

// Every text the widgets under `root` show, each with its widget's name.
QStringList textsOf(const QWidget *root)
{
    QStringList texts;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName() + QLatin1Char(':');
        if (auto *label = qobject_cast<const QLabel *>(w))
            texts << name + label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            texts << name + button->text();
        if (auto *group = qobject_cast<const QGroupBox *>(w))
            texts << name + group->title();
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            texts << name + edit->placeholderText();
        if (auto *combo = qobject_cast<const QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << name + combo->itemText(i);
        }
        if (auto *tabs = qobject_cast<const QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << name + tabs->tabText(i);
        }
        if (auto *view = qobject_cast<const QAbstractItemView *>(w); view && view->model()) {
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << name + view->model()->headerData(c, Qt::Horizontal).toString();
        }
        if (!w->toolTip().isEmpty())
            texts << name + w->toolTip();
        if (w->isWindow())
            texts << name + w->windowTitle();
    }
    return texts;
}

// Whether each widget under `root` is enabled and shown.
QStringList statesOf(const QWidget *root)
{
    QStringList states;
    for (const QWidget *w : root->findChildren<QWidget *>())
        states << QString("%1:%2%3").arg(w->objectName()).arg(w->isEnabled()).arg(w->isHidden());
    return states;
}

} // namespace

class TestWindowMainParts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void builtOnFirstNeed();
    void latePartsSpeakTheLanguage_data();
    void latePartsSpeakTheLanguage();
    void latePagesFollowTheAccessLevel_data();
    void latePagesFollowTheAccessLevel();
    void recordsReadBeforeThePagesAreShown();
    void latePageRequestsReachTheEngine();
    void sidePanelOnItsFirstShowing();
    void exportWithoutOpeningTheParameterPages();

private:
    void makeWindow();
    void connectToBus();
    void open(const char *button);
    template <class T>
    T *child(const char *name) const
    {
        T *w = m_window->findChild<T *>(name);
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
    QWidget *page(int index) const;

    BmsSimulator *m_sim = nullptr;
    Window_Main *m_window = nullptr;
};

void TestWindowMainParts::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
}

void TestWindowMainParts::init()
{
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    m_sim = new BmsSimulator;
    QVERIFY(m_sim->start());
    SimDevice::installParallel(*m_sim, 1, {2, 3});
}

void TestWindowMainParts::cleanup()
{
    FileDialogs::setSaveFileName(nullptr);
    delete m_window;
    m_window = nullptr;
    myScan = nullptr;
    delete m_sim;
    g_config.f_language = 0;
}

void TestWindowMainParts::makeWindow()
{
    m_window = new Window_Main;
    myScan = new ScanStyle(m_window);
    myScan->hide();
}

void TestWindowMainParts::connectToBus()
{
    child<QComboBox>("comPort")->setEditText(m_sim->portName());
    child<QComboBox>("comBaud")->setCurrentText("115200");
    child<QPushButton>("btnOpen")->click();
    QTRY_COMPARE(int(g_config.f_comOpen), 1);
}

void TestWindowMainParts::open(const char *button)
{
    child<QToolButton>(button)->click();
}

// The page on the stack at `index`, or null while it is not built.
QWidget *TestWindowMainParts::page(int index) const
{
    auto *area = m_window->findChild<QStackedWidget *>("stackedWidget")->widget(index)->findChild<QScrollArea *>();
    return area ? area->widget() : nullptr;
}

void TestWindowMainParts::builtOnFirstNeed()
{
    makeWindow();
    QVERIFY(page(0));
    for (const auto &late : kLatePages)
        QVERIFY2(!page(late.second), late.first);
    QVERIFY(!m_window->findChild<Window_SUB *>());
    for (const char *window : {"Window_Poll", "Window_Upgrade", "Dialog_LogIn", "Window_Save"})
        QVERIFY2(!m_window->findChild<QWidget *>(window), window);
    // The console holds the traffic from the start.
    QVERIFY(m_window->findChild<QWidget *>("Window_Debug"));

    for (const auto &late : kLatePages) {
        open(late.first);
        QWidget *built = page(late.second);
        QVERIFY2(built, late.first);
        QVERIFY(built->isVisible() || !m_window->isVisible());
        open(late.first);
        QCOMPARE(page(late.second), built);
    }
}

void TestWindowMainParts::latePartsSpeakTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("monitorCaption");
    QTest::newRow("traditional") << 1 << "開始監控";
    QTest::newRow("English") << 2 << "Start";
}

// A part built late shows exactly what a switch to the language in use makes
// of it.
void TestWindowMainParts::latePartsSpeakTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, monitorCaption);
    g_config.f_language = uint8_t(language);
    makeWindow();
    for (const auto &late : kLatePages)
        open(late.first);
    child<QToolButton>("btnHide")->click();
    for (const char *action : {"actionSave", "actionPoll_1", "actionLogin"})
        child<QAction>(action)->trigger();
    child<QAction>("actionUpgrade_1")->trigger();
    g_config.f_upgradeWinOpen = 0;
    QCOMPARE(page(8)->findChild<QPushButton *>("btnStart")->text(), monitorCaption);

    const QStringList built = textsOf(m_window);
    m_window->refLanguage();
    const QStringList retranslated = textsOf(m_window);
    QCOMPARE(built.size(), retranslated.size());
    for (int i = 0; i < built.size(); ++i)
        QCOMPARE(built.at(i), retranslated.at(i));
}

void TestWindowMainParts::latePagesFollowTheAccessLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("logged out") << 0;
    QTest::newRow("level 1") << 1;
    QTest::newRow("level 2") << 2;
}

// Built at an access level, a page shows what a login at that level gives it.
void TestWindowMainParts::latePagesFollowTheAccessLevel()
{
    QFETCH(int, level);
    makeWindow();
    m_window->logIn(uint8_t(level));
    for (const auto &late : kLatePages)
        open(late.first);
    QCOMPARE(page(7)->findChild<QGroupBox *>("groupBox_acp")->isHidden(), level != 2);
    QCOMPARE(page(7)->findChild<QPushButton *>("btn_bunch")->isEnabled(), level != 0);
    const QStringList built = statesOf(m_window);
    m_window->logIn(uint8_t(level));
    QCOMPARE(statesOf(m_window), built);
}

// Replies that came while a page did not exist yet are in the records: the
// page shows them when it is first opened.
void TestWindowMainParts::recordsReadBeforeThePagesAreShown()
{
    makeWindow();
    connectToBus();
    MessageBoxAnswerer boxes;
    // The protocol box of the real-time page reads the pack block.
    page(0)->findChild<QPushButton *>("btnGetDealCfg")->click();
    QTRY_VERIFY_WITH_TIMEOUT(g_config.loadedArgMask & 0x02, 10000);
    // The main window's master read.
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    child<QPushButton>("btnReadAll")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(masInfo.pollNum), 2, 10000);
    QVERIFY(!page(4) && !page(7) && !page(9));

    open("btnXTCS");
    QCOMPARE(page(7)->findChild<QLineEdit *>("editVolOpenBalance")->text(), QString("3400"));
    open("btnSysSetting");
    QCOMPARE(page(9)->findChild<QLineEdit *>("edit_bluetooth")->text(), QString("BT-PACK-1"));
    m_window->logIn(2);
    open("btnPollTest");
    QCOMPARE(page(4)->findChild<QLineEdit *>("editMPollNum")->text(), QString("2"));
}

void TestWindowMainParts::latePageRequestsReachTheEngine()
{
    makeWindow();
    connectToBus();
    MessageBoxAnswerer boxes;
    open("btnXNCS");
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    child<QPushButton>("btnReadArg")->click();
    QTRY_COMPARE_WITH_TIMEOUT(page(6)->findChild<QLineEdit *>("edit_cellOV_alarmValue")->text(), QString("3600"),
                              10000);
}

// The tiles come with the first showing of the panel, enabled as the last
// master read said, and take their values at the next tick.
void TestWindowMainParts::sidePanelOnItsFirstShowing()
{
    makeWindow();
    m_window->show();
    connectToBus();
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 10000);
    child<QPushButton>("btnReadAll")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(masInfo.pollNum), 2, 10000);
    QVERIFY(!m_window->findChild<Window_SUB *>());

    child<QToolButton>("btnHide")->click();
    QVERIFY(child<QScrollArea>("scrollArea")->isVisible());
    const QList<Window_SUB *> tiles = m_window->findChildren<Window_SUB *>();
    QCOMPARE(tiles.size(), 16);
    for (int i = 0; i < tiles.size(); ++i)
        QCOMPARE(tiles[i]->isEnabled(), i == 1 || i == 2);
    QVERIFY(tiles[1]->isVisible());
    m_window->slot_timerTask();
    QVERIFY(!tiles[1]->findChild<QLabel *>("labPackVol")->text().isEmpty());

    // Hidden and shown again: the same tiles.
    child<QToolButton>("btnHide")->click();
    child<QToolButton>("btnHide")->click();
    QCOMPARE(m_window->findChildren<Window_SUB *>(), tiles);
}

// The export takes what the parameter pages would show, also when they were
// never opened: the sets read or imported.
void TestWindowMainParts::exportWithoutOpeningTheParameterPages()
{
    makeWindow();
    bmsProInfo.cellOV_alarmValue = 3650;
    g_config.loadedArgMask = 0x07;
    QTemporaryDir dir;
    const QString path = dir.filePath("params.cfig");
    FileDialogs::setSaveFileName([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    MessageBoxAnswerer boxes;
    m_window->exportArgCfig();
    QVERIFY(boxes.boxes.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, ParameterFile::toBytes());
    QVERIFY(bytes.contains("\"a1_cellOV_alarmValue\": 3650,"));
}

QTEST_MAIN(TestWindowMainParts)
#include "tst_window_main_parts.moc"
