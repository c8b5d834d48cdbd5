// Writes down the look of the tool's start-up window (windowlook.h) in a
// language (0 simplified Chinese, 1 traditional Chinese, 2 English), at the
// size start-up gives it on this display, for the start-up benchmark's plain
// window:
//     startlook <language> <look file>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/benchsetup.h"
#include "bench/windowlook.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "widgets/scanstyle.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    // What the window writes at start stays out of the current folder.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    prepareEngine();
    g_config.f_language = uint8_t(QByteArray(argv[1]).toInt());
    Window_Main window;
    myScan = new ScanStyle(&window);
    myScan->hide();
    window.setWindowTitle(StartUp::windowTitle(&UpperTitle));
    window.resize(StartUp::windowSize(QGuiApplication::primaryScreen()->availableGeometry()));
    window.show();
    // Laid out, drawn and still.
    QTimer::singleShot(1000, &app, &QApplication::quit);
    app.exec();
    return WindowLook::write(&window, QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
