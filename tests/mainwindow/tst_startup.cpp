#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "mainwindow/startup.h"
#include "platform/driverinstaller.h"

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void windowTitle_data();
    void windowTitle();
    void windowSize_data();
    void windowSize();
    void installerMissing();
    void installerStarts();
};

void TestStartUp::windowTitle_data()
{
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("kept");
    QTest::newRow("no title file text") << "" << "KYZ-TQ-NV-V1.22.35" << "";
    QTest::newRow("word with CR LF") << "Cabinet\r\n" << "CabinetV1.22.35" << "Cabinet";
    QTest::newRow("only line breaks") << "\r\n\n" << "V1.22.35" << "";
    QTest::newRow("breaks inside") << "储能\n系统 " << "储能系统 V1.22.35" << "储能系统 ";
}

void TestStartUp::windowTitle()
{
    QFETCH(QString, fileText);
    QFETCH(QString, title);
    QFETCH(QString, kept);
    QCOMPARE(StartUp::windowTitle(&fileText), title);
    QCOMPARE(fileText, kept);
}

void TestStartUp::windowSize_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1920 x 1040") << QRect(0, 0, 1920, 1040) << QSize(1536, 832);
    QTest::newRow("1366 x 728") << QRect(0, 0, 1366, 728) << QSize(1092, 582);
    QTest::newRow("odd, truncated") << QRect(10, 20, 1001, 999) << QSize(800, 799);
}

void TestStartUp::windowSize()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QCOMPARE(StartUp::windowSize(available), size);
}

void TestStartUp::installerMissing()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QString error;
    QVERIFY(!DriverInstaller::start(&error));
    QVERIFY(error.contains("CH343SER.exe"));
    QDir::setCurrent(old);
}

// The path is the program itself: no shell reads it, so a path with blanks
// and shell characters still names exactly that file.
void TestStartUp::installerStarts()
{
    QTemporaryDir dir(QDir::tempPath() + "/driver test $(x) XXXXXX");
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkdir("serialDrive");
    const QString marker = dir.path() + "/started";
    QFile script(DriverInstaller::programPath());
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QString error;
    QVERIFY2(DriverInstaller::start(&error), qPrintable(error));
    QTRY_VERIFY(QFile::exists(marker));
    QDir::setCurrent(old);
}

QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
