// The write-all command of the main window: the loaded sets, the values
// nobody supplied, the typed code, the button that stays off until the run
// has ended, and what reaches a unit after an import of either form.
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "paramfiles/parameterfile.h"
#include "paramfiles/parametertable.h"
#include "paramfiles/parameterworkbook.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/task_bms.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/simulatorports.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"
#include "widgets/scanstyle.h"

namespace {

QByteArray word(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

// Values every page shows as they are, read from unit 1: texts of ASCII,
// index 1 in the choices, other words 1000 on; option words with bits and
// fields no check box shows.
void fillModels()
{
    for (ParameterModel *model : {&ParameterModel::protection(), &ParameterModel::pack(), &ParameterModel::capacity()})
        model->setRead(QByteArray(model->registers().length(), '\0'), 1);
    int n = 0;
    for (const Parameter &parameter : ParameterTable::parameters()) {
        const QByteArray text = "T-" + parameter.key.toLatin1();
        ParameterTable::modelOf(parameter).setTyped(
            parameter.address, parameter.isText ? text + QByteArray(30 - text.size(), '\0')
                               : parameter.isChoice ? word(1)
                                                    : word(1000 + n++));
    }
    ParameterModel::capacity().setTyped(0x203C, word(0x8A40) + word(0x19CD));
}

// Back to a tool that knows nothing.
void forgetEverything()
{
    clearDeviceRecords();
    ParameterModel::clearAll();
}

// The bytes a parameter holds in the records, as the registers hold them.
QByteArray registerBytes(const Parameter &parameter)
{
    if (parameter.isText)
        return ParameterTable::textBytes(parameter);
    const uint16_t word = ParameterTable::word(parameter);
    return QByteArray(1, char(word >> 8)) + char(word & 0xFF);
}

// The settings and records of a tool started for the first time, without the start-up poll.
void startFresh()
{
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
}

// Whether write-all sends the parameter when it is known: protection words
// 0 to 100, the pack block up to 0x1C85, the whole capacity block.
bool inWriteAll(const Parameter &parameter)
{
    return parameter.block == ParameterBlock::Protection ? parameter.address < 0x18CA
        : parameter.block == ParameterBlock::Pack        ? parameter.address < 0x1C86
                                                         : true;
}

} // namespace

class TestWriteAllCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checksThenRuns();
    void afterAnImport_data();
    void afterAnImport();
    void copiesOneUnitToAnother();

private:
    // A window with its port open to `sim`, at access level 1.
    void openWindow(Window_Main &window, BmsSimulator &sim);
    // Confirms write-all with the code and waits for its result (30 s at most): the boxes shown.
    QList<MessageBoxAnswerer::Box> writeAll(Window_Main &window, QStringList *asked = nullptr);
};

void TestWriteAllCommand::openWindow(Window_Main &window, BmsSimulator &sim)
{
    myScan = new ScanStyle(&window);
    window.logIn(1);
    window.findChild<QComboBox *>("comPort")->setEditText(sim.portName());
    window.findChild<QComboBox *>("comBaud")->setCurrentText("115200");
    window.findChild<QPushButton *>("btnOpen")->click();
    QTRY_COMPARE(int(g_config.f_comOpen), 1);
}

QList<MessageBoxAnswerer::Box> TestWriteAllCommand::writeAll(Window_Main &window, QStringList *asked)
{
    FileDialogs::setText([asked](QWidget *, const QString &, const QString &label, QLineEdit::EchoMode) {
        if (asked)
            *asked << label;
        return QStringLiteral("5917ok");
    });
    MessageBoxAnswerer boxes;
    window.findChild<QPushButton *>("BtnWriteAll")->click();
    if (!QTest::qWaitFor([&] { return !boxes.boxes.isEmpty() && boxes.boxes.last().icon != QMessageBox::Warning; },
                         30000))
        qWarning("write-all showed no result");
    FileDialogs::setText(nullptr);
    return boxes.boxes;
}

void TestWriteAllCommand::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
}

void TestWriteAllCommand::checksThenRuns()
{
    startFresh();
    Window_Main window;
    SimulatorPorts::keep(&window);
    myScan = new ScanStyle(&window);
    window.setAllArg();
    window.logIn(1);
    auto *button = window.findChild<QPushButton *>("BtnWriteAll");
    QVERIFY(button->isEnabled());

    QString typed;
    QStringList asked;
    FileDialogs::setText([&](QWidget *, const QString &title, const QString &label, QLineEdit::EchoMode echo) {
        asked = QStringList{title, label, echo == QLineEdit::Password ? "password" : "plain"};
        return typed;
    });
    const auto click = [&] {
        MessageBoxAnswerer boxes;
        button->click();
        return boxes.boxes;
    };

    const QList<std::pair<int, QString>> missing{{0, "请先导入参数文件 或 读取告警保护参数"},
                                                  {1, "请先导入参数文件 或 读取PACK参数"},
                                                  {3, "请先导入参数文件 或 读取容量参数"}};
    for (const auto &set : missing) {
        g_config.loadedArgMask = uint8_t(set.first);
        const auto boxes = click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, set.second);
        QVERIFY(asked.isEmpty());
    }
    g_config.loadedArgMask = 7;
    // Nothing read nor imported: the user is told, and stops there.
    {
        MessageBoxAnswerer boxes;
        boxes.whileOpen = &MessageBoxAnswerer::cancel;
        button->click();
        QCOMPARE(boxes.boxes.size(), 1);
            QVERIFY2(boxes.boxes.first().text.startsWith(QStringLiteral("152 个值没有人提供")),
                 qPrintable(boxes.boxes.first().text));
        QVERIFY(asked.isEmpty());
    }
    for (ParameterModel *model : {&ParameterModel::protection(), &ParameterModel::pack(), &ParameterModel::capacity()})
        model->setRead(QByteArray(model->registers().length(), '\0'), 1);
    QVERIFY(click().isEmpty()); // cancelled or empty: nothing
    QCOMPARE(asked, (QStringList{"重要操作", "如果确定修改所有参数,\n请输入 5917ok", "password"}));
    typed = QStringLiteral(" 5917ok");
    auto boxes = click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("错误"));
    QCOMPARE(boxes.first().text, QStringLiteral("密令错误"));

    // No port is open (the port box names none that exists), so the first
    // checked write fails; no cell count, no pause.
    g_config.writeAllMaskCap = 1;
    typed = QStringLiteral("5917ok");
    MessageBoxAnswerer result;
    button->click();
    QVERIFY(!button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 20000);
    QTRY_COMPARE(result.boxes.size(), 1);
    // Every selected item is named as not written.
    QVERIFY2(result.boxes.first().text.startsWith(QStringLiteral("设置失败\n已写入：无\n未写入：性能参数、电池类型、")),
             qPrintable(result.boxes.first().text));
    QVERIFY(result.boxes.first().text.endsWith(QStringLiteral("、标称容量")));
    QCOMPARE(window.findChild<QProgressBar *>("progress_writeAll")->value(), 0);
    FileDialogs::setText(nullptr);
    myScan = nullptr;
}

void TestWriteAllCommand::afterAnImport_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<QStringList>("dropped"); // keys taken out of the parameter file
    QTest::addColumn<QStringList>("partial"); // keys carried, but of a value the file carries in part
    QTest::addColumn<QString>("notice");      // the start of the notice of values left out
    QTest::addColumn<QString>("resultEnd");
    // The tool's own workbook carries 100 of the 161 values; 52 values of the
    // others (words, texts, dates, totals) are written by write-all.
    QTest::newRow("workbook") << true << QStringList() << QStringList()
                              << "52 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入），"
                                 "一键写入不会写入它们：\n充电过流告警恢复值\n放电过流告警恢复值\n充电高温告警延时"
                              << "OCV校准电压4、OCV校准SOC4)";
    // The typed b3 goes out; a date and a total missing one word do not.
    QTest::newRow("parameter file with keys missing")
        << false
        << QStringList{"a2_cellOV_alarmRValue", "b3_cellUV_alarmDelay", "y010_bmsMonth", "y012_snCode",
                       "z001_fullCap", "z008_allChg_H"}
        << QStringList{"y009_bmsYear", "y011_bmsDay", "z009_allChg_L"}
        << "5 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入），一键写入不会写入它们：\n"
           "单体过压告警恢复值\nBMS生产日期\nSN码\n满充容量\n累计充电AH"
        << "未写入：BMS生产日期、SN码、满充容量、累计充电AH)";
}

// After an import into a fresh tool (and a value typed where the file had
// none), a unit receives what the file carried and what was typed, each
// value whole, and keeps every other value; the user is told which ones
// before anything is sent, and at the end which items were written.
void TestWriteAllCommand::afterAnImport()
{
    QFETCH(bool, workbook);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, partial);
    QFETCH(QString, notice);
    QFETCH(QString, resultEnd);
    startFresh();
    BmsSimulator sim;
    QVERIFY(sim.start());
    SimDevice::install(sim, 1);

    fillModels();
    QTemporaryDir dir;
    const QString path = dir.filePath(workbook ? "params.xls" : "params.cfig");
    if (workbook) {
        QVERIFY(ParameterWorkbook::save(path));
    } else {
        QJsonObject object = QJsonDocument::fromJson(ParameterFile::toBytes()).object();
        for (const QString &key : dropped)
            object.remove(key);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
    }
    QHash<const Parameter *, QByteArray> carried;
    for (const Parameter &parameter : ParameterTable::parameters()) {
        if (workbook ? parameter.workbookRow != 0 : !dropped.contains(parameter.key))
            carried.insert(&parameter, registerBytes(parameter));
    }
    forgetEverything();

    Window_Main window;
    SimulatorPorts::keep(&window);
    openWindow(window, sim);
    const QByteArray before = sim.registers(1, 0x1800, 0x2050 - 0x1800);

    FileDialogs::setOpenFileName([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    {
        MessageBoxAnswerer boxes;
        window.findChild<QPushButton *>("BtnLeadArg")->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text, QStringLiteral("导入参数成功"));
    }
    FileDialogs::setOpenFileName(nullptr);
    const Parameter &b3 = *ParameterTable::byKey("b3_cellUV_alarmDelay");
    if (dropped.contains(b3.key)) {
        auto *edit = window.findChild<QLineEdit *>("edit_cellUV_alarmDelay");
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, "1234");
        QCOMPARE(edit->text(), QStringLiteral("1234"));
        carried.insert(&b3, QByteArray::fromHex("04D2"));
    }
    const QList<MessageBoxAnswerer::Box> boxes = writeAll(window);
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes.at(0).text.startsWith(notice), qPrintable(boxes.at(0).text));
    QCOMPARE(boxes.at(0).icon, QMessageBox::Warning);
    QVERIFY2(boxes.at(1).text.startsWith(QStringLiteral("部分参数未写入\n已写入：电池串数、性能参数（部分）")),
             qPrintable(boxes.at(1).text));
    QVERIFY2((boxes.at(1).text + ")").endsWith(resultEnd), qPrintable(boxes.at(1).text));

    for (const Parameter &parameter : ParameterTable::parameters()) {
        const int bytes = ParameterTable::bytesOf(parameter);
        const QByteArray expected = carried.contains(&parameter) && inWriteAll(parameter)
                && !partial.contains(parameter.key)
            ? carried.value(&parameter)
            : before.mid(parameter.address - 0x1800, bytes);
        QVERIFY2(sim.registers(1, parameter.address, bytes) == expected, qPrintable(parameter.key));
    }
    myScan = nullptr;
}

// Unit 1 read whole (option words with bits and fields no box shows
// included), unit 2 selected: write-all copies every word it sends, and the
// prompt for the code says from which unit to which.
void TestWriteAllCommand::copiesOneUnitToAnother()
{
    startFresh();
    BmsSimulator sim;
    QVERIFY(sim.start());
    SimDevice::install(sim, 1);
    SimDevice::install(sim, 2);
    QByteArray protection(208, '\0'), capacity(64, '\0');
    for (int i = 0; i < protection.size(); ++i)
        protection[i] = char(i * 7 + 3);
    for (int i = 0; i < capacity.size(); ++i)
        capacity[i] = char(i * 5 + 1);
    capacity.replace(0x3C, 4, QByteArray::fromHex("8A4019CD"));
    sim.setRegisters(1, 0x1800, protection);
    sim.setRegisters(1, 0x2000, capacity);
    forgetEverything();

    Window_Main window;
    SimulatorPorts::keep(&window);
    openWindow(window, sim);
    g_config.curAddr = 1;
    Task_Bms *engine = window.engine();
    const std::pair<void (Task_Bms::*)(), LoadedSet> reads[] = {{&Task_Bms::task_getBmsProArgData, kLoadedProtection},
                                                                 {&Task_Bms::task_getBmsPackArgData, kLoadedPack},
                                                                 {&Task_Bms::task_getBmsAdjData, kLoadedCapacity}};
    for (const auto &read : reads) {
        MessageBoxAnswerer told; // what a read says when it is done
        QMetaObject::invokeMethod(engine, [engine, read] { (engine->*read.first)(); }, Qt::QueuedConnection);
        QTRY_VERIFY(g_config.loadedArgMask & read.second);
        QTRY_COMPARE(int(g_config.linkState), 0);
    }
    g_config.curAddr = 2;
    QStringList asked;
    const QList<MessageBoxAnswerer::Box> boxes = writeAll(window, &asked);
    QCOMPARE(asked, QStringList{"参数读自 BMS00，将写入 BMS01\n如果确定修改所有参数,\n请输入 5917ok"});
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("设置成功"));
    QCOMPARE(sim.registers(2, 0x1800, 202), sim.registers(1, 0x1800, 202));
    QCOMPARE(sim.registers(2, 0x1C00, 134), sim.registers(1, 0x1C00, 134));
    QCOMPARE(sim.registers(2, 0x2000, 64), capacity);
    QVERIFY(sim.registers(2, 0x1C00, 134) != SimDevice::packBlock(2).left(134));
    myScan = nullptr;
}

QTEST_MAIN(TestWriteAllCommand)
#include "tst_writeallcommand.moc"
