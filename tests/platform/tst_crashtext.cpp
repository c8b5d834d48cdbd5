/*
 * Checks how CrashText writes into a caller's char array: hex and decimal numbers with a least
 * number of digits, and what is kept when the array is too small. The tests append to a CrashText
 * over a local array, then compare what it reports about itself with the expected text and look at
 * the raw array as well.
 */
#include <QtTest>

#include "platform/crashtext.h"

class TestCrashText : public QObject
{
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void stopsAtCapacity_data();
    void stopsAtCapacity();
};

void TestCrashText::numbers_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("hex padded") << true << quint64(0xB) << 8 << QByteArray("0000000B");
    QTest::newRow("hex upper case") << true << quint64(0xdeadbeef) << 8 << QByteArray("DEADBEEF");
    // The digit count is a minimum: this value needs nine hex digits, and all nine stay though
    // eight were asked for.
    QTest::newRow("hex wider than asked") << true << quint64(0x123456789) << 8 << QByteArray("123456789");
    QTest::newRow("hex all 64 bits") << true << ~quint64(0) << 16 << QByteArray("FFFFFFFFFFFFFFFF");
    QTest::newRow("hex zero") << true << quint64(0) << 2 << QByteArray("00");
    QTest::newRow("decimal padded") << false << quint64(7) << 2 << QByteArray("07");
    QTest::newRow("decimal year") << false << quint64(2024) << 4 << QByteArray("2024");
    QTest::newRow("decimal largest") << false << ~quint64(0) << 1 << QByteArray("18446744073709551615");
}

void TestCrashText::numbers()
{
    QFETCH(bool, hex);
    QFETCH(quint64, value);
    QFETCH(int, digits);
    QFETCH(QByteArray, text);
    char buffer[64];
    CrashText out(buffer, sizeof(buffer));
    if (hex)
        out.addHex(value, digits);
    else
        out.addDec(value, digits);
    QCOMPARE(QByteArray(out.data(), int(out.size())), text);
    // Read without a length, the array ends at its first null byte, so this holds only if the text
    // is terminated.
    QCOMPARE(QByteArray(buffer), text);
}

// Text past the end is dropped, the buffer stays terminated and nothing is
// written behind it.
void TestCrashText::stopsAtCapacity_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<bool>("truncated");
    QTest::newRow("room for all") << 12 << QByteArray("ab-00FF") << false;
    QTest::newRow("exactly full") << 8 << QByteArray("ab-00FF") << false;
    // Capacity counts the terminator: of 6 bytes five hold text, "ab-" and the first two digits of
    // 00FF.
    QTest::newRow("cut in a number") << 6 << QByteArray("ab-00") << true;
    QTest::newRow("cut in a text") << 3 << QByteArray("ab") << true;
    QTest::newRow("only the terminator") << 1 << QByteArray() << true;
}

void TestCrashText::stopsAtCapacity()
{
    QFETCH(int, capacity);
    QFETCH(QByteArray, kept);
    QFETCH(bool, truncated);
    char buffer[16];
    // The marker makes a write at or past the capacity visible to the loop at the end.
    memset(buffer, 'x', sizeof(buffer));
    CrashText out(buffer, size_t(capacity));
    out.add("ab");
    out.add("-");
    out.addHex(0xFF, 4);
    QCOMPARE(QByteArray(out.data()), kept);
    QCOMPARE(out.size(), size_t(kept.size()));
    QCOMPARE(out.truncated(), truncated);
    for (int i = capacity; i < int(sizeof(buffer)); ++i)
        QCOMPARE(buffer[i], 'x');
}

QTEST_APPLESS_MAIN(TestCrashText)
#include "tst_crashtext.moc"
