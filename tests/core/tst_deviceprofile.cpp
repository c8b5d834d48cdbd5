#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "core/deviceprofile.h"
#include "tests/support/fulldisk.h"

class TestDeviceProfile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingFileIsCreatedWithDefaults();
    void fileValuesAreUsed();
    void badValuesFallBack_data();
    void badValuesFallBack();
    void fullDiskCreatesNoCutFile();

private:
    void writeProfile(const QByteArray &bytes);
    QTemporaryDir *m_dir = nullptr;
    QString m_oldCwd;
};

void TestDeviceProfile::init()
{
    m_oldCwd = QDir::currentPath();
    m_dir = new QTemporaryDir;
    QDir::setCurrent(m_dir->path());
}

void TestDeviceProfile::cleanup()
{
    QDir::setCurrent(m_oldCwd);
    delete m_dir;
}

void TestDeviceProfile::writeProfile(const QByteArray &bytes)
{
    QDir().mkpath("config");
    QFile f("config/device.json");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestDeviceProfile::missingFileIsCreatedWithDefaults()
{
    DeviceProfile::reload();
    const QByteArray defaultTag = DeviceProfile::current().writeTag;
    QCOMPARE(defaultTag.size(), 3);
    QFile f("config/device.json");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(f.readAll()).object();
    QCOMPARE(QByteArray::fromHex(object.value("writeTag").toString().toLatin1()), defaultTag);
}

void TestDeviceProfile::fileValuesAreUsed()
{
    writeProfile(R"({"writeTag": "01 02 fe"})");
    DeviceProfile::reload();
    QCOMPARE(DeviceProfile::current().writeTag, QByteArray::fromHex("0102FE"));
}

void TestDeviceProfile::badValuesFallBack_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("{writeTag");
    QTest::newRow("too few bytes") << QByteArray(R"({"writeTag": "01 02"})");
    QTest::newRow("too many bytes") << QByteArray(R"({"writeTag": "01 02 03 04"})");
    QTest::newRow("not hex") << QByteArray(R"({"writeTag": "01 02 XZ"})");
    QTest::newRow("three digits") << QByteArray(R"({"writeTag": "01 02 003"})");
    QTest::newRow("number instead of text") << QByteArray(R"({"writeTag": 66051})");
    QTest::newRow("missing") << QByteArray(R"({})");
    QTest::newRow("valid, but larger than any settings file")
        << R"({"writeTag": "01 02 03", "pad": ")" + QByteArray(70000, 'x') + R"("})";
}

void TestDeviceProfile::badValuesFallBack()
{
    QFETCH(QByteArray, json);
    DeviceProfile::reload();
    const QByteArray defaultTag = DeviceProfile::current().writeTag;
    writeProfile(json);
    DeviceProfile::reload();
    QCOMPARE(DeviceProfile::current().writeTag, defaultTag);
    // The user's file is left as it was.
    QFile f("config/device.json");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), json);
}

// The defaults apply; no cut file is left for the next start to read.
void TestDeviceProfile::fullDiskCreatesNoCutFile()
{
    DeviceProfile::reload();
    const QByteArray defaultTag = DeviceProfile::current().writeTag;
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(disk.enter());
    QVERIFY(QDir().mkdir("config"));
    QVERIFY(disk.fill());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("device profile not written"));
    DeviceProfile::reload();
    QCOMPARE(DeviceProfile::current().writeTag, defaultTag);
    QCOMPARE(disk.files(), QStringList());
}

QTEST_GUILESS_MAIN(TestDeviceProfile)
#include "tst_deviceprofile.moc"
