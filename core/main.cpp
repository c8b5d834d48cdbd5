/*
 * Starts the program: crash handling, configuration and recording files are set up before the
 * application object exists, then the main window is built, shown and sized, and the event loop
 * runs until exit.
 */
#include <QApplication>
#include <QDebug>
#include <QScreen>
#include <QIcon>

#include "crashhandler.h"
#include "deviceprofile.h"
#include "global_function.h"
#include "paralleldatafile.h"
#include "realdatafile.h"
#include "scanstyle.h"
#include "startup.h"
#include "window_main.h"

int main(int argc, char **argv)
{
    // Qt reads this attribute when the application object is built, so it must be set before that.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    installCrashHandler();
    DisableSetUnhandledExceptionFilter();
    qSetMessagePattern("%{file}:%{line} %{function}: %{message}");
    qRegisterMetaType<unsigned char>("uint8_t");
    dataInit();
    inputConfig();
    DeviceProfile::reload();
    buildRealFile();
    buildPollFile();
    UpperIcon = getUpperIcon();
    UpperTitle = getUpperTitle();

    QApplication app(argc, argv);
    Window_Main window;
    window.show();
    myScan = new ScanStyle(&window);
    myScan->hide();
    window.setWindowTitle("KYZ-TQ-NV-V1.22.35");
    if (!UpperIcon.isEmpty())
        window.setWindowIcon(QIcon(UpperIcon));
    // Replaces the title set above.
    window.setWindowTitle(StartUp::windowTitle(&UpperTitle));

    // The primary screen can be asked for only once app exists.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    qDebug() << "桌面尺寸" << available;
    window.resize(StartUp::windowSize(available));
    StartUp::offerDriverInstaller(&window);
    return app.exec();
}
