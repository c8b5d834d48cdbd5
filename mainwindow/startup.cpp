#include "mainwindow/startup.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "core/accessstore.h"
#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "core/recordingstatus.h"
#include "core/unusedconfig.h"
#include "core/unusedicon.h"
#include "core/unusedtitle.h"
#include "mainwindow/window_main.h"
#include "monitor/realdatafile.h"
#include "parallel/paralleldatafile.h"
#include "platform/crashhandler.h"
#include "platform/driverinstaller.h"
#include "platform/heapsettings.h"
#include "platform/wholefile.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/serial_functions.h"
#include "widgets/scanstyle.h"

void dataInit()
{
    clearDeviceRecords();
    ParameterModel::clearAll();
    g_config.reset();
    saveRealPath = defaultSaveRealPath();
    savePollPath = defaultSavePollPath();
}

int StartUp::run(int argc, char **argv)
{
    HeapSettings::apply();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    // Nothing here draws with OpenGL: a raster-only window spares loading and
    // setting up the GL driver at start, its time and its memory.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
    installCrashHandler();
    DisableSetUnhandledExceptionFilter();
    qSetMessagePattern("%{file}:%{line} %{function}: %{message}");
    qRegisterMetaType<unsigned char>("uint8_t");
    prepareFiles();

    QApplication app(argc, argv);
    Window_Main window;
    myScan = new ScanStyle(&window);
    myScan->hide();
    window.setWindowTitle("KYZ-TQ-NV-V1.22.35");
    if (!UpperIcon.isEmpty())
        window.setWindowIcon(QIcon(UpperIcon));
    window.setWindowTitle(windowTitle(&UpperTitle));

    // Sized before it is shown, so the window is laid out and drawn once.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    qDebug() << "桌面尺寸" << available;
    window.resize(windowSize(available));
    window.show();
    tellFileProblems(&window);
    offerDriverInstaller(&window);
    return app.exec();
}

void StartUp::prepareFiles()
{
    dataInit();
    // Saves killed midway (a crash, a power cut) left their temporaries here:
    // the settings' in config/, a program update's download beside them.
    WholeFile::removeLeftovers(cwdPath("config"));
    WholeFile::removeLeftovers(QDir::currentPath());
    inputConfig();
    DeviceProfile::reload();
    // Read again at each login; made now with the built-in values when
    // missing, so the user finds it to change.
    const AccessStore access;
    buildRealFile();
    buildPollFile();
    UpperIcon = getUpperIcon();
    UpperTitle = getUpperTitle();
}

void StartUp::tellFileProblems(QWidget *parent)
{
    QStringList told = RecordingStatus::instance().sentences();
    if (!DeviceProfile::message().isEmpty())
        told.prepend(DeviceProfile::message());
    if (!UnusedConfig::message().isEmpty())
        told.prepend(UnusedConfig::message());
    if (!UnusedIcon::message().isEmpty())
        told << UnusedIcon::message();
    if (!UnusedTitle::message().isEmpty())
        told << UnusedTitle::message();
    if (!told.isEmpty())
        QMessageBox::warning(parent, QObject::tr("提示"), told.join("\n\n"));
}

QString StartUp::windowTitle(QString *upperTitle)
{
    if (upperTitle->isEmpty())
        return "KYZ-TQ-NV-V1.22.35";
    upperTitle->remove('\r');
    upperTitle->remove('\n');
    return *upperTitle + "V1.22.35";
}

QSize StartUp::windowSize(const QRect &available)
{
    return QSize(int(available.width() * 0.8), int(available.height() * 0.8));
}

void StartUp::offerDriverInstaller(QWidget *parent)
{
    // Asked first: once the installer has run, the ports are not listed again.
    if (g_config.f_installDrive != 0 || !checkPort().isEmpty())
        return;
    QMessageBox box(QMessageBox::Information, QObject::tr("提示"),
                    QObject::tr("未检测到串口,请接入通讯设备或\n安装串口驱动"), QMessageBox::NoButton, parent);
    QPushButton *install = box.addButton(QObject::tr("安装驱动"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("继续↪"), QMessageBox::RejectRole);
    box.setDefaultButton(install);
    box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));
    box.exec();
    if (box.clickedButton() != install)
        return;
    // Only an installer that really started is remembered, so a missing one
    // is offered again at the next start.
    QString error;
    if (!DriverInstaller::start(&error)) {
        QMessageBox::warning(parent, QObject::tr("提示"), error);
        return;
    }
    g_config.f_installDrive = 1;
    outputConfig();
}
