/*
 * Checks the conversion between what a user types or reads in a field and the raw integer behind
 * it, in both directions, together with the limits and the message shown on refusal. Qt Test calls
 * a slot ending in _data first to fill a table, then runs the slot of the same name once per row,
 * which fetches its columns by name. The rows carry whole FieldScale values, so no case depends on
 * another. signedWords has no table and walks through two's complement words by hand.
 */
#include <QtTest>

#include "core/fieldscale.h"

// addColumn and QFETCH pass values through QVariant, which needs the type registered.
Q_DECLARE_METATYPE(FieldScale)

class TstFieldScale : public QObject
{
    Q_OBJECT

private slots:
    void typedText_data();
    void typedText();
    void shownText_data();
    void shownText();
    void everyWordRoundTrips_data();
    void everyWordRoundTrips();
    void signedWords();
    void refusalNamesTheRange_data();
    void refusalNamesTheRange();
};

void TstFieldScale::typedText_data()
{
    QTest::addColumn<FieldScale>("scale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("raw");

    const FieldScale mV = FieldScale::integer();
    const FieldScale volts = FieldScale::fixed(100, 2);
    // Shows two decimals but stores tenths, so the second typed decimal is lost: "100.05" gives
    // 1000.5, kept as 1000.
    const FieldScale amps = FieldScale::fixed(10, 2);
    // Zero raw stands for -50 degrees in steps of a tenth: -20 becomes (-20 + 50) * 10 = 300.
    const FieldScale degC = FieldScale::temperature();
    QTest::newRow("V 4.2") << volts << "4.2" << true << qint64(420);
    QTest::newRow("V 3.65") << volts << "3.65" << true << qint64(365);
    // Conversion cuts rather than rounds, so a product slightly below 65535 would come out as
    // 65534.
    QTest::newRow("V 655.35 in double precision") << volts << "655.35" << true << qint64(65535);
    QTest::newRow("V 655.36 does not fit") << volts << "655.36" << false << qint64(0);
    QTest::newRow("A 100.05 truncates") << amps << "100.05" << true << qint64(1000);
    QTest::newRow("A 256.30 converts back") << amps << "256.30" << true << qint64(2563);
    QTest::newRow("degC -20") << degC << "-20" << true << qint64(300);
    QTest::newRow("degC -50") << degC << "-50" << true << qint64(0);
    QTest::newRow("degC -60 does not fit") << degC << "-60" << false << qint64(0);
    QTest::newRow("degC 0") << degC << "0" << true << qint64(500);
    QTest::newRow("mV blanks around") << mV << " 25 " << true << qint64(25);
    QTest::newRow("mV 3.6 truncates") << mV << "3.6" << true << qint64(3);
    QTest::newRow("mV 70000 does not fit") << mV << "70000" << false << qint64(0);
    QTest::newRow("mV -1 does not fit") << mV << "-1" << false << qint64(0);
    // Cutting -0.5 first would give 0, which is in range; the range therefore has to be judged
    // before the fraction is dropped. The -50.05 row is the same case behind an offset.
    QTest::newRow("mV -0.5 does not become 0") << mV << "-0.5" << false << qint64(0);
    QTest::newRow("degC -50.05 does not become -50") << degC << "-50.05" << false << qint64(0);
    QTest::newRow("mV empty") << mV << "" << false << qint64(0);
    QTest::newRow("mV letters") << mV << "12a" << false << qint64(0);
    QTest::newRow("mV comma decimal") << mV << "3,6" << false << qint64(0);
    QTest::newRow("mV exponent") << mV << "1e3" << true << qint64(1000);
    QTest::newRow("mV 1e10") << mV << "1e10" << false << qint64(0);
    QTest::newRow("mV inf") << mV << "inf" << false << qint64(0);
    // Divisor 10, one decimal, no offset, 16 bits, signed: the limits are -3276.8 and 3276.7.
    const FieldScale signedAmps(10, 1, 0.0, 16, true);
    QTest::newRow("signed A -20 stays -200") << signedAmps << "-20" << true << qint64(-200);
    QTest::newRow("signed A -10.3") << signedAmps << "-10.3" << true << qint64(-103);
    QTest::newRow("signed A -3276.8") << signedAmps << "-3276.8" << true << qint64(-32768);
    QTest::newRow("signed A -3276.9 does not fit") << signedAmps << "-3276.9" << false << qint64(0);
    QTest::newRow("signed A 10.3") << signedAmps << "10.3" << true << qint64(103);
    // 4294967295 is the largest unsigned 32-bit value, which is why raw values are carried as
    // qint64.
    QTest::newRow("32-bit total") << FieldScale::fixed(10, 1, 32) << "429496729.5" << true
                                  << qint64(4294967295LL);
}

void TstFieldScale::typedText()
{
    QFETCH(FieldScale, scale);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(qint64, raw);

    // A marker outside every expected result: a refused text must leave the caller's variable
    // untouched, so the raw column counts only in accepted rows.
    qint64 result = -12345;
    QCOMPARE(scale.toRaw(text, &result), accepted);
    QCOMPARE(result, accepted ? raw : qint64(-12345));
}

void TstFieldScale::shownText_data()
{
    QTest::addColumn<FieldScale>("scale");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("text");

    QTest::newRow("integer") << FieldScale::integer() << qint64(65535) << "65535";
    QTest::newRow("V") << FieldScale::fixed(100, 2) << qint64(5840) << "58.40";
    QTest::newRow("A") << FieldScale::fixed(10, 2) << qint64(1005) << "100.50";
    QTest::newRow("degC 0") << FieldScale::temperature() << qint64(0) << "-50.0";
    // 65535 / 10 - 50 = 6503.5.
    QTest::newRow("degC max") << FieldScale::temperature() << qint64(65535) << "6503.5";
    QTest::newRow("32-bit total all digits") << FieldScale::fixed(10, 1, 32) << qint64(4294967295LL)
                                             << "429496729.5";
    QTest::newRow("shortest drops trailing zeros") << FieldScale::shortest(100, 2) << qint64(5840) << "58.4";
    // Only zeros after the decimal point may go: 28000 / 100 is "280", not "28".
    QTest::newRow("shortest whole number") << FieldScale::shortest(100, 2) << qint64(28000) << "280";
    QTest::newRow("shortest keeps inner zeros") << FieldScale::shortest(100, 2) << qint64(1005) << "10.05";
    QTest::newRow("shortest zero") << FieldScale::shortest(1000, 3) << qint64(0) << "0";
    QTest::newRow("shortest total, every digit") << FieldScale::shortest(10, 1, 32) << qint64(1234567)
                                                 << "123456.7";
}

void TstFieldScale::shownText()
{
    QFETCH(FieldScale, scale);
    QFETCH(qint64, raw);
    QFETCH(QString, text);

    QCOMPARE(scale.toText(raw), text);
}

void TstFieldScale::everyWordRoundTrips_data()
{
    QTest::addColumn<FieldScale>("scale");
    QTest::newRow("integer") << FieldScale::integer();
    QTest::newRow("V") << FieldScale::fixed(100, 2);
    QTest::newRow("A") << FieldScale::fixed(10, 2);
    QTest::newRow("temperature") << FieldScale::temperature();
    QTest::newRow("temperature difference") << FieldScale::fixed(10, 1);
    QTest::newRow("thousandths") << FieldScale::fixed(1000, 3);
    QTest::newRow("hundredths, shortest") << FieldScale::shortest(100, 2);
    QTest::newRow("tenths, shortest") << FieldScale::shortest(10, 1);
    QTest::newRow("thousandths, shortest") << FieldScale::shortest(1000, 3);
    QTest::newRow("signed integer") << FieldScale(1, 0, 0.0, 16, true);
    QTest::newRow("signed tenths") << FieldScale(10, 1, 0.0, 16, true);
    QTest::newRow("signed hundredths") << FieldScale(100, 2, 0.0, 16, true);
}

// Runs through all 65536 words, since a division that is inexact in binary could lose one unit on
// the way back for just a few of them.
void TstFieldScale::everyWordRoundTrips()
{
    QFETCH(FieldScale, scale);
    for (qint64 word = 0; word <= 0xFFFF; ++word) {
        const qint64 value = scale.valueOfWord(quint32(word));
        qint64 back = -1;
        QVERIFY2(scale.toRaw(scale.toText(value), &back), qPrintable(scale.toText(value)));
        // A plain test with QFAIL lets the message name the value, its text and the wrong result.
        if (back != value)
            QFAIL(qPrintable(QString("%1 shown as %2 came back as %3").arg(value).arg(scale.toText(value)).arg(back)));
    }
}

void TstFieldScale::signedWords()
{
    const FieldScale offsetAmps(10, 1, 0.0, 16, true);
    QCOMPARE(offsetAmps.valueOfWord(0xFFFF), qint64(-1));
    // 0xFF9C is 65436, and 65436 - 65536 = -100, shown in tenths as -10.0.
    QCOMPARE(offsetAmps.toText(offsetAmps.valueOfWord(0xFF9C)), QString("-10.0"));
    qint64 raw = 0;
    QVERIFY(offsetAmps.toRaw("-3276.8", &raw));
    QCOMPARE(raw, qint64(-32768));  // the word it was shown from
    QVERIFY(offsetAmps.toRaw("-0.37", &raw));
    QCOMPARE(raw, qint64(-3));      // truncation toward zero
    // A negative value shown from the BMS converts back to its word.
    QVERIFY(offsetAmps.toRaw(offsetAmps.toText(offsetAmps.valueOfWord(0xFF9C)), &raw));
    QCOMPARE(raw, qint64(-100));
    // 32768 is one above the signed maximum, although its negative counterpart was accepted above.
    QVERIFY(!offsetAmps.toRaw("3276.8", &raw));
    // Bits above the field's width are dropped: 0x1FFFF keeps its low 16 bits.
    QCOMPARE(FieldScale::integer().valueOfWord(0x1FFFF), qint64(0xFFFF));
}

void TstFieldScale::refusalNamesTheRange_data()
{
    QTest::addColumn<FieldScale>("scale");
    QTest::addColumn<QString>("range");
    QTest::newRow("mV") << FieldScale::integer() << "0 至 65535";
    QTest::newRow("temperature") << FieldScale::temperature() << "-50.0 至 6503.5";
    QTest::newRow("signed axis") << FieldScale(1, 0, 0.0, 16, true) << "-32768 至 32767";
    // The limits are written in the scale's own format, so the shortest form says "0" where a
    // fixed one would say "0.0".
    QTest::newRow("total, every digit") << FieldScale::shortest(10, 1, 32) << "0 至 429496729.5";
    QTest::newRow("byte") << FieldScale::integer(8) << "0 至 255";
}

// The user learns what the field takes, not only that the text was refused.
void TstFieldScale::refusalNamesTheRange()
{
    QFETCH(FieldScale, scale);
    QFETCH(QString, range);
    // The refusal only words the message, so the same text serves for each scale, even the 32-bit
    // one that could hold 70000.
    QCOMPARE(scale.refusal("单体过压告警值", "70000"),
             QString("“单体过压告警值”的值“70000”无效：不是数字或超出范围（%1）").arg(range));
}

QTEST_GUILESS_MAIN(TstFieldScale)
#include "tst_fieldscale.moc"
