#include <QApplication>
#include <QMainWindow>

#include "crashhandler.h"
#include "deviceprofile.h"
#include "global_function.h"

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    installCrashHandler();
    DisableSetUnhandledExceptionFilter();
    qSetMessagePattern("%{file}:%{line} %{function}: %{message}");
    qRegisterMetaType<unsigned char>("uint8_t");
    dataInit();
    inputConfig();
    DeviceProfile::reload();
    UpperIcon = getUpperIcon();
    UpperTitle = getUpperTitle();

    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("KYZ-TQ-NV-V1.22.35");
    window.show();
    return app.exec();
}
