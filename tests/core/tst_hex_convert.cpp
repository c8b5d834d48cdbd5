/*
 * Runs three text-to-number conversions over tables of hexadecimal strings and checks both the
 * success flag and the number left in the output. Qt Test feeds the rows of each table method to
 * the method of the same name without the suffix. Outputs are preset to a marker, so a failing row
 * also shows whether the conversion left the output alone or overwrote it; the three differ in
 * that.
 */
#include <QtTest>

#include "core/hex_convert.h"

class TestHexConvert : public QObject
{
    Q_OBJECT
private slots:
    void hexToInt_data();
    void hexToInt();
    void strToHex_data();
    void strToHex();
    void twoStrToHex_data();
    void twoStrToHex();
};

// Preset of the output in hexToInt and the expected value of its failing rows, so a failure that
// writes anything else is caught.
const int untouched = 0x5A5A5A5A;

void TestHexConvert::hexToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("mixed case") << "1a2B" << true << 6699;
    QTest::newRow("one digit") << "0" << true << 0;
    QTest::newRow("lower-case digits") << "ff" << true << 255;
    // The digits fill the 32-bit pattern of a signed int, so values above 7FFFFFFF turn negative
    // instead of failing.
    QTest::newRow("eight digits, all set") << "FFFFFFFF" << true << -1;
    QTest::newRow("highest positive") << "7FFFFFFF" << true << INT_MAX;
    QTest::newRow("nine digits keep the last eight") << "123456789" << true << 0x23456789;
    QTest::newRow("a ninth digit alone wraps to 0") << "100000000" << true << 0;
    QTest::newRow("leading zeros") << "000000000001" << true << 1;
    QTest::newRow("empty") << "" << false << untouched;
    QTest::newRow("0x prefix") << "0x12" << false << untouched;
    QTest::newRow("leading blank") << " 12" << false << untouched;
    QTest::newRow("trailing blank") << "12 " << false << untouched;
    QTest::newRow("sign") << "-1" << false << untouched;
    QTest::newRow("letter past F") << "1G" << false << untouched;
    QTest::newRow("full-width digit") << "１" << false << untouched;
    QTest::newRow("tab") << "\t1" << false << untouched;
}

void TestHexConvert::hexToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    int out = untouched;
    // The :: picks the conversion under test; the bare name would find this method, which takes no
    // arguments.
    QCOMPARE(::hexToInt(text, &out), ok);
    QCOMPARE(out, value);
}

void TestHexConvert::strToHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint64>("value");

    QTest::newRow("address field") << "0800" << true << quint64(0x800);
    QTest::newRow("mixed case") << "1a2B" << true << quint64(6699);
    QTest::newRow("highest positive") << "7FFFFFFF" << true << quint64(0x7FFFFFFF);
    QTest::newRow("negative is sign-extended") << "-1" << true << quint64(0xFFFFFFFFFFFFFFFFull);
    // One above INT_MAX fails here, while hexToInt accepts eight digits up to FFFFFFFF. Failing
    // rows expect 0, not the preset 0x1234.
    QTest::newRow("beyond signed 32 bits fails") << "80000000" << false << quint64(0);
    QTest::newRow("not hexadecimal") << "zz" << false << quint64(0);
    QTest::newRow("empty") << "" << false << quint64(0);
}

void TestHexConvert::strToHex()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(quint64, value);
    unsigned long long out = 0x1234;
    QCOMPARE(_str_to_hex(text, &out), ok);
    QCOMPARE(quint64(out), value);
}

void TestHexConvert::twoStrToHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("7f") << "7f" << true << 127;
    QTest::newRow("FF") << "FF" << true << 255;
    QTest::newRow("one digit") << "A" << true << 10;
    // Too long a text leaves the preset 0xEE in place, whereas the two failing rows below expect 0
    // to be written.
    QTest::newRow("three characters") << "1FF" << false << 0xEE;
    QTest::newRow("bad digit") << "G1" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestHexConvert::twoStrToHex()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    unsigned char out = 0xEE;
    QCOMPARE(_2str_to_hex(text, &out), ok);
    QCOMPARE(int(out), value);
}

QTEST_APPLESS_MAIN(TestHexConvert)
#include "tst_hex_convert.moc"
