/*
 * Checks an Intel HEX loader by comparing the memory image it builds with a reference, or the
 * reason it gives for a refusal with the expected one. For the reference, random pieces go to a
 * temporary folder, objcopy or srec_cat turns them into a HEX file, and objcopy reads that back as
 * binary. The other cases build their text from records in memory. The last one also measures the
 * resident memory that loading about a million records takes.
 */
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "core/intelhex.h"
#include "tests/support/firmwarefixtures.h"
#include "tests/support/processstats.h"
#include "tests/support/residentpeak.h"

namespace {

struct Piece {
    uint32_t address;
    int size;
};
using Pieces = QList<Piece>;

} // namespace

// Lets the test table carry the list in a QVariant. The macro specializes a template at global
// scope, so it sits between the two halves of the unnamed namespace.
Q_DECLARE_METATYPE(Pieces)

namespace {

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, 0);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Folds the loader's result into one value: the image, or the word refused with the reason copied
// to error. On success error keeps what it held, so a caller that tests it for emptiness must
// start from an empty string.
QByteArray load(const QByteArray &text, QString *error = nullptr)
{
    QByteArray image;
    QString reason;
    if (!IntelHex::toImage(text, &image, &reason)) {
        if (error)
            *error = reason;
        return QByteArray("refused");
    }
    return image;
}

QByteArray record(uint8_t type, uint16_t address, const QByteArray &data)
{
    return FirmwareFixtures::hexRecord(type, address, data);
}

const QByteArray kEnd = ":00000001FF\n";

} // namespace

// The HEX loader against objcopy's own reading of the same files.
class TestIntelHex : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this first and runs no other case if it fails, so a missing tool shows up as
    // one failure here.
    void initTestCase();
    void sameImageAsObjcopy_data();
    void sameImageAsObjcopy();
    void lineEndsCaseAndBlankLines();
    void recordsAfterTheEndAreIgnored();
    void topOfTheAddressSpace();
    void refused_data();
    void refused();
    void separateOneByteRecords_data();
    void separateOneByteRecords();

private:
    QTemporaryDir m_dir;
};

void TestIntelHex::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable("objcopy").isEmpty(), "objcopy (binutils) is needed");
    QVERIFY2(!QStandardPaths::findExecutable("srec_cat").isEmpty(), "srec_cat (srecord) is needed");
}

void TestIntelHex::sameImageAsObjcopy_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<QStringList>("format");  // srec_cat output options; empty: objcopy writes the file
    QTest::newRow("objcopy, flash at 0x08000000") << Pieces{{0x08000000, 5000}} << QStringList();
    QTest::newRow("linear, 16-byte records, gaps")
        << Pieces{{0x08000000, 700}, {0x08000400, 333}, {0x08001000, 16}}
        << QStringList{"-intel", "--address-length=4", "-Output_Block_Size=16"};
    // 600 bytes from 0xFF00 end at 0x10157, so the data crosses 0x10000 and needs a new upper
    // address part way through.
    QTest::newRow("linear, CR LF, 32-byte records, across 64 KiB")
        << Pieces{{0x0000FF00, 600}, {0x00010300, 100}}
        << QStringList{"-intel", "--address-length=4", "-Output_Block_Size=32", "-crlf"};
    QTest::newRow("segment addresses, 24-byte records")
        << Pieces{{0x0001FFF0, 3000}, {0x00030000, 10}}
        << QStringList{"-intel", "--address-length=3", "-Output_Block_Size=24"};
    QTest::newRow("16-bit addresses, 8-byte records")
        << Pieces{{0x0100, 77}, {0x2000, 1}, {0x2002, 300}}
        << QStringList{"-intel", "--address-length=2", "-Output_Block_Size=8"};
    QTest::newRow("255-byte records") << Pieces{{0x08000000, 4096}, {0x08002000, 99}}
                                      << QStringList{"-intel", "-Output_Block_Size=255"};
}

void TestIntelHex::sameImageAsObjcopy()
{
    QFETCH(Pieces, pieces);
    QFETCH(QStringList, format);
    // The row's name becomes a file name, so it must not contain a slash. The piece and reference
    // files are overwritten from row to row.
    const QString hex = m_dir.filePath(QString("%1.hex").arg(QTest::currentDataTag()));
    const QString reference = m_dir.filePath("reference.bin");
    QStringList inputs;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString piece = m_dir.filePath(QString("piece%1.bin").arg(i));
        QFile file(piece);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The index in the seed keeps pieces of equal size from holding equal bytes; a second
        // piece of 333 bytes gets 7919 + 333 = 8252.
        file.write(randomBytes(pieces[i].size, quint32(i * 7919 + pieces[i].size)));
        file.close();
        inputs << piece << "-binary" << "-offset" << QString("0x%1").arg(pieces[i].address, 0, 16);
    }
    // Only the first piece reaches objcopy here, so a row with an empty format must have a single
    // piece.
    if (format.isEmpty()) {
        QVERIFY(run("objcopy", {"-I", "binary", "-O", "ihex", "--change-addresses",
                                QString("0x%1").arg(pieces[0].address, 0, 16), inputs[0], hex}));
    } else {
        QVERIFY(run("srec_cat", inputs + QStringList{"-o", hex} + format));
    }
    QVERIFY(run("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill", "0xff", hex, reference}));
    QString error;
    const QByteArray image = load(readAll(hex), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QByteArray expected = readAll(reference);
    // readAll gives an empty array for a file it cannot open, so an unreadable reference must not
    // count as a match.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(image.size(), expected.size());
    QVERIFY(image == expected);
}

void TestIntelHex::lineEndsCaseAndBlankLines()
{
    const QByteArray lf = record(4, 0, QByteArray::fromHex("0800")) + record(0, 0x10, "\x01\xAB\x03")
                          + record(0, 0, "\x09") + kEnd;
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    const QByteArray lower = "\n" + lf.toLower() + "\n\n";
    // The record for offset 0x10 comes before the one for offset 0, so the image must follow
    // addresses, not file order: one byte, 0xFF for offsets 1 to 15, then three bytes.
    const QByteArray expected = QByteArray("\x09") + QByteArray(15, char(0xFF)) + "\x01\xAB\x03";
    QCOMPARE(load(lf), expected);
    QCOMPARE(load(crlf), expected);
    QCOMPARE(load(lower), expected);
}

void TestIntelHex::recordsAfterTheEndAreIgnored()
{
    QCOMPARE(load(record(0, 0, "AB") + kEnd + record(0, 2, "CD") + "garbage\n" + QByteArray(16, '\0')),
             QByteArray("AB"));
}

// Data may end at the last address; data at address 0 is then far away, in
// whichever order the records come, not the next byte.
void TestIntelHex::topOfTheAddressSpace()
{
    const QByteArray top = record(4, 0, QByteArray::fromHex("FFFF")) + record(0, 0xFFF0, QByteArray(16, 'T'));
    const QByteArray bottom = record(4, 0, QByteArray::fromHex("0000")) + record(0, 0, QByteArray(16, 'B'));
    QCOMPARE(load(top + kEnd), QByteArray(16, 'T'));
    QString error;
    QCOMPARE(load(top + bottom + kEnd, &error), QByteArray("refused"));
    QCOMPARE(error, QString("固件超过8192KB"));
    QCOMPARE(load(bottom + top + kEnd, &error), QByteArray("refused"));
    QCOMPARE(error, QString("固件超过8192KB"));
}

void TestIntelHex::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    const QByteArray data = record(0, 0, "\x01\x02");
    QTest::newRow("empty file") << QByteArray() << "文件没有结束记录，可能不完整";
    QTest::newRow("no end record") << data << "文件没有结束记录，可能不完整";
    QTest::newRow("no data") << QByteArray(kEnd) << "文件没有数据记录";
    // Form is judged before the checksum: the bytes of this line sum to 0x10 rather than 0, yet
    // the missing colon is what gets reported.
    QTest::newRow("no colon") << "0200000001020B\n" + kEnd << "第1行不是HEX记录";
    QTest::newRow("odd digit count") << ":0200000001020B0\n" + kEnd << "第1行不是HEX记录";
    QTest::newRow("bad digit") << data + ":02000000010G0B\n" + kEnd << "第2行不是HEX记录";
    QTest::newRow("count beyond the line") << QByteArray(":0300000001020A\n") + kEnd << "第1行不是HEX记录";
    QTest::newRow("checksum") << QByteArray(":0200000001020C\n") + kEnd << "第1行校验和错误";
    QTest::newRow("unknown type") << record(6, 0, "\x01") + kEnd << "第1行记录类型错误";
    QTest::newRow("short address record") << record(4, 0, "\x01") + kEnd << "第1行记录类型错误";
    QTest::newRow("overlap") << data + record(0, 1, "\x05") + kEnd << "第2行的地址0x00000001已有第1行的数据";
    QTest::newRow("overlap below an earlier record")
        << record(0, 4, "\x01\x02") + record(0, 0, QByteArray(8, 3)) + kEnd << "第2行的地址0x00000004已有第1行的数据";
    QTest::newRow("overlap inside a run of records")
        << data + record(0, 2, "\x03\x04") + record(0, 4, "\x05") + "\n" + record(0, 3, "\x06") + kEnd
        << "第5行的地址0x00000003已有第2行的数据";
    QTest::newRow("overlap across a linear base")
        << record(4, 0, QByteArray::fromHex("0001")) + data + record(4, 0, QByteArray::fromHex("0000"))
               + record(0, 0xFFFF, "\x01\x02") + kEnd
        << "第4行的地址0x00010000已有第2行的数据";
    QTest::newRow("NUL byte in a record") << data + QByteArray(":0100000").append('\0').append("1E0\n") + kEnd
                                          << "第2行不是HEX记录";
    QTest::newRow("NUL line") << data + QByteArray("\0\n", 2) + kEnd << "第2行不是HEX记录";
    QTest::newRow("data past the 32-bit addresses")
        << record(4, 0, QByteArray::fromHex("FFFF")) + record(0, 0xFFF8, QByteArray(16, 1)) + kEnd
        << "第2行的数据越过4GB地址上限";
    // objcopy adds both bases where a file mixes them; other tools take the last.
    QTest::newRow("segment, then linear addresses")
        << record(2, 0, QByteArray::fromHex("1000")) + data + record(4, 0, QByteArray::fromHex("0000")) + data + kEnd
        << "第3行混用段地址与线性地址记录";
    QTest::newRow("linear, then segment addresses")
        << record(4, 0, QByteArray::fromHex("0001")) + data + "\n" + record(2, 0, QByteArray::fromHex("1000")) + kEnd
        << "第4行混用段地址与线性地址记录";
    // The second base puts a byte at 0x00800000, which is 8 MiB; with data at 0 the span is one
    // byte over 8192 KiB.
    QTest::newRow("image too large") << data + record(4, 0, QByteArray::fromHex("0080")) + record(0, 0, "\x01") + kEnd
                                     << "固件超过8192KB";
}

void TestIntelHex::refused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    QString error;
    QCOMPARE(load(text, &error), QByteArray("refused"));
    QCOMPARE(error, reason);
}

void TestIntelHex::separateOneByteRecords_data()
{
    QTest::addColumn<bool>("overlap");
    QTest::newRow("whole image") << false;
    QTest::newRow("last byte given twice") << true;
}

// A million one-byte records from the top down, none continuing the one
// before: the image is the same as from one run, and the memory the loader
// takes stays in proportion to the image (1 MiB), not to the records.
void TestIntelHex::separateOneByteRecords()
{
    QFETCH(bool, overlap);
    const int size = 1024 * 1024;
    QByteArray expected(size, 0);
    // One line a byte plus one address record for each 64 KiB: 1048576 + 16 = 1048592, which is
    // also the line of the record for address 0.
    const int lines = size + size / 65536;
    // Made without an allocation a record: a sanitized build takes minutes over a million.
    QByteArray text;
    // A one-byte record takes 14 characters with its newline and an address record 16, so 16 a
    // line is enough; the 64 cover the overlapping record and the end record.
    text.reserve(lines * 16 + 64);
    char *bytes = expected.data();
    for (int address = size - 1; address >= 0; --address) {
        // A data record holds only 16 address bits, so each 64 KiB block needs its upper half
        // first, going down from 0x000F to 0x0000.
        if (address == size - 1 || (address & 0xFFFF) == 0xFFFF) {
            const char upper[2] = {char(address >> 24), char(address >> 16)};
            FirmwareFixtures::appendHexRecord(&text, 4, 0, upper, 2);
        }
        bytes[address] = char(address * 7);
        FirmwareFixtures::appendHexRecord(&text, 0, uint16_t(address), bytes + address, 1);
    }
    if (overlap)
        text += record(0, 0, "\x01");
    text += kEnd;
    // Taken after the text is built, so its 14 MiB or so do not count towards the growth.
    const long before = residentKiB();
    ResidentPeak peak;
    QString error;
    const QByteArray image = load(text, &error);
    const long grown = peak.stop() - before;
    if (overlap) {
        QCOMPARE(error, QString("第%1行的地址0x00000000已有第%2行的数据").arg(lines + 1).arg(lines));
    } else {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(image == expected);
    }
#if !defined(__SANITIZE_ADDRESS__)
    // 16 MiB over about a million records is 16 bytes a record, so a loader that keeps more than
    // that for each one fails here.
    QVERIFY2(grown < 16 * 1024, qPrintable(QString("resident memory grew by %1 KiB").arg(grown)));
#else
    // The address sanitizer takes memory of its own, which would blur the limit, so the figure is
    // not checked in such a build.
    Q_UNUSED(grown)
#endif
}

QTEST_GUILESS_MAIN(TestIntelHex)
#include "tst_intelhex.moc"
