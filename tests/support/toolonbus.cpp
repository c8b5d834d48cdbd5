/*
 * These helpers drive the main window through its named widgets, as clicks would, and wait on
 * shared state for the result. The window has to be made first, then the port opened, then the
 * pages read; writesSince() works apart from that, on the frames the simulator has recorded.
 */
#include "tests/support/simulatorports.h"
#include "tests/support/toolonbus.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "core/global_function.h"
#include "core/globalconfig.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "protocol/parametermodel.h"
#include "protocol/receivemachine.h"
#include "tools/bmssim/bmssimulator.h"
#include "widgets/scanstyle.h"

std::unique_ptr<Window_Main> makeTool(int language)
{
    // Removed before dataInit() runs, so no settings file of an earlier run is there by then.
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    g_config.f_language = uint8_t(language);
    // Clears bit 23 alone; the other bits of the mask stay as they were.
    g_config.writeAllMaskCap = g_config.writeAllMaskCap & ~(1u << 23);
    auto window = std::make_unique<Window_Main>();
    SimulatorPorts::keep(window.get());
    myScan = new ScanStyle(window.get());
    myScan->hide();
    window->logIn(2);
    return window;
}

bool openPort(Window_Main *window, const QString &port, int baud)
{
    window->findChild<QComboBox *>("comPort")->setEditText(port);
    window->findChild<QComboBox *>("comBaud")->setCurrentText(QString::number(baud));
    window->findChild<QPushButton *>("btnOpen")->click();
    return QTest::qWaitFor([] { return g_config.f_comOpen == 1; }, 5000);
}

bool readParameterPages(Window_Main *window)
{
    const auto read = [window](const char *page, ParameterModel &model, int reg) {
        window->findChild<QToolButton *>(page)->click();
        window->findChild<QPushButton *>("btnReadArg")->click();
        return QTest::qWaitFor([&] { return model.origin(reg).kind == ParameterModel::Origin::Read; }, 10000);
    };
    // The reads run one after the other: && skips the second page when the first did not land.
    return read("btnXNCS", ParameterModel::protection(), 0x1800) && read("btnXTCS", ParameterModel::capacity(), 0x2000)
           && QTest::qWaitFor([] { return g_config.linkState.load() == LINK_IDLE; }, 10000);
}

QList<QByteArray> writesSince(const BmsSimulator &sim, int *seen)
{
    const QList<QByteArray> frames = sim.receivedFrames();
    QList<QByteArray> writes;
    for (int i = *seen; i < frames.size(); ++i) {
        // The size is tested first, so byte 1 is read only where there is one. With *seen at 3 and
        // five frames, frames 3 and 4 are looked at and *seen becomes 5.
        if (frames[i].size() > 12 && uint8_t(frames[i][1]) == ORDER_WRITE)
            writes << frames[i];
    }
    *seen = frames.size();
    return writes;
}
