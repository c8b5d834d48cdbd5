/*
 * Tests how the CAN bus settings travel between memory and their JSON file. Before each test init
 * removes the file, so each starts from the defaults or from content it writes itself. The loads
 * cover a missing file, partial and unusable content, and a saved file read back. The last test
 * does the same on a full disk, where neither a load nor a failed save may leave a damaged file.
 */
#include <QFile>
#include <QtTest>

#include "platform/canbussettings.h"
#include "tests/support/fulldisk.h"

class TestCanBusSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void missingFileIsCreatedWithDefaults();
    void load_data();
    void load();
    void saveThenLoad();
    void fullDiskKeepsTheEarlierFile();
};

void TestCanBusSettings::init()
{
    QFile::remove(CanBusSettings::filePath());
}

void TestCanBusSettings::missingFileIsCreatedWithDefaults()
{
    const CanBusSettings settings = CanBusSettings::load();
    QCOMPARE(settings.plugin, QString("socketcan"));
    QCOMPARE(settings.interfaces[0], QString("can0"));
    QCOMPARE(settings.interfaces[1], QString("can1"));
    QVERIFY(QFile::exists(CanBusSettings::filePath()));
    // The second load finds the file that the first one made, so this also shows that the written
    // defaults can be read back.
    QCOMPARE(CanBusSettings::load().plugin, QString("socketcan"));
}

void TestCanBusSettings::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("channel0");
    QTest::addColumn<QString>("channel1");
    QTest::newRow("all given") << QByteArray(R"({"plugin": "peakcan", "channel0": "usb0", "channel1": "usb1"})")
                               << "peakcan" << "usb0" << "usb1";
    QTest::newRow("only the plugin") << QByteArray(R"({"plugin": "virtualcan"})") << "virtualcan" << "can0" << "can1";
    // A number, an empty string and an array: each is refused for its own key, and the file as a
    // whole still counts as readable.
    QTest::newRow("values of the wrong kind keep their defaults")
        << QByteArray(R"({"plugin": 5, "channel0": "", "channel1": ["x"]})") << "socketcan" << "can0" << "can1";
    QTest::newRow("not JSON") << QByteArray("plugin=virtualcan") << "socketcan" << "can0" << "can1";
    QTest::newRow("an array") << QByteArray(R"(["virtualcan"])") << "socketcan" << "can0" << "can1";
    // The content is well-formed JSON of just over 70000 bytes and names virtualcan, so getting
    // socketcan back shows that it was refused for its size alone.
    QTest::newRow("valid, but larger than any settings file")
        << R"({"plugin": "virtualcan", "pad": ")" + QByteArray(70000, 'x') + R"("})" << "socketcan" << "can0"
        << "can1";
}

void TestCanBusSettings::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, plugin);
    QFETCH(QString, channel0);
    QFETCH(QString, channel1);
    QFile file(CanBusSettings::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered bytes; without it the load below could see an empty or partial
    // file.
    file.close();
    const CanBusSettings settings = CanBusSettings::load();
    QCOMPARE(settings.plugin, plugin);
    QCOMPARE(settings.interfaces[0], channel0);
    QCOMPARE(settings.interfaces[1], channel1);
    // A bad file is left for the user to mend, not overwritten.
    QFile again(CanBusSettings::filePath());
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), content);
}

void TestCanBusSettings::saveThenLoad()
{
    CanBusSettings settings;
    settings.plugin = "virtualcan";
    settings.interfaces[0] = "tcp://127.0.0.1:40000/can0";
    settings.interfaces[1] = "tcp://127.0.0.1:40000/can1";
    QVERIFY(settings.save());
    const CanBusSettings loaded = CanBusSettings::load();
    QCOMPARE(loaded.plugin, settings.plugin);
    QCOMPARE(loaded.interfaces[0], settings.interfaces[0]);
    QCOMPARE(loaded.interfaces[1], settings.interfaces[1]);
}

// A missing file is not created cut; a save that cannot reach the disk keeps
// the earlier file, which the next load still reads.
void TestCanBusSettings::fullDiskKeepsTheEarlierFile()
{
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(disk.enter());
    // Made while there is still room, so that the load on the full disk has only the file left to
    // create.
    QVERIFY(QDir().mkdir("config"));
    QVERIFY(disk.fill());
    QCOMPARE(CanBusSettings::load().plugin, QString("socketcan"));
    QCOMPARE(disk.files(), QStringList());

    // Space is needed again to plant the earlier file; the second fill then makes the save fail.
    disk.release();
    const QByteArray earlier = R"({"plugin": "virtualcan"})";
    QVERIFY(disk.plant("config/canbus.json", earlier));
    QVERIFY(disk.fill());
    CanBusSettings settings;
    settings.plugin = "peakcan";
    QVERIFY(!settings.save());
    QCOMPARE(disk.bytesOf("config/canbus.json"), earlier);
    // The full list is compared, so a leftover temporary file would fail here too.
    QCOMPARE(disk.files(), QStringList{"config/canbus.json"});
    // virtualcan is neither the default nor the plugin of the refused save, so it can only come
    // from the earlier file.
    QCOMPARE(CanBusSettings::load().plugin, QString("virtualcan"));
}

QTEST_GUILESS_MAIN(TestCanBusSettings)
#include "tst_canbussettings.moc"
