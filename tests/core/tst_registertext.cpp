#include <QtTest>

#include "registertext.h"

class TestRegisterText : public QObject
{
    Q_OBJECT
private slots:
    void toBytes_data();
    void toBytes();
    void fromBytes_data();
    void fromBytes();
};

void TestRegisterText::toBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII, zero-padded") << "ABC" << QByteArray("ABC").append(QByteArray(27, '\0'));
    QTest::newRow("35 characters cut to 30, no zero")
        << QString(35, 'x') << QByteArray(30, 'x');
    QTest::newRow("UTF-8 kept whole") << QString::fromUtf8("é") << QByteArray("\xC3\xA9").append(QByteArray(28, '\0'));
    // 29 ASCII bytes and a 2-byte character: the character does not fit and is left out.
    QTest::newRow("cut at a character boundary")
        << QString(29, 'a') + QString::fromUtf8("é") << QByteArray(29, 'a').append('\0');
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
    QCOMPARE(RegisterText::toBytes(text, 30).left(shown), bytes.left(shown));
}

QTEST_GUILESS_MAIN(TestRegisterText)
#include "tst_registertext.moc"
