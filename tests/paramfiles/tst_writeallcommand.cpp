// The write-all command of the main window: the loaded sets, the typed code,
// and the button that stays off until the run has ended.
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "deviceprofile.h"
#include "filedialogs.h"
#include "global_function.h"
#include "messageboxanswerer.h"
#include "scanstyle.h"
#include "window_main.h"

class TestWriteAllCommand : public QObject
{
    Q_OBJECT

private slots:
    void checksThenRuns();
};

void TestWriteAllCommand::checksThenRuns()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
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
    QCOMPARE(result.boxes.first().text, QStringLiteral("设置失败"));
    QCOMPARE(window.findChild<QProgressBar *>("progress_writeAll")->value(), 0);
    FileDialogs::setText(nullptr);
    myScan = nullptr;
}

QTEST_MAIN(TestWriteAllCommand)
#include "tst_writeallcommand.moc"
