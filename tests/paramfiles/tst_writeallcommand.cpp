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
#include "protocol/parameterorigin.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"
#include "widgets/scanstyle.h"

namespace {

// Values every page shows as they are: texts of ASCII, index 1 in the
// choices, option words the boxes can hold, other words 1000 on.
void fillRecords()
{
    int n = 0;
    for (const Parameter &parameter : ParameterTable::parameters()) {
        if (parameter.isText)
            ParameterTable::setTextBytes(parameter, "T-" + parameter.key.toLatin1());
        else if (parameter.isChoice)
            ParameterTable::setWord(parameter, 1);
        else
            ParameterTable::setWord(parameter, uint16_t(1000 + n++));
    }
    adjInfo.socCfg = 0x0055;
    adjInfo.functionCfg = 0x5555;
}

// The bytes a parameter holds in the records, as the registers hold them.
QByteArray registerBytes(const Parameter &parameter)
{
    if (parameter.isText)
        return ParameterTable::textBytes(parameter);
    const uint16_t word = ParameterTable::word(parameter);
    return QByteArray(1, char(word >> 8)) + char(word & 0xFF);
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
};

void TestWriteAllCommand::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
}

void TestWriteAllCommand::checksThenRuns()
{
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    Window_Main window;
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
        boxes.whileOpen = [](QMessageBox *box) { box->removeButton(box->button(QMessageBox::Ok)); };
        button->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes.first().text.startsWith(QStringLiteral("158 个值既不是从地址 1 的BMS读取的")),
                 qPrintable(boxes.boxes.first().text));
        QVERIFY(asked.isEmpty());
    }
    for (LoadedSet set : {kLoadedProtection, kLoadedPack, kLoadedCapacity})
        ParameterOrigin::readWhole(set, 1);
    QVERIFY(click().isEmpty()); // cancelled or empty: nothing
    QCOMPARE(asked, (QStringList{"重要操作", "如果确定修改所有参数,\n请输入 5917ok", "password"}));
    typed = QStringLiteral(" 5917ok");
    auto boxes = click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("错误"));
    QCOMPARE(boxes.first().text, QStringLiteral("密令错误"));

    // No port is open, so the first checked write fails; no cell count, no pause.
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
    QTest::addColumn<QString>("notice");      // the start of the notice of values left out
    QTest::addColumn<QString>("resultEnd");
    // The tool's own workbook carries 100 of the 161 values; 58 of the others are written by write-all.
    QTest::newRow("workbook") << true << QStringList()
                              << "58 个值既不是从地址 1 的BMS读取的，也不在导入的文件中，一键写入不会写入它们：\n"
                                 "e2_chgOC_alarmRValue\ng2_dsgOC1_alarmRValue\ni3_chgOT_alarmDelay"
                              << "OCV校准电压4、OCV校准SOC4)";
    QTest::newRow("parameter file with keys missing")
        << false
        << QStringList{"a2_cellOV_alarmRValue", "y009_bmsYear", "y012_snCode", "z001_fullCap", "z009_allChg_L"}
        << "5 个值既不是从地址 1 的BMS读取的，也不在导入的文件中，一键写入不会写入它们：\n"
           "a2_cellOV_alarmRValue\ny009_bmsYear\ny012_snCode\nz001_fullCap\nz009_allChg_L"
        << "未写入：SN码、满充容量)";
}

// After an import into a fresh tool, a unit receives what the file carried
// and keeps every other value; the user is told which ones before anything
// is sent, and at the end which items were written.
void TestWriteAllCommand::afterAnImport()
{
    QFETCH(bool, workbook);
    QFETCH(QStringList, dropped);
    QFETCH(QString, notice);
    QFETCH(QString, resultEnd);
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    BmsSimulator sim;
    QVERIFY(sim.start());
    SimDevice::install(sim, 1);

    fillRecords();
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
    clearDeviceRecords();

    Window_Main window;
    myScan = new ScanStyle(&window);
    window.logIn(1);
    window.findChild<QComboBox *>("comPort")->setEditText(sim.portName());
    window.findChild<QComboBox *>("comBaud")->setCurrentText("115200");
    window.findChild<QPushButton *>("btnOpen")->click();
    QTRY_COMPARE(int(g_config.f_comOpen), 1);
    const QByteArray before = sim.registers(1, 0x1800, 0x2050 - 0x1800);

    FileDialogs::setOpenFileName([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    {
        MessageBoxAnswerer boxes;
        window.findChild<QPushButton *>("BtnLeadArg")->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text, QStringLiteral("导入参数成功"));
    }
    FileDialogs::setText([](QWidget *, const QString &, const QString &, QLineEdit::EchoMode) {
        return QStringLiteral("5917ok");
    });
    MessageBoxAnswerer boxes;
    window.findChild<QPushButton *>("BtnWriteAll")->click();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 2, 30000);
    QVERIFY2(boxes.boxes.at(0).text.startsWith(notice), qPrintable(boxes.boxes.at(0).text));
    QCOMPARE(boxes.boxes.at(0).icon, QMessageBox::Warning);
    QVERIFY2(boxes.boxes.at(1).text.startsWith(QStringLiteral("部分参数未写入\n已写入：电池串数、性能参数（部分）")),
             qPrintable(boxes.boxes.at(1).text));
    QVERIFY2((boxes.boxes.at(1).text + ")").endsWith(resultEnd), qPrintable(boxes.boxes.at(1).text));

    for (const Parameter &parameter : ParameterTable::parameters()) {
        const int bytes = ParameterTable::bytesOf(parameter);
        const QByteArray expected = carried.contains(&parameter) && inWriteAll(parameter)
            ? carried.value(&parameter)
            : before.mid(parameter.address - 0x1800, bytes);
        QVERIFY2(sim.registers(1, parameter.address, bytes) == expected, qPrintable(parameter.key));
    }
    FileDialogs::setOpenFileName(nullptr);
    FileDialogs::setText(nullptr);
    myScan = nullptr;
}

QTEST_MAIN(TestWriteAllCommand)
#include "tst_writeallcommand.moc"
