/*
 * Checks that the installer is a file before launching it detached, so a missing program and a
 * failed launch give different messages.
 */
#include "platform/driverinstaller.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

QString DriverInstaller::programPath()
{
    return QDir::currentPath() + QDir::separator() + "serialDrive" + QDir::separator() + "CH343SER.exe";
}

// `error` must not be null: both failures write through it, and success leaves it untouched.
bool DriverInstaller::start(QString *error)
{
    const QString path = programPath();
    qDebug() << path;
    if (!QFileInfo(path).isFile()) {
        *error = QCoreApplication::translate("QObject", "未找到驱动安装程序：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!QProcess::startDetached(path, QStringList())) {
        *error = QCoreApplication::translate("QObject", "驱动安装程序无法启动：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}
