// The save every whole-file writer goes through, on a disk with room and on a
// full one, and the bounded read of the files the tool reads whole.
#include <QFile>
#include <QtTest>

#include "platform/wholefile.h"
#include "tests/support/fulldisk.h"

namespace {

// Not a multiple of a page, like a parameter file.
QByteArray content(int size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += QByteArray::number(bytes.size()) + ",";
    return bytes.left(size);
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT
private slots:
    void savePutsExactlyTheBytes_data();
    void savePutsExactlyTheBytes();
    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void readRefusesWhatNoValidFileHolds_data();
    void readRefusesWhatNoValidFileHolds();
};

void TestWholeFile::savePutsExactlyTheBytes_data()
{
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("new file") << QByteArray() << content(4883);
    QTest::newRow("longer file replaced whole") << content(100000) << QByteArray("{}\r\n");
    QTest::newRow("empty content") << content(10) << QByteArray();
    QTest::newRow("larger than any write buffer") << QByteArray("x") << content(300000);
}

void TestWholeFile::savePutsExactlyTheBytes()
{
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, bytes);
    FullDisk disk;
    QVERIFY(disk.isValid());
    if (!earlier.isEmpty())
        QVERIFY(disk.plant("a.cfig", earlier));
    QString error;
    QVERIFY2(WholeFile::save(disk.filePath("a.cfig"), bytes, &error), qPrintable(error));
    QCOMPARE(disk.bytesOf("a.cfig"), bytes);
    QCOMPARE(disk.files(), QStringList{"a.cfig"});
}

void TestWholeFile::fullDiskKeepsTheEarlierFile_data()
{
    QTest::addColumn<qint64>("room");
    QTest::addColumn<int>("size");
    QTest::newRow("no room at all") << qint64(0) << 337;
    QTest::newRow("room for part of it: the write is cut") << qint64(4096) << 4883;
    QTest::newRow("cut deep inside a large file") << qint64(8192) << 200000;
}

void TestWholeFile::fullDiskKeepsTheEarlierFile()
{
    QFETCH(qint64, room);
    QFETCH(int, size);
    FullDisk disk;
    QVERIFY(disk.isValid());
    const QByteArray earlier = "the user's only copy";
    QVERIFY(disk.plant("a.cfig", earlier));
    QVERIFY(disk.fill(room));

    QString error;
    QVERIFY(!WholeFile::save(disk.filePath("a.cfig"), content(size), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(disk.bytesOf("a.cfig"), earlier);
    QCOMPARE(disk.files(), QStringList{"a.cfig"});
    // Nor does a new file appear cut.
    QVERIFY(!WholeFile::save(disk.filePath("b.cfig"), content(size)));
    QCOMPARE(disk.files(), QStringList{"a.cfig"});

    disk.release();
    QVERIFY(WholeFile::save(disk.filePath("a.cfig"), content(size)));
    QCOMPARE(disk.bytesOf("a.cfig"), content(size));
}

void TestWholeFile::readRefusesWhatNoValidFileHolds_data()
{
    QTest::addColumn<QString>("name");  // below the folder, or absolute
    QTest::addColumn<int>("size");      // of the file written there first, -1 none
    QTest::addColumn<bool>("read");
    QTest::newRow("empty file") << "f" << 0 << true;
    QTest::newRow("at the bound") << "f" << 1000 << true;
    QTest::newRow("one byte past the bound") << "f" << 1001 << false;
    QTest::newRow("missing file") << "f" << -1 << false;
    QTest::newRow("a folder") << "." << -1 << false;
    QTest::newRow("a device that never ends") << "/dev/zero" << -1 << false;
}

void TestWholeFile::readRefusesWhatNoValidFileHolds()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(bool, read);
    FullDisk disk;
    QVERIFY(disk.isValid());
    if (size >= 0)
        QVERIFY(disk.plant(name, content(size)));
    const QString path = name.startsWith('/') ? name : disk.filePath(name);
    QByteArray bytes = "unchanged";
    QString error;
    QCOMPARE(WholeFile::read(path, 1000, &bytes, &error), read);
    QCOMPARE(bytes, read ? content(size) : QByteArray("unchanged"));
    QCOMPARE(error.isEmpty(), read);
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
