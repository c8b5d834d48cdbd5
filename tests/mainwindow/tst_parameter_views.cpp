// The parameter pages as views of the register models, driven as a user
// drives the tool: through the main window, with typed keys, against the
// simulator on a pseudo-terminal, counting the words that go out on the line.
// What a page shows is what goes out: nothing nobody supplied, nothing a
// refresh took away, nothing of another unit without asking.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "core/bytes.h"
#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "monitor/window_basicinfo.h"
#include "parameters/window_sysset.h"
#include "parameters/window_xncs.h"
#include "parameters/window_xtcs.h"
#include "parameters/capacitytable.h"
#include "parameters/packtable.h"
#include "parameters/protectiontable.h"
#include "paramfiles/parametertable.h"
#include "protocol/parametermodel.h"
#include "protocol/receivemachine.h"
#include "protocol/task_bms.h"
#include "protocol/writeallplan.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/simulatorports.h"
#include "tests/support/typing.h"
#include "tests/support/toolonbus.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"
#include "widgets/originnotice.h"
#include "widgets/scanstyle.h"

namespace {

// One register write the simulator received: its start and the register
// bytes behind the write guard.
struct Write {
    int start;
    QByteArray bytes;
};

constexpr int kCellCountBit = 23;
// The parameter blocks of a unit, 0x1800 up to the module block.
constexpr int kBlocksStart = 0x1800;
constexpr int kBlocksBytes = 0x2050 - 0x1800;

// The bytes of the write at `start` among `writes`; null when none went there.
QByteArray sentTo(const QList<Write> &writes, int start)
{
    for (const Write &write : writes) {
        if (write.start == start)
            return write.bytes;
    }
    return QByteArray();
}

bool readFromSelected(const ParameterModel &model, int reg)
{
    const ParameterModel::Origin origin = model.origin(reg);
    return origin.kind == ParameterModel::Origin::Read && origin.unit == g_config.curAddr;
}

} // namespace

class TestParameterViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unreadValuesNeverGoOut();
    void typedValueOutlivesEveryRefresh_data();
    void typedValueOutlivesEveryRefresh();
    void optionWordTickedInPartIsLeftOut();
    void oneRegisterOneValueOnTwoPages();
    void everySetAsksBeforeWritingAnotherUnitsValues();
    void badValueStopsWriteAllOnlyWhereItWouldGoOut();
    void writeAllSendsWhatTheClickTook();
    void protocolBoxWriteReachesEveryPage();
    void protocolBoxWriteIsMadeAtItsClick();
    void readTextGoesBackAsItsBytes_data();
    void readTextGoesBackAsItsBytes();
    void unitsNamedAsTheCaptionNamesThem();
    void copiedValuesSayWhereTheyWereWritten();
    void valueNoItemShowsIsShownAsItsNumber();
    void originLineCountsValuesAsTheExport();
    void fileImportedWhileWriteAllRunsKeeps();
    void typedOrImportedWhileAReadIsOnTheLineKeeps_data();
    void typedOrImportedWhileAReadIsOnTheLineKeeps();
    void valueKeptAgainstAReadSaysWhatTheUnitHolds_data();
    void valueKeptAgainstAReadSaysWhatTheUnitHolds();
    void answerOutdatesAReadAskedBeforeTheWrite_data();
    void answerOutdatesAReadAskedBeforeTheWrite();
    void resetAfterReadIsSaidBeforeWriting_data();
    void resetAfterReadIsSaidBeforeWriting();
    void unansweredResetIsSaid_data();
    void unansweredResetIsSaid();
    void editedTextSaysWhatBecomesOfUnreadableBytes_data();
    void editedTextSaysWhatBecomesOfUnreadableBytes();

private:
    template <class T>
    T *child(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }
    // A tool started for the first time, logged in, its port open to the simulator.
    void startTool(const QString &baud = "115200");
    void open(const char *navigation);
    void readProtection();
    void readConfiguration();
    void readModule();
    // Clicks the page's Read and waits until its request of the block at `start` went out.
    void clickReadUntilAsked(int start);
    // Clicks a command button of the system debug page, its code given.
    void clickCommand(const QString &button);
    // Confirms write-all with its code and waits for the result: the prompts
    // shown. `duringPrompt` runs while the code is asked for.
    QStringList writeAll(const std::function<void()> &duringPrompt = nullptr);
    // The prompt for write-all's code, which is then cancelled.
    QString writeAllPrompt();
    // The writes the line carried since the last call.
    QList<Write> writesOnLine();
    QString exportParameterFile();
    void import(const QString &path);
    QString writeFile(const QByteArray &json);

    BmsSimulator m_sim;
    std::unique_ptr<Window_Main> m_window;
    std::unique_ptr<MessageBoxAnswerer> m_boxes;
    QTemporaryDir m_dir;
    int m_framesSeen = 0;
    int m_files = 0;
};

void TestParameterViews::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
    QVERIFY(m_sim.start());
}

void TestParameterViews::init()
{
    SimDevice::install(m_sim, 1);
    SimDevice::install(m_sim, 2);
    startTool();
}

void TestParameterViews::cleanup()
{
    FileDialogs::setText(nullptr);
    FileDialogs::setSaveFileName(nullptr);
    FileDialogs::setOpenFileName(nullptr);
    m_boxes.reset();
    m_window.reset();
    myScan = nullptr;
    m_sim.clearFaults();
    m_sim.setPacingBaud(0);
}

void TestParameterViews::startTool(const QString &baud)
{
    m_boxes.reset();
    m_window.reset();
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    // The cell count pauses a run 5 s; the tests here are about the other values.
    g_config.writeAllMaskCap = g_config.writeAllMaskCap & ~(1u << kCellCountBit);
    m_window = std::make_unique<Window_Main>();
    SimulatorPorts::keep(m_window.get());
    myScan = new ScanStyle(m_window.get());
    m_window->logIn(2);
    m_boxes = std::make_unique<MessageBoxAnswerer>();
    child<QComboBox>("comPort")->setEditText(m_sim.portName());
    child<QComboBox>("comBaud")->setCurrentText(baud);
    child<QPushButton>("btnOpen")->click();
    QTRY_COMPARE(int(g_config.f_comOpen), 1);
    writesOnLine();
}

void TestParameterViews::open(const char *navigation)
{
    child<QToolButton>(navigation)->click();
}

void TestParameterViews::readProtection()
{
    open("btnXNCS");
    child<QPushButton>("btnReadArg")->click();
    QTRY_VERIFY_WITH_TIMEOUT(readFromSelected(ParameterModel::protection(), 0x1800), 10000);
}

void TestParameterViews::readConfiguration()
{
    open("btnXTCS");
    child<QPushButton>("btnReadArg")->click();
    QTRY_VERIFY_WITH_TIMEOUT(readFromSelected(ParameterModel::capacity(), 0x2000), 10000);
    QVERIFY(readFromSelected(ParameterModel::pack(), 0x1C00));
}

void TestParameterViews::readModule()
{
    open("btnSysSetting");
    child<QPushButton>("btn_readWifi")->click();
    QTRY_VERIFY_WITH_TIMEOUT(ParameterModel::module().supplied(0x2400, 78), 10000);
}

void TestParameterViews::clickReadUntilAsked(int start)
{
    const int sent = m_sim.receivedFrames().size();
    const auto asked = [&] {
        const QList<QByteArray> frames = m_sim.receivedFrames().mid(sent);
        return std::any_of(frames.cbegin(), frames.cend(), [start](const QByteArray &frame) {
            return uint8_t(frame.at(1)) == ORDER_READ && get16be(bytesOf(frame) + 2) == start;
        });
    };
    child<QPushButton>("btnReadArg")->click();
    QTRY_VERIFY_WITH_TIMEOUT(asked(), 10000);
}

void TestParameterViews::clickCommand(const QString &button)
{
    open("btnSysDebug");
    FileDialogs::setText([](QWidget *, const QString &, const QString &, QLineEdit::EchoMode) { return QString("5917"); });
    child<QPushButton>(button)->click();
    FileDialogs::setText(nullptr);
}

QStringList TestParameterViews::writeAll(const std::function<void()> &duringPrompt)
{
    QStringList asked;
    int before = m_boxes->boxes.size();
    FileDialogs::setText([&](QWidget *, const QString &, const QString &label, QLineEdit::EchoMode) {
        asked << label;
        if (duringPrompt)
            duringPrompt();
        // What the prompt's own work showed is no result of the run.
        before = m_boxes->boxes.size();
        return QStringLiteral("5917ok");
    });
    child<QPushButton>("BtnWriteAll")->click();
    // The run's result follows the code; only the notice of what is left out is a warning.
    const auto ended = [&] {
        return m_boxes->boxes.size() > before && m_boxes->boxes.last().icon != QMessageBox::Warning;
    };
    if (!asked.isEmpty() && !QTest::qWaitFor(ended, 30000))
        qWarning("write-all showed no result");
    FileDialogs::setText(nullptr);
    return asked;
}

QString TestParameterViews::writeAllPrompt()
{
    QString asked;
    FileDialogs::setText([&asked](QWidget *, const QString &, const QString &label, QLineEdit::EchoMode) {
        asked = label;
        return QString();
    });
    child<QPushButton>("BtnWriteAll")->click();
    FileDialogs::setText(nullptr);
    return asked;
}

QList<Write> TestParameterViews::writesOnLine()
{
    QList<Write> writes;
    for (const QByteArray &frame : writesSince(m_sim, &m_framesSeen)) {
        const auto *p = reinterpret_cast<const uint8_t *>(frame.constData());
        writes.append({get16be(p + 2), frame.mid(12, get16be(p + 6) - 4)});
    }
    return writes;
}

QString TestParameterViews::exportParameterFile()
{
    const QString path = m_dir.filePath(QString("export%1.cfig").arg(++m_files));
    FileDialogs::setSaveFileName([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    child<QPushButton>("BtnDeriveArg")->click();
    QWidget *choice = nullptr;
    if (QTest::qWaitFor([&] { return (choice = QApplication::activeModalWidget()) && choice->inherits("Dialog_ExportArg"); }))
        choice->findChild<QPushButton *>("btn_sure")->click();
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }))
        qWarning("nothing exported");
    return path;
}

void TestParameterViews::import(const QString &path)
{
    FileDialogs::setOpenFileName([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    child<QPushButton>("BtnLeadArg")->click();
    FileDialogs::setOpenFileName(nullptr);
}

QString TestParameterViews::writeFile(const QByteArray &json)
{
    const QString path = m_dir.filePath(QString("file%1.cfig").arg(++m_files));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(json);
    return path;
}

// A newcomer opens the configuration page without reading it, reads the
// protection page, exports, imports that file and writes all: nothing of
// the unread values is exported nor sent as 0; they are named instead.
void TestParameterViews::unreadValuesNeverGoOut()
{
    open("btnXTCS");
    QCOMPARE(child<QLineEdit>("editTempHotOpen")->text(), QString());
    QCOMPARE(child<QComboBox>("comPackType")->currentIndex(), -1);
    QCOMPARE(child<OriginNotice>("label_origin")->text(), QString("未读取（当前选择 BMS00）"));
    readProtection();
    const QByteArray unit = m_sim.registers(1, kBlocksStart, kBlocksBytes);

    const QString path = exportParameterFile();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject exported = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(exported.size(), ProtectionTable::kWords);
    QVERIFY2(m_boxes->boxes.last().text.startsWith(
                 "51 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入），未导出：\n电池类型\n"),
             qPrintable(m_boxes->boxes.last().text));

    import(path);
    QCOMPARE(m_boxes->boxes.last().text, QString("导入参数成功"));
    QCOMPARE(child<QLineEdit>("editTempHotOpen")->text(), QString());
    QVERIFY(writeAll().isEmpty());
    QCOMPARE(m_boxes->boxes.last().text, QString("导入的文件中没有PACK参数\n请先导入参数文件 或 读取PACK参数"));
    QCOMPARE(writesOnLine().size(), 0);

    // Read whole, the unit gets back exactly what it holds.
    readConfiguration();
    QCOMPARE(writeAll(), QStringList{"如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    const QList<Write> writes = writesOnLine();
    QCOMPARE(writes.size(), 1 + 21 + 29);
    for (const Write &write : writes)
        QCOMPARE(write.bytes.toHex(), unit.mid(write.start - kBlocksStart, write.bytes.size()).toHex());
    QCOMPARE(m_sim.registers(1, kBlocksStart, kBlocksBytes), unit);
}

void TestParameterViews::typedValueOutlivesEveryRefresh_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("cellOv");  // word 0x1800 as write-all sends it
    QTest::newRow("the page shown again") << "show" << QByteArray::fromHex("04d2");
    QTest::newRow("an import that refuses the value") << "refused" << QByteArray::fromHex("04d2");
    QTest::newRow("an import without the key") << "without" << QByteArray::fromHex("04d2");
    QTest::newRow("Ctrl+Z") << "undo" << QByteArray::fromHex("0e10");
}

// What the user typed stays on the page and stays what goes out, whichever
// way the page is refilled.
void TestParameterViews::typedValueOutlivesEveryRefresh()
{
    QFETCH(QString, route);
    QFETCH(QByteArray, cellOv);
    readProtection();
    readConfiguration();
    open("btnXNCS");
    auto *edit = child<QLineEdit>("edit_cellOV_alarmValue");
    typeInto(edit, "1234");
    if (route == "show") {
        open("btnXTCS");
        open("btnXNCS");
    } else if (route == "refused") {
        import(writeFile("{\"a1_cellOV_alarmValue\": 70000}"));
        QVERIFY(m_boxes->boxes.last().text.startsWith("导入参数成功，1 个值无效，保留原值："));
    } else if (route == "without") {
        import(writeFile("{\"a2_cellOV_alarmRValue\": 3500}"));
        QCOMPARE(m_boxes->boxes.last().text, QString("导入参数成功"));
    } else {
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(edit->text(), QString(route == "undo" ? "3600" : "1234"));
    QCOMPARE(writeAll(), QStringList{"如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    const QList<Write> writes = writesOnLine();
    QCOMPARE(writes.first().start, 0x1800);
    QCOMPARE(writes.first().bytes.size(), 202);
    QCOMPARE(writes.first().bytes.left(4).toHex(),
             (cellOv + (route == "without" ? QByteArray::fromHex("0dac") : m_sim.registers(1, 0x1802, 2))).toHex());
    QCOMPARE(m_sim.registers(1, 0x1800, 2).toHex(), cellOv.toHex());
}

// One box ticked on an option word nobody supplied (the unit holds 0x0155):
// the word is no value, write-all leaves it out and says so, the page's Set
// asks, and the unit keeps its beeper, anti-theft and positioning.
void TestParameterViews::optionWordTickedInPartIsLeftOut()
{
    readProtection();
    readConfiguration();
    QFile exported(exportParameterFile());
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QJsonObject file = QJsonDocument::fromJson(exported.readAll()).object();
    file.remove("z031_functionCfg");
    const QString path = writeFile(QJsonDocument(file).toJson());

    startTool();
    import(path);
    QCOMPARE(m_boxes->boxes.last().text, QString("导入参数成功"));
    open("btnXTCS");
    QVERIFY(!child<QCheckBox>("chk_heat")->isChecked());
    child<QCheckBox>("chk_heat")->click();
    QVERIFY(child<QCheckBox>("chk_heat")->isChecked());

    m_boxes->whileOpen = &MessageBoxAnswerer::cancel;
    child<QPushButton>("btn_function")->click();
    m_boxes->whileOpen = nullptr;
    QCOMPARE(m_boxes->boxes.last().text, QString("1 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入）：\n"
                                                "功能配置\n确定写入吗？"));
    QCOMPARE(writesOnLine().size(), 0);

    writeAll();
    QVERIFY2(m_boxes->boxes.at(m_boxes->boxes.size() - 2).text.contains("一键写入不会写入它们：\n功能配置"),
             qPrintable(m_boxes->boxes.at(m_boxes->boxes.size() - 2).text));
    for (const Write &write : writesOnLine())
        QVERIFY2(write.start + write.bytes.size() <= 0x203E, qPrintable(QString::number(write.start, 16)));
    QCOMPARE(m_sim.registers(1, 0x203E, 2).toHex(), QByteArray("0155"));
}

// The Bluetooth name is one register on two pages: set on the module page,
// the configuration page shows it at once, and write-all sends it, not the
// name read before.
void TestParameterViews::oneRegisterOneValueOnTwoPages()
{
    readProtection();
    readConfiguration();
    QCOMPARE(child<QLineEdit>("editFactoryCode")->text(), QString("BT-PACK-1"));
    open("btnSysSetting");
    typeInto(child<QLineEdit>("edit_bluetooth"), "NEWNAME");
    QCOMPARE(child<QLineEdit>("editFactoryCode")->text(), QString("NEWNAME"));
    child<QPushButton>("btn_setBlueTh")->click();
    QTRY_COMPARE(m_sim.registers(1, 0x1C58, 8), QByteArray("NEWNAME\0", 8));
    QTRY_COMPARE(ParameterModel::pack().origin(0x1C58).kind, ParameterModel::Origin::Written);
    writesOnLine();

    writeAll();
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    bool named = false;
    for (const Write &write : writesOnLine()) {
        if (write.start == 0x1C58) {
            QCOMPARE(write.bytes.left(8), QByteArray("NEWNAME\0", 8));
            named = true;
        }
    }
    QVERIFY(named);
    QCOMPARE(m_sim.registers(1, 0x1C58, 8), QByteArray("NEWNAME\0", 8));
    open("btnXTCS");
    QCOMPARE(child<QLineEdit>("editFactoryCode")->text(), QString("NEWNAME"));
}

// Unit 1 read, unit 2 selected and its read failed: every Set of every page
// asks first, in write-all's words, and Cancel sends nothing; a Set the user
// goes on with writes its group to unit 2 and nothing else.
void TestParameterViews::everySetAsksBeforeWritingAnotherUnitsValues()
{
    readProtection();
    readConfiguration();
    readModule();
    child<QPushButton>("btnBms2")->click();
    QCOMPARE(int(g_config.curAddr), 2);
    m_sim.removeUnit(2);
    open("btnXNCS");
    child<QPushButton>("btnReadArg")->click();
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("btnBms2")->styleSheet().contains("255, 100, 100"), 15000);
    // Unit 2 back, holding values of its own.
    SimDevice::install(m_sim, 2);
    QByteArray own(kBlocksBytes, '\0');
    for (int i = 0; i < own.size(); ++i)
        own[i] = char(i * 7 + 5);
    m_sim.setRegisters(2, kBlocksStart, own);
    m_sim.setRegisters(2, 0x243A, QByteArray(20, '\x11'));
    const QByteArray unit2 = m_sim.registers(2, kBlocksStart, kBlocksBytes);
    const QString notice = child<OriginNotice>("label_origin")->text();
    QVERIFY2(notice.startsWith("参数读自 BMS00 ") && notice.endsWith("（当前选择 BMS01）"), qPrintable(notice));
    writesOnLine();

    // Each page's own buttons: the live page has a button of one of these names too.
    QList<QPushButton *> sets;
    auto *protection = m_window->findChild<Window_XNCS *>();
    for (int i = 0; i < ProtectionTable::kWords; ++i)
        sets << protection->findChild<QPushButton *>(QString("btn_") + ProtectionTable::word(i).field);
    auto *configuration = m_window->findChild<Window_XTCS *>();
    for (int i = 0; i < PackTable::kFields; ++i) {
        if (PackTable::field(i).button)
            sets << configuration->findChild<QPushButton *>(PackTable::field(i).button);
    }
    for (int i = 0; i < CapacityTable::kFields; ++i)
        sets << configuration->findChild<QPushButton *>(CapacityTable::field(i).button);
    auto *module = m_window->findChild<Window_SysSet *>();
    for (const char *name : {"btn_setWifi", "btn_setModule", "btn_setGyro", "btn_unlock", "btn_setBlueTh"})
        sets << module->findChild<QPushButton *>(name);
    m_boxes->whileOpen = &MessageBoxAnswerer::cancel;
    for (QPushButton *set : qAsConst(sets)) {
        const int before = m_boxes->boxes.size();
        set->click();
        QVERIFY2(m_boxes->boxes.size() == before + 1, qPrintable(set->objectName()));
        QVERIFY2(m_boxes->boxes.last().text.startsWith("参数读自 BMS00，将写入 BMS01\n"), qPrintable(set->objectName()));
        QCOMPARE(m_boxes->boxes.last().icon, QMessageBox::Question);
    }
    m_boxes->whileOpen = nullptr;
    QCOMPARE(sets.size(), 104 + 23 + 30 + 5);
    QCOMPARE(writesOnLine().size(), 0);
    QCOMPARE(m_sim.registers(2, kBlocksStart, kBlocksBytes), unit2);

    module->findChild<QPushButton *>("btn_setGyro")->click();
    QTRY_COMPARE(m_sim.registers(2, 0x243A, 20), m_sim.registers(1, 0x243A, 20));
    const QList<Write> writes = writesOnLine();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().start, 0x243A);
    QCOMPARE(m_sim.registers(2, kBlocksStart, kBlocksBytes), unit2);
}

// A typed text that is no value stops write-all only where the run would
// send it, and before the code is asked for, naming what the field takes.
void TestParameterViews::badValueStopsWriteAllOnlyWhereItWouldGoOut()
{
    readProtection();
    readConfiguration();
    open("btnXNCS");
    typeInto(child<QLineEdit>("edit_cellOV_alarmValue"), "abc");
    const uint32_t selection = g_config.writeAllMaskPerf;
    g_config.writeAllMaskPerf = 0;
    QCOMPARE(writeAll().size(), 1);
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    for (const Write &write : writesOnLine())
        QVERIFY(write.start >= 0x1C00);

    g_config.writeAllMaskPerf = selection;
    QVERIFY(writeAll().isEmpty());
    QCOMPARE(m_boxes->boxes.last().text,
             QString("“单体过压告警值”的值“abc”无效：不是数字或超出范围（0 至 65535）"));
    QCOMPARE(writesOnLine().size(), 0);
}

// A value typed before the click, and unit 1 selected at the click: while the
// code is asked for, unit 2 is selected and read on both pages. What goes out
// to unit 1 is what the prompt was about: the typed value and unit 1's own.
void TestParameterViews::writeAllSendsWhatTheClickTook()
{
    readProtection();
    readConfiguration();
    const QByteArray unit1 = m_sim.registers(1, kBlocksStart, kBlocksBytes);
    QByteArray own(kBlocksBytes, '\0');
    for (int i = 0; i < own.size(); ++i)
        own[i] = char(i * 5 + 3);
    m_sim.setRegisters(2, kBlocksStart, own);
    open("btnXNCS");
    typeInto(child<QLineEdit>("edit_cellOV_alarmValue"), "1234");

    const QStringList asked = writeAll([&] {
        child<QPushButton>("btnBms2")->click();
        readProtection();
        readConfiguration();
    });
    QCOMPARE(asked, QStringList{"如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    const QList<Write> writes = writesOnLine();
    QCOMPARE(writes.size(), 1 + 21 + 29);
    QByteArray expected = unit1;
    expected.replace(0, 2, QByteArray::fromHex("04d2"));
    for (const Write &write : writes)
        QCOMPARE(write.bytes.toHex(), expected.mid(write.start - kBlocksStart, write.bytes.size()).toHex());
    QCOMPARE(m_sim.registers(1, kBlocksStart, kBlocksBytes).toHex(), expected.toHex());
    QCOMPARE(m_sim.registers(2, kBlocksStart, kBlocksBytes), own);

    // The read that landed after the click keeps over the run's answers: the
    // pages show unit 2's values as read from it, and the next write-all to
    // unit 2 sends them back without asking about another unit.
    QCOMPARE(ParameterModel::protection().bytes(), own.left(ParameterModel::protection().bytes().size()));
    QCOMPARE(ParameterModel::capacity().bytes(),
             own.mid(0x2000 - kBlocksStart, ParameterModel::capacity().bytes().size()));
    QVERIFY(readFromSelected(ParameterModel::protection(), 0x1800));
    QVERIFY(readFromSelected(ParameterModel::pack(), 0x1C00));
    open("btnXNCS");
    const QString notice = m_window->findChild<Window_XNCS *>()->findChild<OriginNotice *>()->text();
    QVERIFY2(notice.startsWith("参数读自 BMS01 ") && !notice.contains("当前选择"), qPrintable(notice));
    QCOMPARE(writeAll(), QStringList{"如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    const QList<Write> again = writesOnLine();
    QCOMPARE(again.size(), 1 + 21 + 29);
    for (const Write &write : again)
        QCOMPARE(write.bytes.toHex(), own.mid(write.start - kBlocksStart, write.bytes.size()).toHex());
    QCOMPARE(m_sim.registers(2, kBlocksStart, kBlocksBytes), own);
}

// The real-time page's protocol box writes one word around the parameter
// pages: once the unit answered, the configuration page shows it as written
// and write-all sends it, not the protocol read before.
void TestParameterViews::protocolBoxWriteReachesEveryPage()
{
    readProtection();
    readConfiguration();
    QCOMPARE(int(g_config.f_firstOpenPoll), 0);
    const uint16_t before = get16be(reinterpret_cast<const uint8_t *>(m_sim.registers(1, 0x1C7E, 2).constData()));
    const int chosen = before == 5 ? 6 : 5;
    open("btnBasic");
    auto *live = m_window->findChild<Window_BasicInfo *>();
    auto *box = live->findChild<QComboBox *>("com485DealConfig");
    box->setCurrentIndex(chosen);
    emit box->activated(chosen);
    live->findChild<QPushButton *>("btnSet485DealConfig")->click();
    QTRY_COMPARE(m_sim.registers(1, 0x1C7E, 2).toHex(), QByteArray::fromHex("000" + QByteArray::number(chosen)).toHex());
    QTRY_COMPARE(ParameterModel::pack().word(0x1C7E), uint16_t(chosen));
    QCOMPARE(ParameterModel::pack().origin(0x1C7E).kind, ParameterModel::Origin::Written);

    open("btnXTCS");
    auto *configuration = m_window->findChild<Window_XTCS *>();
    QCOMPARE(configuration->findChild<QComboBox *>("com485DealConfig")->currentIndex(), chosen);
    const QString notice = configuration->findChild<OriginNotice *>()->text();
    QVERIFY2(notice.contains("参数已写入 BMS00 "), qPrintable(notice));
    writesOnLine();
    writeAll();
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    QCOMPARE(sentTo(writesOnLine(), 0x1C7E).toHex(), QByteArray::fromHex("000" + QByteArray::number(chosen)).toHex());
    QCOMPARE(get16be(reinterpret_cast<const uint8_t *>(m_sim.registers(1, 0x1C7E, 2).constData())), uint16_t(chosen));
}

// A file imported while the protocol box's Set waits for the bus (a Read of
// the protection page holds it, 2400 baud) is newer than the Set's click:
// the unit's answer leaves the file's protocol word, and the next write-all
// sends it.
void TestParameterViews::protocolBoxWriteIsMadeAtItsClick()
{
    m_sim.setPacingBaud(2400, BmsSimulator::Pacing::Bytes);
    startTool("2400");
    readProtection();
    readConfiguration();
    QCOMPARE(int(g_config.f_firstOpenPoll), 0);
    const uint16_t held = get16be(bytesOf(m_sim.registers(1, 0x1C7E, 2)));
    const int chosen = held == 5 ? 6 : 5, fromFile = 9;
    const QString path = writeFile(QByteArray("{\"y021_deal485Type\": ") + QByteArray::number(fromFile) + "}");
    open("btnBasic");
    auto *live = m_window->findChild<Window_BasicInfo *>();
    auto *box = live->findChild<QComboBox *>("com485DealConfig");
    box->setCurrentIndex(chosen);
    emit box->activated(chosen);
    writesOnLine();

    open("btnXNCS");
    child<QPushButton>("btnReadArg")->click();
    open("btnBasic");
    QTRY_COMPARE(int(g_config.linkState), int(LINK_BUSY));
    QTimer::singleShot(0, this, [&] { import(path); });
    live->findChild<QPushButton *>("btnSet485DealConfig")->click();
    QTRY_COMPARE_WITH_TIMEOUT(get16be(bytesOf(m_sim.registers(1, 0x1C7E, 2))), uint16_t(chosen), 10000);
    QTRY_COMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    const QList<Write> writes = writesOnLine();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().start, 0x1C7E);
    QCOMPARE(ParameterModel::pack().word(0x1C7E), uint16_t(fromFile));
    QCOMPARE(ParameterModel::pack().origin(0x1C7E).kind, ParameterModel::Origin::File);
    open("btnXTCS");
    auto *configuration = m_window->findChild<Window_XTCS *>();
    QCOMPARE(configuration->findChild<QComboBox *>("com485DealConfig")->currentIndex(), fromFile);

    // The next write-all, of that word alone, sends the file's protocol.
    for (const WriteAllPlan::Item &item : WriteAllPlan::items()) {
        if (item.start == 0x1C7E)
            g_config.writeAllMaskPack = 1u << item.bit;
    }
    g_config.writeAllMaskPerf = 0;
    g_config.writeAllMaskCap = 0;
    QCOMPARE(writeAll(), QStringList{"如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    const QList<Write> again = writesOnLine();
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().start, 0x1C7E);
    QCOMPARE(get16be(bytesOf(again.first().bytes)), uint16_t(fromFile));
    QCOMPARE(get16be(bytesOf(m_sim.registers(1, 0x1C7E, 2))), uint16_t(fromFile));
}

void TestParameterViews::readTextGoesBackAsItsBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("one byte no UTF-8") << QByteArray::fromHex("41ff42");
    // 24 bytes, five of them no UTF-8: as U+FFFD they would take 34.
    QTest::newRow("24 bytes, five no UTF-8") << QByteArray("SN-\xff\xfe-2024-\xc0\xc1-XY-\xf8-00001");
}

// A bar code read with bytes that are no UTF-8 shows them as U+FFFD; one key
// typed and undone, the field shows what was read, and what was read goes out.
void TestParameterViews::readTextGoesBackAsItsBytes()
{
    QFETCH(QByteArray, text);
    const QByteArray field = text + QByteArray(30 - text.size(), '\0');
    m_sim.setRegisters(1, 0x1C10, field);
    readProtection();
    readConfiguration();
    auto *edit = child<QLineEdit>("editBmsBarCode");
    const QString shown = edit->text();
    QVERIFY(shown.contains(QChar(0xFFFD)));
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(edit->text(), shown + "x");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), shown);

    writeAll();
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    QCOMPARE(sentTo(writesOnLine(), 0x1C10).toHex(), field.toHex());
    QCOMPARE(m_sim.registers(1, 0x1C10, 30).toHex(), field.toHex());
}

// Whatever is selected, the origin line and the prompts name the units as the
// caption above the address buttons does.
void TestParameterViews::unitsNamedAsTheCaptionNamesThem()
{
    readProtection();
    readConfiguration();
    const auto caption = [this] { return child<QLabel>("lab_num")->text(); };
    QCOMPARE(caption(), QString("BMS00"));
    child<QPushButton>("btnBms2")->click();
    QCOMPARE(caption(), QString("BMS01"));
    QCOMPARE(child<QPushButton>("btnBms2")->text(), QString("1"));
    QCOMPARE(writeAllPrompt(), QString("参数读自 BMS00，将写入 BMS01\n如果确定修改所有参数,\n请输入 5917ok"));
    open("btnXTCS");
    QVERIFY2(child<OriginNotice>("label_origin")->text().endsWith("（当前选择 " + caption() + "）"),
             qPrintable(child<OriginNotice>("label_origin")->text()));

    // Unit 2's values, unit 1 selected.
    readConfiguration();
    readProtection();
    child<QPushButton>("btnBms1")->click();
    QCOMPARE(caption(), QString("BMS00"));
    QCOMPARE(writeAllPrompt(), QString("参数读自 BMS01，将写入 BMS00\n如果确定修改所有参数,\n请输入 5917ok"));
    open("btnXTCS");
    const QString notice = child<OriginNotice>("label_origin")->text();
    QVERIFY2(notice.startsWith("参数读自 BMS01 ") && notice.endsWith("（当前选择 " + caption() + "）"),
             qPrintable(notice));

    // In English too.
    child<QAction>("actionEnglish_1")->trigger();
    QCOMPARE(caption(), QString("BMS00"));
    QVERIFY2(writeAllPrompt().startsWith("The parameters were read from BMS01 and will be written to BMS00\n"),
             qPrintable(writeAllPrompt()));
    const QString english = child<OriginNotice>("label_origin")->text();
    QVERIFY2(english.startsWith("Read from BMS01 at ") && english.endsWith(" (BMS00 selected)"), qPrintable(english));
    QCOMPARE(writesOnLine().size(), 0);
}

// Unit 1 copied to unit 2, then to unit 3: nothing was read from unit 2, its
// values were written there, and the prompt says so.
void TestParameterViews::copiedValuesSayWhereTheyWereWritten()
{
    SimDevice::install(m_sim, 3);
    readProtection();
    readConfiguration();
    child<QPushButton>("btnBms2")->click();
    QCOMPARE(writeAll(), QStringList{"参数读自 BMS00，将写入 BMS01\n如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    writesOnLine();
    child<QPushButton>("btnBms3")->click();
    QCOMPARE(writeAllPrompt(), QString("参数已写入 BMS01，将写入 BMS02\n如果确定修改所有参数,\n请输入 5917ok"));
    QCOMPARE(writesOnLine().size(), 0);
}

// A protocol number no item of the list stands for is shown as its number,
// stays to be chosen back after another item was chosen and written, and
// goes out as chosen; a read of a value the list holds takes it away.
void TestParameterViews::valueNoItemShowsIsShownAsItsNumber()
{
    m_sim.setRegisters(1, 0x1C76, QByteArray::fromHex("0014"));
    readProtection();
    readConfiguration();
    auto *configuration = m_window->findChild<Window_XTCS *>();
    auto *combo = configuration->findChild<QComboBox *>("comDealConfig");
    QCOMPARE(combo->currentText(), QString("20"));
    const auto choose = [combo](int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    choose(3);
    // Another edit refreshes every field of the block.
    typeInto(child<QLineEdit>("editTempHotOpen"), "40");
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(combo->count(), 17);
    writesOnLine();
    writeAll();
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    QCOMPARE(sentTo(writesOnLine(), 0x1C76).toHex(), QByteArray("0003"));
    QCOMPARE(combo->itemText(16), QString("20"));

    choose(16);
    QCOMPARE(ParameterModel::pack().word(0x1C76), uint16_t(20));
    writeAll();
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    QCOMPARE(sentTo(writesOnLine(), 0x1C76).toHex(), QByteArray("0014"));

    m_sim.setRegisters(1, 0x1C76, QByteArray::fromHex("0005"));
    readConfiguration();
    QCOMPARE(combo->currentIndex(), 5);
    QCOMPARE(combo->count(), 16);
}

// Two 32-bit totals emptied: two values, as the export names them, not four words.
void TestParameterViews::originLineCountsValuesAsTheExport()
{
    readProtection();
    readConfiguration();
    open("btnXTCS");
    typeInto(child<QLineEdit>("editCapAllChg"), "");
    typeInto(child<QLineEdit>("editCapAllDsg"), "");
    const QString notice = m_window->findChild<Window_XTCS *>()->findChild<OriginNotice *>()->text();
    QVERIFY2(notice.contains("；2 个值未读取"), qPrintable(notice));
    exportParameterFile();
    QVERIFY2(m_boxes->boxes.last().text.startsWith("2 个值没有人提供"), qPrintable(m_boxes->boxes.last().text));
}

// A file imported while write-all runs (in its pause after the cell count):
// the run's answered writes replace none of the file's values, which keep
// their origin; a page's read is refused meanwhile. The next write-all sends
// the file's values, with no copy line.
void TestParameterViews::fileImportedWhileWriteAllRunsKeeps()
{
    readProtection();
    readConfiguration();
    const QByteArray unit = m_sim.registers(1, kBlocksStart, kBlocksBytes);
    const auto models = [] {
        return ParameterModel::protection().bytes() + ParameterModel::pack().bytes()
            + ParameterModel::capacity().bytes();
    };
    // Where a register lies in the three blocks one after the other.
    const int packAt = ParameterModel::protection().bytes().size();
    const int capacityAt = packAt + ParameterModel::pack().bytes().size();
    const auto at = [&](int reg) {
        return reg >= 0x2000 ? capacityAt + reg - 0x2000 : reg >= 0x1C00 ? packAt + reg - 0x1C00 : reg - 0x1800;
    };
    // The file: every word the export holds changed, the first cell over-voltage alarm 3555.
    QFile exported(exportParameterFile());
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QJsonObject file = QJsonDocument::fromJson(exported.readAll()).object();
    QByteArray fromFile = models();
    int changed = 0;
    for (const Parameter &parameter : ParameterTable::parameters()) {
        if (parameter.isText || !file.contains(parameter.key))
            continue;
        const int value = parameter.key == "a1_cellOV_alarmValue" ? 3555 : (file[parameter.key].toInt() + 1) % 0x10000;
        file[parameter.key] = value;
        fromFile[at(parameter.address)] = char(value >> 8);
        fromFile[at(parameter.address) + 1] = char(value);
        ++changed;
    }
    QVERIFY2(changed >= 150, qPrintable(QString::number(changed)));
    const QString path = writeFile(QJsonDocument(file).toJson());
    const QString name = QFileInfo(path).fileName();

    // Imported once the cell count is on the line (the run then pauses for
    // 5 s), and a page's read clicked.
    g_config.writeAllMaskCap = g_config.writeAllMaskCap | (1u << kCellCountBit);
    bool imported = false;
    int readsDuringRun = -1;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        const QList<QByteArray> frames = m_sim.receivedFrames();
        const bool cellCountSent = std::any_of(frames.begin() + m_framesSeen, frames.end(), [](const QByteArray &frame) {
            const auto *p = reinterpret_cast<const uint8_t *>(frame.constData());
            return frame.size() > 12 && p[1] == ORDER_WRITE && get16be(p + 2) == 0x2032;
        });
        if (!cellCountSent || imported)
            return;
        watch.stop();
        imported = true;
        const int before = frames.size();
        import(path);
        open("btnXNCS");
        child<QPushButton>("btnReadArg")->click();
        readsDuringRun = 0;
        for (const QByteArray &frame : m_sim.receivedFrames().mid(before))
            readsDuringRun += uint8_t(frame.at(1)) == ORDER_READ;
    });
    writesOnLine();
    watch.start();
    writeAll();
    watch.stop();
    // The refused read's box came first.
    QTRY_VERIFY2_WITH_TIMEOUT(m_boxes->boxes.last().text == "设置成功", qPrintable(m_boxes->boxes.last().text), 30000);
    QVERIFY(imported);
    QCOMPARE(readsDuringRun, 0);
    bool importBox = false, readRefused = false;
    for (const MessageBoxAnswerer::Box &box : qAsConst(m_boxes->boxes)) {
        importBox = importBox || box.text == "导入参数成功";
        readRefused = readRefused || box.icon == QMessageBox::Critical;
    }
    QVERIFY(importBox);
    QVERIFY(readRefused);

    // What went out was the click's; what the models hold is the file's.
    const QList<Write> first = writesOnLine();
    QCOMPARE(first.size(), 1 + 1 + 21 + 29);
    for (const Write &write : first)
        QCOMPARE(write.bytes.toHex(), unit.mid(write.start - kBlocksStart, write.bytes.size()).toHex());
    QCOMPARE(models().toHex(), fromFile.toHex());
    QCOMPARE(ParameterModel::protection().origin(0x1800).kind, ParameterModel::Origin::File);
    QCOMPARE(ParameterModel::protection().origin(0x1800).file, name);
    QCOMPARE(ParameterModel::pack().origin(0x1C00).kind, ParameterModel::Origin::File);
    QCOMPARE(ParameterModel::capacity().origin(0x2000).kind, ParameterModel::Origin::File);
    open("btnXNCS");
    QCOMPARE(child<QLineEdit>("edit_cellOV_alarmValue")->text(), QString("3555"));
    const QString notice = m_window->findChild<Window_XNCS *>()->findChild<OriginNotice *>()->text();
    QVERIFY2(notice.contains("参数导入自 " + name), qPrintable(notice));

    // The next write-all sends the file's values.
    g_config.writeAllMaskCap = g_config.writeAllMaskCap & ~(1u << kCellCountBit);
    QCOMPARE(writeAll(), QStringList{"如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    const QList<Write> next = writesOnLine();
    QCOMPARE(next.size(), 1 + 21 + 29);
    for (const Write &write : next)
        QCOMPARE(write.bytes.toHex(), fromFile.mid(at(write.start), write.bytes.size()).toHex());
    QCOMPARE(m_sim.registers(1, 0x1800, 2).toHex(), QByteArray("0de3"));
}

void TestParameterViews::typedOrImportedWhileAReadIsOnTheLineKeeps_data()
{
    QTest::addColumn<QString>("page");
    // The start of the block whose read request is on the line when the user acts.
    QTest::addColumn<int>("onLine");
    // Typed into this field, or imported as this file when the field is empty.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // The registers of the words the user gave.
    QTest::addColumn<QList<int>>("given");
    QTest::newRow("typed on the protection page")
        << "btnXNCS" << 0x1800 << "edit_cellOV_alarmValue" << "1234" << QList<int>{0x1800};
    QTest::newRow("typed in a pack value during the pack block's read")
        << "btnXTCS" << 0x1C00 << "editVolOpenBalance" << "3456" << QList<int>{0x1C04};
    QTest::newRow("typed in a capacity value during the capacity block's read")
        << "btnXTCS" << 0x2000 << "editSoh" << "77" << QList<int>{0x2008};
    QTest::newRow("typed in a capacity value during the pack block's read")
        << "btnXTCS" << 0x1C00 << "editSoh" << "77" << QList<int>{0x2008};
    QTest::newRow("imported on the protection page")
        << "btnXNCS" << 0x1800 << "" << "{\"a1_cellOV_alarmValue\": 3650}" << QList<int>{0x1800};
    QTest::newRow("imported during the pack block's read")
        << "btnXTCS" << 0x1C00 << "" << "{\"y002_balanceVol\": 3333, \"z004_soh\": 66}" << QList<int>{0x1C04, 0x2008};
}

// A page's Read is clicked on a 1200 baud line; while the unit's answer to
// one of its requests is on the line, the user types a value or imports a
// file. The answer is older: the page keeps what the user gave, and
// write-all sends it, the unit's own values for the rest.
void TestParameterViews::typedOrImportedWhileAReadIsOnTheLineKeeps()
{
    QFETCH(QString, page);
    QFETCH(int, onLine);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QList<int>, given);
    startTool("1200");
    readProtection();
    readConfiguration();
    QByteArray expected = m_sim.registers(1, kBlocksStart, kBlocksBytes);
    open(page.toLatin1().constData());
    m_sim.setPacingBaud(1200, BmsSimulator::Pacing::Bytes);
    QSignalSpy protection(m_window->engine(), &Task_Bms::sig_setBmsProArgData);
    QSignalSpy capacity(m_window->engine(), &Task_Bms::sig_setBmsAdjData);
    QSignalSpy &last = page == "btnXNCS" ? protection : capacity;
    clickReadUntilAsked(onLine);
    auto *edit = field.isEmpty() ? nullptr : child<QLineEdit>(field);
    if (edit)
        typeInto(edit, text);
    else
        import(writeFile(text.toUtf8()));
    // The answer was still on its way.
    QCOMPARE(last.count(), 0);
    for (int reg : given) {
        ParameterModel &model = *ParameterModel::holding(reg);
        QVERIFY(model.bytes(reg, 2) != expected.mid(reg - kBlocksStart, 2));
        expected.replace(reg - kBlocksStart, 2, model.bytes(reg, 2));
    }
    QTRY_COMPARE_WITH_TIMEOUT(last.count(), 1, 10000);
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
    m_sim.setPacingBaud(0);

    for (int reg : given) {
        const ParameterModel &model = *ParameterModel::holding(reg);
        // The configuration page's Read is one action: an import or a value
        // typed once its first request left keeps against both its answers.
        QCOMPARE(model.bytes(reg, 2).toHex(), expected.mid(reg - kBlocksStart, 2).toHex());
        QCOMPARE(model.origin(reg).kind, edit ? ParameterModel::Origin::Typed : ParameterModel::Origin::File);
    }
    if (edit)
        QCOMPARE(edit->text(), text);
    QCOMPARE(writeAll(), QStringList{"如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    const QList<Write> writes = writesOnLine();
    QCOMPARE(writes.size(), 1 + 21 + 29);
    for (const Write &write : writes)
        QCOMPARE(write.bytes.toHex(), expected.mid(write.start - kBlocksStart, write.bytes.size()).toHex());
    QCOMPARE(m_sim.registers(1, kBlocksStart, kBlocksBytes).toHex(), expected.toHex());
}

void TestParameterViews::valueKeptAgainstAReadSaysWhatTheUnitHolds_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("page");
    // The start of the block whose read request is on the line when the user acts.
    QTest::addColumn<int>("onLine");
    // Typed into this edit or ticked in this box; imported as the file when empty.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("given");
    // The field's note up to what the unit holds: %1 the unit, %2 the file.
    QTest::addColumn<QString>("said");
    const char *const languages[] = {"simplified", "traditional", "English"};
    const QStringList typed{"输入的值；%1 中的值为 ", "輸入的值；%1 中的值爲 ", "Typed value; %1 holds "};
    const QStringList imported{"导入自 %2 的值；%1 中的值为 ", "導入自 %2 的值；%1 中的值爲 ",
                               "Value imported from %2; %1 holds "};
    for (int l = 0; l < 3; ++l) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QString("%1, %2").arg(name, languages[l])));
        };
        row("typed") << l << "btnXNCS" << 0x1800 << "edit_cellOV_alarmValue" << "1005" << typed[l];
        row("imported") << l << "btnXNCS" << 0x1800 << "" << "{\"a1_cellOV_alarmValue\": 1005}" << imported[l];
        row("a box ticked") << l << "btnXTCS" << 0x2000 << "chk_heat" << "" << typed[l];
    }
}

// A value typed, ticked or imported while the page's Read is on the line
// keeps against the unit's answer, and the field itself says so: marked, its
// tooltip names where the value came from and what the unit holds, in the
// window's language. A Read clicked afterwards shows that value of the unit
// and takes the mark away.
void TestParameterViews::valueKeptAgainstAReadSaysWhatTheUnitHolds()
{
    QFETCH(int, language);
    QFETCH(QString, page);
    QFETCH(int, onLine);
    QFETCH(QString, field);
    QFETCH(QString, given);
    QFETCH(QString, said);
    startTool("1200");
    const char *const languageActions[] = {"actionJTZW_1", "actionFTZW_1", "actionEnglish_1"};
    child<QAction>(languageActions[language])->trigger();
    // The unit's heating is off: the box ticked differs from it.
    m_sim.setRegisters(1, 0x203E, QByteArray::fromHex("0000"));
    open(page.toLatin1().constData());
    m_sim.setPacingBaud(1200, BmsSimulator::Pacing::Bytes);
    QSignalSpy answered(m_window->engine(), page == "btnXNCS" ? &Task_Bms::sig_setBmsProArgData
                                                              : &Task_Bms::sig_setBmsAdjData);
    clickReadUntilAsked(onLine);
    QWidget *shown = nullptr;
    QString file;
    if (field.startsWith("edit_")) {
        auto *edit = child<QLineEdit>(field);
        typeInto(edit, given);
        shown = edit;
    } else if (!field.isEmpty()) {
        auto *box = child<QCheckBox>(field);
        box->click();
        QVERIFY(box->isChecked());
        shown = box;
    } else {
        file = writeFile(given.toUtf8());
        import(file);
        shown = child<QLineEdit>("edit_cellOV_alarmValue");
    }
    QCOMPARE(answered.count(), 0);
    const QString formStyle = shown->styleSheet();
    QCOMPARE(shown->toolTip(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 10000);
    // Bounded wide: with the whole suite running at once the line took over 5 s to go idle.
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 15000);
    m_sim.setPacingBaud(0);

    const QString note = shown->toolTip();
    const QString before = said.arg("BMS00", QFileInfo(file).fileName());
    QVERIFY2(note.startsWith(before), qPrintable(note));
    // The unit's value, then when it answered.
    const QRegularExpression rest("^(.+)(（| \\()(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)(）|\\))$");
    const QRegularExpressionMatch match = rest.match(note.mid(before.size()));
    QVERIFY2(match.hasMatch(), qPrintable(note));
    QVERIFY2(shown->styleSheet().contains("background-color"), qPrintable(shown->styleSheet()));
    auto *edit = qobject_cast<QLineEdit *>(shown);
    if (edit)
        QCOMPARE(edit->text(), QString("1005"));

    // Read again, the field shows what the note said the unit holds, unmarked.
    child<QPushButton>("btnReadArg")->click();
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(int(g_config.linkState), int(LINK_IDLE), 15000);
    if (edit) {
        QCOMPARE(edit->text(), match.captured(1));
    } else {
        const QStringList unticked{"不勾选", "不勾選", "not ticked"};
        QCOMPARE(match.captured(1), unticked[language]);
        QVERIFY(!static_cast<QCheckBox *>(shown)->isChecked());
    }
    QCOMPARE(shown->toolTip(), QString());
    QCOMPARE(shown->styleSheet(), formStyle);
}

void TestParameterViews::answerOutdatesAReadAskedBeforeTheWrite_data()
{
    QTest::addColumn<int>("unit");         // written to; unit 1's values were read before
    QTest::addColumn<QString>("typed");    // into the first cell over-voltage alarm, or nothing
    QTest::addColumn<QByteArray>("file");  // imported, or nothing
    QTest::addColumn<bool>("set");         // that alarm's Set rather than write-all
    QTest::newRow("write-all, a value typed") << 1 << "1234" << QByteArray() << false;
    QTest::newRow("write-all of a file")
        << 1 << ""
        << QByteArray(R"({"a1_cellOV_alarmValue": 3555, "a2_cellOV_alarmRValue": 3444, "a3_cellOV_alarmDelay": 2000})")
        << false;
    QTest::newRow("write-all, a copy 1 to 2") << 2 << "" << QByteArray() << false;
    QTest::newRow("a Set, a copy 1 to 2") << 2 << "" << QByteArray() << true;
}

// On a 2400 baud line a Read of the protection page is clicked, then at once
// write-all or a Set: the read's reply lands while the code or the question
// is answered, after the click, but its request went out before the write.
// The unit's answer outdates it: the pages show the written values as
// written, and the next write-all, with no copy line, sends them again.
void TestParameterViews::answerOutdatesAReadAskedBeforeTheWrite()
{
    QFETCH(int, unit);
    QFETCH(QString, typed);
    QFETCH(QByteArray, file);
    QFETCH(bool, set);
    QByteArray own(kBlocksBytes, '\0');
    for (int i = 0; i < own.size(); ++i)
        own[i] = char(i * 7 + 1);
    m_sim.setRegisters(2, kBlocksStart, own);
    m_sim.setPacingBaud(2400, BmsSimulator::Pacing::Bytes);
    startTool("2400");
    readProtection();
    readConfiguration();
    // The protection words alone: a run takes a second at this rate.
    g_config.writeAllMaskPack = 0;
    g_config.writeAllMaskCap = 0;
    open("btnXNCS");
    if (!typed.isEmpty())
        typeInto(child<QLineEdit>("edit_cellOV_alarmValue"), typed);
    if (!file.isEmpty())
        import(writeFile(file));
    if (unit == 2)
        child<QPushButton>("btnBms2")->click();
    ParameterModel &model = ParameterModel::protection();
    const int bytes = set ? 2 : 202;
    const QByteArray taken = model.bytes(0x1800, bytes);
    QVERIFY(taken != m_sim.registers(unit, 0x1800, bytes));
    writesOnLine();

    QSignalSpy read(m_window->engine(), &Task_Bms::sig_setBmsProArgData);
    const auto landed = [&read] { QVERIFY(QTest::qWaitFor([&read] { return read.count() == 1; }, 10000)); };
    child<QPushButton>("btnReadArg")->click();
    if (set) {
        m_boxes->whileOpen = [&](QMessageBox *box) {
            if (box->icon() == QMessageBox::Question)
                landed();
        };
        const int before = m_boxes->boxes.size();
        child<QPushButton>("btn_cellOV_alarmValue")->click();
        m_boxes->whileOpen = nullptr;
        QCOMPARE(m_boxes->boxes.at(before).text, QString("参数读自 BMS00，将写入 BMS01\n确定写入吗？"));
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->boxes.last().text, QString("设置成功"), 10000);
    } else {
        writeAll(landed);
        QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    }
    QCOMPARE(read.count(), 1);
    const QList<Write> writes = writesOnLine();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().start, 0x1800);
    QCOMPARE(writes.first().bytes.toHex(), taken.toHex());
    QCOMPARE(m_sim.registers(unit, 0x1800, bytes).toHex(), taken.toHex());

    QCOMPARE(model.bytes(0x1800, bytes).toHex(), taken.toHex());
    for (int reg = 0x1800; reg < 0x1800 + bytes; reg += 2) {
        QCOMPARE(model.origin(reg).kind, ParameterModel::Origin::Written);
        QCOMPARE(model.origin(reg).unit, unit);
    }
    const QString notice = m_window->findChild<Window_XNCS *>()->findChild<OriginNotice *>()->text();
    QVERIFY2(notice.contains(QString("参数已写入 BMS0%1 ").arg(unit - 1)) && !notice.contains("当前选择"),
             qPrintable(notice));
    QCOMPARE(child<QLineEdit>("edit_cellOV_alarmValue")->text(), QString::number(get16be(bytesOf(taken))));

    const QByteArray held = m_sim.registers(unit, 0x1800, 202);
    QCOMPARE(writeAll(), QStringList{"如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    const QList<Write> again = writesOnLine();
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().bytes.toHex(), held.toHex());
    QCOMPARE(m_sim.registers(unit, 0x1800, 202).toHex(), held.toHex());
}

void TestParameterViews::resetAfterReadIsSaidBeforeWriting_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");  // as the simulator names it
    QTest::newRow("factory reset") << "btn_HFCC" << "cmdFactoryReset";
    QTest::newRow("restore defaults") << "btn_HFMR" << "cmdRestoreDefault";
}

// After the unit acknowledged a reset, the values read from it before are
// marked as such on the pages, and write-all and a Set say so before they
// send; an imported value is no longer the unit's and carries no mark. A
// read makes them the unit's own again.
void TestParameterViews::resetAfterReadIsSaidBeforeWriting()
{
    QFETCH(QString, button);
    QFETCH(QString, command);
    readProtection();
    readConfiguration();
    const int commands = m_sim.commands(1).size();
    clickCommand(button);
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes->boxes.isEmpty() && m_boxes->boxes.last().text == "操作成功", 10000);
    QTRY_VERIFY(ParameterModel::capacity().origin(0x2000).beforeReset);
    QCOMPARE(m_sim.commands(1).mid(commands), QStringList{command});
    writesOnLine();

    const QString before = "（恢复出厂设置或默认参数之前）";
    const QString line = "参数取自 BMS00 恢复出厂设置或默认参数之前，将写入 BMS00";
    open("btnXTCS");
    auto *notice = m_window->findChild<Window_XTCS *>()->findChild<OriginNotice *>();
    QVERIFY2(notice->text().startsWith("参数读自 BMS00 ") && notice->text().endsWith(before + "（当前选择 BMS00）"),
             qPrintable(notice->text()));
    QVERIFY(notice->styleSheet().contains("200, 0, 0"));
    QCOMPARE(writeAllPrompt(), line + "\n如果确定修改所有参数,\n请输入 5917ok");
    m_boxes->whileOpen = &MessageBoxAnswerer::cancel;
    child<QPushButton>("btnSetTempHotOpen")->click();
    m_boxes->whileOpen = nullptr;
    QCOMPARE(m_boxes->boxes.last().text, line + "\n确定写入吗？");
    QCOMPARE(writesOnLine().size(), 0);

    // An imported value is the file's: no reset stands on it.
    import(writeFile("{\"y004_hotOpenTemp\": 400}"));
    QCOMPARE(ParameterModel::pack().origin(0x1C08).kind, ParameterModel::Origin::File);
    QVERIFY(!ParameterModel::pack().origin(0x1C08).beforeReset);
    QCOMPARE(ParameterModel::pack().unitsReset(0x1C08, 2), QList<int>());

    // Told, the user may still send them: then they are the unit's.
    QCOMPARE(writeAll(), QStringList{line + "\n如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
    QCOMPARE(writesOnLine().size(), 1 + 21 + 29);
    QVERIFY(!ParameterModel::capacity().origin(0x2000).beforeReset);
    QCOMPARE(writeAllPrompt(), QString("如果确定修改所有参数,\n请输入 5917ok"));

    // A read after another reset: the unit's own again.
    clickCommand(button);
    QTRY_VERIFY_WITH_TIMEOUT(ParameterModel::pack().origin(0x1C00).beforeReset, 10000);
    writesOnLine();
    readProtection();
    readConfiguration();
    QVERIFY(!notice->text().contains(before));
    QCOMPARE(writeAllPrompt(), QString("如果确定修改所有参数,\n请输入 5917ok"));
    QCOMPARE(writesOnLine().size(), 0);
}

void TestParameterViews::unansweredResetIsSaid_data()
{
    resetAfterReadIsSaidBeforeWriting_data();
}

// A unit silent for a reset may have taken it all the same: the user is told
// so in words, naming the command and the unit. It goes out once: a second
// try waits for the unit to answer something else first, which it does not.
// The values read from it are not marked on that guess.
void TestParameterViews::unansweredResetIsSaid()
{
    QFETCH(QString, button);
    QFETCH(QString, command);
    readProtection();
    readConfiguration();
    const int commands = m_sim.commands(1).size();
    writesOnLine();
    const int before = m_boxes->boxes.size();
    m_sim.injectFault(BmsSimulator::Fault::Silence, 1000);
    clickCommand(button);
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes->boxes.size() > before, 15000);
    m_sim.clearFaults();
    const QString name = child<QPushButton>(button)->text();
    QCOMPARE(m_boxes->boxes.size(), before + 1);
    QCOMPARE(m_boxes->boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(m_boxes->boxes.last().text,
             name + "未确认：BMS00 没有应答。\n"
                    "BMS 可能已经执行了这条命令，之前从它读取或写入的参数可能已不是它现在的参数，请重新读取。");
    const QList<Write> writes = writesOnLine();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(m_sim.commands(1).mid(commands), QStringList{command});

    QVERIFY(!ParameterModel::capacity().origin(0x2000).beforeReset);
    QCOMPARE(writeAllPrompt(), QString("如果确定修改所有参数,\n请输入 5917ok"));
    QCOMPARE(writesOnLine().size(), 0);
}

void TestParameterViews::editedTextSaysWhatBecomesOfUnreadableBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QString>("said");  // what a Set and write-all say, or the refusal; empty: nothing
    QTest::newRow("one byte no UTF-8")
        << QByteArray::fromHex("41ff42") << true
        << "“BMS SN码”中的 1 个 � 将作为字符 U+FFFD 写入（每个 3 字节），\n"
           "读到的无法识别的原字节不会写回；这段文字写入后占 6 字节（最多 30 字节）";
    QTest::newRow("24 bytes, five no UTF-8")
        << QByteArray("SN-\xff\xfe-2024-\xc0\xc1-XY-\xf8-00001") << false
        << "“BMS SN码”的文字“%1”太长：25 个字符共 35 字节（UTF-8），最多 30 字节\n"
           "其中 5 个 � 是读到的无法识别的字节，改动后的文字中每个 � 作为字符 U+FFFD 写入，占 3 字节";
    // A U+FFFD the unit holds as that character goes back as it was read.
    QTest::newRow("a U+FFFD read as such") << QByteArray::fromHex("41efbfbd42") << true << QString();
    QTest::newRow("a U+FFFD read as such and a byte no UTF-8")
        << QByteArray::fromHex("41efbfbd42ff43") << true
        << "“BMS SN码”中的 1 个 � 将作为字符 U+FFFD 写入（每个 3 字节），\n"
           "读到的无法识别的原字节不会写回；这段文字写入后占 10 字节（最多 30 字节）";
    QTest::newRow("24 bytes, one U+FFFD read as such, three no UTF-8")
        << QByteArray("SN-\xef\xbf\xbd-2024-\xff\xfe-XY-\xf8-0001") << false
        << "“BMS SN码”的文字“%1”太长：23 个字符共 31 字节（UTF-8），最多 30 字节\n"
           "其中 3 个 � 是读到的无法识别的字节，改动后的文字中每个 � 作为字符 U+FFFD 写入，占 3 字节";
}

// A bar code read with bytes that are no UTF-8, changed by one character:
// before anything is sent, a Set and write-all say that the U+FFFD shown for
// them go out as that character and how many bytes the text then takes; a
// text that no longer fits is refused with its size in characters and bytes.
// A U+FFFD the unit holds as that character is counted as none of them.
void TestParameterViews::editedTextSaysWhatBecomesOfUnreadableBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, fits);
    QFETCH(QString, said);
    m_sim.setRegisters(1, 0x1C10, text + QByteArray(30 - text.size(), '\0'));
    readProtection();
    readConfiguration();
    auto *edit = child<QLineEdit>("editBmsBarCode");
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_X);
    writesOnLine();

    const int before = m_boxes->boxes.size();
    m_boxes->whileOpen = &MessageBoxAnswerer::cancel;
    child<QPushButton>("btnSetBmsBarCode")->click();
    m_boxes->whileOpen = nullptr;
    if (said.isEmpty()) {
        // Nothing to say: the Set asks nothing and sends the text as edited.
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->boxes.size(), before + 1, 10000);
        QCOMPARE(m_boxes->boxes.last().text, QString("设置成功"));
        QCOMPARE(writeAllPrompt(), QString("如果确定修改所有参数,\n请输入 5917ok"));
        const QByteArray edited = text + "x" + QByteArray(29 - text.size(), '\0');
        QCOMPARE(sentTo(writesOnLine(), 0x1C10).toHex(), edited.toHex());
        QCOMPARE(m_sim.registers(1, 0x1C10, 30).toHex(), edited.toHex());
        return;
    }
    if (fits) {
        QCOMPARE(m_boxes->boxes.last().text, said + "\n确定写入吗？");
        QCOMPARE(writeAllPrompt(), said + "\n如果确定修改所有参数,\n请输入 5917ok");
    } else {
        QCOMPARE(m_boxes->boxes.last().text, said.arg(edit->text()));
        QCOMPARE(m_boxes->boxes.last().icon, QMessageBox::Critical);
        QVERIFY(writeAll().isEmpty());
        QCOMPARE(m_boxes->boxes.last().text, said.arg(edit->text()));
    }
    QCOMPARE(writesOnLine().size(), 0);
}

QTEST_MAIN(TestParameterViews)
#include "tst_parameter_views.moc"
