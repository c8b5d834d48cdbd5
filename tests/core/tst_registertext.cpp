/*
 * Checks the conversions between a text and the bytes of a fixed field, 30 wide in these tests.
 * One pair of functions pads, cuts and reads plain UTF-8, a second carries bytes that are no UTF-8
 * through a text and back without loss, and two more mark or count such bytes. The calls are
 * static and the tests share no state, so they can run in any order.
 */
#include <QtTest>

#include "core/registertext.h"

class TestRegisterText : public QObject
{
    Q_OBJECT
private slots:
    void toBytes_data();
    void toBytes();
    void fromBytes_data();
    void fromBytes();
    void escapedTexts_data();
    void escapedTexts();
    void refusedEscapedTexts_data();
    void refusedEscapedTexts();
    void markNotUtf8_data();
    void markNotUtf8();
    void unreadableKept_data();
    void unreadableKept();
};

void TestRegisterText::toBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII, zero-padded") << "ABC" << QByteArray("ABC").append(QByteArray(27, '\0'));
    // A full field has no closing zero, so whoever reads it has to stop at the width.
    QTest::newRow("35 characters cut to 30, no zero")
        << QString(35, 'x') << QByteArray(30, 'x');
    QTest::newRow("UTF-8 kept whole") << QString::fromUtf8("é") << QByteArray("\xC3\xA9").append(QByteArray(28, '\0'));
    // 29 ASCII bytes and a 2-byte character: the character does not fit and is left out.
    QTest::newRow("cut at a character boundary")
        << QString(29, 'a') + QString::fromUtf8("é") << QByteArray(29, 'a').append('\0');
    // Eleven characters of three bytes make 33; ten fill the 30 exactly, so the last is dropped
    // and no padding follows.
    QTest::newRow("three-byte characters") << QString::fromUtf8("电池电池电池电池电池电")
                                           << QByteArray("电池电池电池电池电池");
}

void TestRegisterText::toBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(RegisterText::toBytes(text, 30), bytes);
}

void TestRegisterText::fromBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The length of 5 is given because QByteArray would otherwise end the literal at its zero. The
    // bytes after that zero must not show up in the text.
    QTest::newRow("up to the first zero") << QByteArray("AB\0CD", 5).append(QByteArray(25, '\0')) << "AB";
    QTest::newRow("full width, no zero") << QByteArray(30, 'z') << QString(30, 'z');
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9").append(QByteArray(28, '\0')) << QString::fromUtf8("é");
}

void TestRegisterText::fromBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(RegisterText::fromBytes(reinterpret_cast<const uint8_t *>(bytes.constData()), 30), text);
    // What is shown goes back to the same bytes, up to the first zero.
    const int shown = bytes.indexOf('\0') < 0 ? 30 : bytes.indexOf('\0');
    // For "AB\0CD" two bytes are compared. The rest can't match, since toBytes() pads with zeros
    // where the field held "CD".
    QCOMPARE(RegisterText::toBytes(text, 30).left(shown), bytes.left(shown));
}

// A field's bytes up to its first zero travel in a text and come back exactly.
void TestRegisterText::escapedTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8 as it is") << QByteArray("Zell\xC3\xA9 \xE7\x94\xB5") << QString::fromUtf8("Zellé 电");
    // A byte that is no UTF-8 becomes the code unit 0xDC00 plus its value: 0xE9 gives 0xDCE9.
    // Valid text has no such lone low surrogate, so the two can't be confused.
    QTest::newRow("Latin-1 bytes escaped") << QByteArray("Caf\xE9") << QStringLiteral("Caf") + QChar(0xDCE9);
    // A character cut short, an overlong form and a surrogate are no UTF-8.
    QTest::newRow("cut character") << QByteArray("A\xE7\x94") << QStringLiteral("A") + QChar(0xDCE7) + QChar(0xDC94);
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QString(QChar(0xDCC0)) + QChar(0xDCAF);
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80")
                               << QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80);
    // In a QString this character is the surrogate pair D83D DD0B. It has to pass as one
    // character, though either half alone would be refused.
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x94\x8B") << QString::fromUtf8("\xF0\x9F\x94\x8B");
    QTest::newRow("full width") << QByteArray(30, '\xFF') << QString(30, QChar(0xDCFF));
}

void TestRegisterText::escapedTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Pads the row to the full width, as toEscaped() reads a bare pointer of 30 bytes. Rows must
    // not be longer than that.
    const QByteArray field = bytes + QByteArray(30 - bytes.size(), '\0');
    QCOMPARE(RegisterText::toEscaped(reinterpret_cast<const uint8_t *>(field.constData()), 30), text);
    QByteArray back;
    QVERIFY(RegisterText::fromEscaped(text, 30, &back));
    QCOMPARE(back.toHex(), field.toHex());
}

void TestRegisterText::refusedEscapedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("lone high surrogate") << QStringLiteral("A") + QChar(0xD800);
    // 0xDC41 would stand for the byte 0x41, but that is plain ASCII and is never escaped. Only
    // 0xDC80 to 0xDCFF can come from a byte.
    QTest::newRow("lone low surrogate, no byte") << QStringLiteral("A") + QChar(0xDC41);
    QTest::newRow("marked as no UTF-8") << QStringLiteral("A") + QChar(RegisterText::kNotUtf8);
}

void TestRegisterText::refusedEscapedTexts()
{
    QFETCH(QString, text);
    // Filled beforehand to show that a refusal leaves the output alone, even though the "A" ahead
    // of the bad character could be converted.
    QByteArray bytes("kept");
    QVERIFY(!RegisterText::fromEscaped(text, 30, &bytes));
    QCOMPARE(bytes, QByteArray("kept"));
}

void TestRegisterText::markNotUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("marked");
    // The UTF-8 form of U+FDD0, which Unicode sets aside as a noncharacter, so ordinary text has
    // no use for it.
    const QByteArray mark = "\xEF\xB7\x90";
    QTest::newRow("UTF-8 unchanged") << QByteArray("{\"a\": \"\xC3\xA9\"}") << QByteArray("{\"a\": \"\xC3\xA9\"}");
    QTest::newRow("a byte each") << QByteArray("\"\xE9\xFF\"") << QByteArray("\"") + mark + mark + "\"";
    // Two bytes of a three-byte character give two marks, one for each byte and not one for the
    // character.
    QTest::newRow("cut at the end") << QByteArray("x\xE7\x94") << QByteArray("x") + mark + mark;
}

void TestRegisterText::markNotUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, marked);
    QCOMPARE(RegisterText::markNotUtf8(bytes).toHex(), marked.toHex());
}

void TestRegisterText::unreadableKept_data()
{
    QTest::addColumn<QByteArray>("shown");  // the field's bytes as read
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("count");
    // The UTF-8 form of U+FFFD. A field can hold this character itself, and a byte that is no
    // UTF-8 is shown as the same one, so the edited text alone can't tell them apart.
    const QByteArray replacement = "\xEF\xBF\xBD";
    const QString fffd(QChar(QChar::ReplacementCharacter));
    QTest::newRow("nothing unreadable") << QByteArray("ABC") << "ABCx" << 0;
    QTest::newRow("a U+FFFD read as such") << "A" + replacement + "B" << "A" + fffd + "Bx" << 0;
    // The literal is split because "B" is a hex digit and would be read as part of the \xFF
    // escape.
    QTest::newRow("a byte no UTF-8") << QByteArray("A\xFF" "B") << "A" + fffd + "Bx" << 1;
    QTest::newRow("one of each") << "A" + replacement + "B\xFF" "C" << "A" + fffd + "B" + fffd + "Cx" << 1;
    QTest::newRow("one of two unreadable deleted") << QByteArray("A\xFF" "B\xFE" "C") << "A" + fffd + "BC" << 1;
    // The first U+FFFD was real and is gone; the one left stands for the byte 0xFF, so the count
    // is 1. Counting from the left without comparing the text around it would give 0.
    QTest::newRow("the one read as such deleted") << "A" + replacement + "B\xFF" "C" << "AB" + fffd + "C" << 1;
    // Both ends are unchanged around the edit, so the unreadable byte on either side of it still
    // counts.
    QTest::newRow("changed in the middle") << QByteArray("\xFF" "AB\xFE") << fffd + "xy" + fffd << 2;
    QTest::newRow("typed anew") << QByteArray("\xFF\xFE") << "xyz" << 0;
    QTest::newRow("a U+FFFD typed") << QByteArray("AB") << "A" + fffd + "B" << 0;
    // The byte after the zero is never shown, so it can't be kept: of the two unreadable bytes
    // just the first counts.
    QTest::newRow("past the first zero") << QByteArray("A\xFF\0\xFE", 4) << "A" + fffd + "x" << 1;
    QTest::newRow("nothing shown") << QByteArray() << fffd << 0;
}

void TestRegisterText::unreadableKept()
{
    QFETCH(QByteArray, shown);
    QFETCH(QString, edited);
    QFETCH(int, count);
    QCOMPARE(RegisterText::unreadableKept(shown, edited), count);
}

QTEST_GUILESS_MAIN(TestRegisterText)
#include "tst_registertext.moc"
