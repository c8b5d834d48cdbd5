/*
 * Checks how the device profile is read from config/device.json, what stands in for values the
 * file gets wrong, and what the user is told about them. The profile is static state that outlives
 * a test, so a test writes its file first and then calls reload() to replace what the previous one
 * left. Each test function and data row starts in an empty temporary directory, because the file's
 * path is relative to the working directory. From there, current() gives the values in use,
 * unsettled() those still waiting for consent, and message() and refusal() the texts.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "core/catalogue.h"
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
    void defaultsGoOutOnceLetUntilReadAgain();
    void toldInEnglish_data();
    void toldInEnglish();
    void fullDiskCreatesNoCutFile();

private:
    // A failed QVERIFY in here returns from this helper only, so the calling test runs on. The
    // file is closed, and its bytes flushed, when f goes out of scope, before the caller's
    // reload().
    void writeProfile(const QByteArray &bytes);
    // Owned by hand: made in init() and deleted in cleanup(), so that each run gets a new
    // directory.
    QTemporaryDir *m_dir = nullptr;
    QString m_oldCwd;
};

void TestDeviceProfile::init()
{
    m_oldCwd = QDir::currentPath();
    m_dir = new QTemporaryDir;
    QDir::setCurrent(m_dir->path());
}

// Leaves the temporary directory before deleting it, since some platforms refuse to remove the
// current one.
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

// With no file present, reload() writes one, and the tag parsed back from it must equal the tag in
// use.
void TestDeviceProfile::missingFileIsCreatedWithDefaults()
{
    DeviceProfile::reload();
    const QByteArray defaultTag = DeviceProfile::current().writeTag;
    // Without the size check, an empty default would match a missing key and the last comparison
    // would prove nothing.
    QCOMPARE(defaultTag.size(), 3);
    QFile f("config/device.json");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(f.readAll()).object();
    QCOMPARE(QByteArray::fromHex(object.value("writeTag").toString().toLatin1()), defaultTag);
}

void TestDeviceProfile::fileValuesAreUsed()
{
    // Lower-case digits and separating spaces are both accepted.
    writeProfile(R"({"writeTag": "01 02 fe"})");
    DeviceProfile::reload();
    QCOMPARE(DeviceProfile::current().writeTag, QByteArray::fromHex("0102FE"));
}

void TestDeviceProfile::badValuesFallBack_data()
{
    QTest::addColumn<QByteArray>("json");
    // What the start-up says after the file's name; empty: nothing is said,
    // and the default is the file's.
    QTest::addColumn<QString>("told");
    // Two kinds of failure: notUsed rejects the file as a whole, while badTag rejects a single
    // value and quotes it.
    const QString notUsed = "未使用：%1。其中的数值都不使用；";
    const QString badTag = "中以下数值不可用：\nwriteTag：“%1”不是 3 个十六进制字节\n";
    QTest::newRow("not JSON") << QByteArray("{writeTag") << notUsed.arg("JSON 格式错误（第 1 行附近）");
    QTest::newRow("stray comma, found at the brace after it")
        << QByteArray("{\n    \"writeTag\": \"01 02 03\",\n}\n") << notUsed.arg("JSON 格式错误（第 3 行附近）");
    QTest::newRow("an array") << QByteArray(R"(["01 02 03"])") << notUsed.arg("内容不是 JSON 对象");
    QTest::newRow("too few bytes") << QByteArray(R"({"writeTag": "01 02"})") << badTag.arg("01 02");
    QTest::newRow("too many bytes") << QByteArray(R"({"writeTag": "01 02 03 04"})") << badTag.arg("01 02 03 04");
    QTest::newRow("not hex") << QByteArray(R"({"writeTag": "01 02 XZ"})") << badTag.arg("01 02 XZ");
    QTest::newRow("three digits") << QByteArray(R"({"writeTag": "01 02 003"})") << badTag.arg("01 02 003");
    // The last group has two characters and would pass as a number with a sign, so counting
    // characters or converting to a number is not enough to reject it.
    QTest::newRow("a plus sign") << QByteArray(R"({"writeTag": "A5 5A +3"})") << badTag.arg("A5 5A +3");
    QTest::newRow("a minus sign") << QByteArray(R"({"writeTag": "A5 5A -3"})") << badTag.arg("A5 5A -3");
    // Blanks other than the space, and what prints nothing, are told by their code: shown as they
    // are, the value would look valid.
    QTest::newRow("a tab before a digit") << QByteArray(R"({"writeTag": "A5 5A 	3"})") << badTag.arg("A5 5A <U+0009>3");
    // Inside the raw string, \t is two characters that the JSON parser turns into a tab; the row
    // before holds the tab itself.
    QTest::newRow("a tab for a space") << QByteArray(R"({"writeTag": "A5\t5A C3"})") << badTag.arg("A5<U+0009>5A C3");
    QTest::newRow("a full-width space") << QByteArray(R"({"writeTag": "A5 5A\u3000C3"})")
                                        << badTag.arg("A5 5A<U+3000>C3");
    QTest::newRow("a line break after the last byte") << QByteArray(R"({"writeTag": "A5 5A C3\n"})")
                                                      << badTag.arg("A5 5A C3<U+000A>");
    QTest::newRow("a line end after the last byte") << QByteArray(R"({"writeTag": "A5 5A C3\r\n"})")
                                                    << badTag.arg("A5 5A C3<U+000D><U+000A>");
    QTest::newRow("a line break before the first byte") << QByteArray(R"({"writeTag": "\nA5 5A C3"})")
                                                        << badTag.arg("<U+000A>A5 5A C3");
    QTest::newRow("a space of no width") << QByteArray(R"({"writeTag": "A5 5A C3\u200b"})")
                                         << badTag.arg("A5 5A C3<U+200B>");
    // The nine bytes take 26 characters and one code takes 8, which passes the 31 that fit before
    // the ellipsis, so the code is dropped whole.
    QTest::newRow("a code is not cut where the text is")
        << QByteArray(R"({"writeTag": "A5 5A C3 A5 5A C3 A5 5A C3\t\t"})") << badTag.arg("A5 5A C3 A5 5A C3 A5 5A C3…");
    QTest::newRow("a prefix") << QByteArray(R"({"writeTag": "A5 5A 0x3"})") << badTag.arg("A5 5A 0x3");
    // 66051 is 0x010203, yet a JSON number is not taken as three bytes; its decimal text is
    // quoted.
    QTest::newRow("number instead of text") << QByteArray(R"({"writeTag": 66051})") << badTag.arg("66051");
    QTest::newRow("null") << QByteArray(R"({"writeTag": null})") << badTag.arg("null");
    // The 35 characters are cut to 31 and the ellipsis makes 32.
    QTest::newRow("long text, cut short")
        << QByteArray(R"({"writeTag": "A5 5A C3 A5 5A C3 A5 5A C3 A5 5A C3"})") << badTag.arg("A5 5A C3 A5 5A C3 A5 5A C3 A5 5…");
    QTest::newRow("missing") << QByteArray(R"({})") << QString();
    // The tag itself is valid, so only the size, over 65536 bytes, can cause the rejection.
    QTest::newRow("valid, but larger than any settings file")
        << R"({"writeTag": "01 02 03", "pad": ")" + QByteArray(70000, 'x') + R"("})" << notUsed.arg("大于 64 KB");
}

// The tag the file cannot give holds the default, which waits for the
// user's yes; the start-up says which file, what is wrong and which value.
void TestDeviceProfile::badValuesFallBack()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, told);
    // No file exists yet, so this loads the default for comparison without spelling it out here.
    // It also creates the file, which writeProfile() then overwrites.
    DeviceProfile::reload();
    const QByteArray defaultTag = DeviceProfile::current().writeTag;
    writeProfile(json);
    DeviceProfile::reload();
    QCOMPARE(DeviceProfile::current().writeTag, defaultTag);
    const DeviceProfile::Values tag{&DeviceProfile::writeTag};
    QCOMPARE(DeviceProfile::unsettled(tag), told.isEmpty() ? DeviceProfile::Values() : tag);
    const QString message = DeviceProfile::message();
    // Only the beginning is compared; the advice that follows it in the message is left open.
    if (told.isEmpty())
        QCOMPARE(message, QString());
    else
        QVERIFY2(message.startsWith("设备配置文件 " + DeviceProfile::filePath() + " " + told),
                 qPrintable(message));
    // The user's file is left as it was.
    QFile f("config/device.json");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), json);
}

// A default the user let go out goes without a word; the values the file
// does give never wait; reading the file again asks again.
void TestDeviceProfile::defaultsGoOutOnceLetUntilReadAgain()
{
    // One good value, two unusable ones, and jumpGuard left out: a missing value takes its default
    // without waiting, so only the two bad ones are expected below.
    writeProfile(R"({"writeTag": "01 02 03", "cmdFactoryReset": "5A", "cmdRestart": "5A 04 00"})");
    DeviceProfile::reload();
    const DeviceProfile::Values asked{&DeviceProfile::writeTag, &DeviceProfile::cmdFactoryReset,
                                      &DeviceProfile::cmdRestart, &DeviceProfile::jumpGuard};
    const DeviceProfile::Values bad{&DeviceProfile::cmdFactoryReset, &DeviceProfile::cmdRestart};
    QCOMPARE(DeviceProfile::unsettled(asked), bad);
    // Consent covers just the values passed in, so cmdRestart keeps waiting.
    DeviceProfile::settle({&DeviceProfile::cmdFactoryReset});
    QCOMPARE(DeviceProfile::unsettled(asked), DeviceProfile::Values{&DeviceProfile::cmdRestart});
    DeviceProfile::reload();
    QCOMPARE(DeviceProfile::unsettled(asked), bad);
    QCOMPARE(DeviceProfile::refusal(bad),
             QString("未发送：设备配置文件 %1 中的 cmdFactoryReset、cmdRestart 不可用").arg(DeviceProfile::filePath()));
}

void TestDeviceProfile::toldInEnglish_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("told");
    // %1 stays in the expected text until the test fills in the file path.
    QTest::newRow("stray comma")
        << QByteArray("{\"writeTag\": \"01 02 03\",}")
        << "The device profile %1 was not used: it has a JSON error near line 1. None of its values is used; "
           "nothing that depends on them is sent until you agree to send their defaults instead.";
    // A wrong value does not stop the reading: both are listed, a line each, with their own
    // required lengths. The bare number 5 is quoted like text.
    QTest::newRow("two values")
        << QByteArray(R"({"writeTag": "01 02", "jumpGuard": 5})")
        << "These values of the device profile %1 cannot be used:\n"
           "writeTag: \"01 02\" is not 3 hex bytes\njumpGuard: \"5\" is not 2 hex bytes\n"
           "Nothing that depends on them is sent until you agree to send their defaults instead.";
}

void TestDeviceProfile::toldInEnglish()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, told);
    writeProfile(json);
    DeviceProfile::reload();
    QTranslator english;
    QVERIFY(english.load(cataloguePath(2)));
    // Installed after reload(), so the English shows that the text is translated when message() is
    // called, not when the file is read.
    QCoreApplication::installTranslator(&english);
    const QString message = DeviceProfile::message();
    // The refusal names the values it is handed, whether the file as a whole or single values were
    // rejected.
    const QString refusal = DeviceProfile::refusal({&DeviceProfile::writeTag, &DeviceProfile::jumpGuard});
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(message, told.arg(DeviceProfile::filePath()));
    QCOMPARE(refusal, QString("Not sent: writeTag, jumpGuard of the device profile %1 cannot be used")
                          .arg(DeviceProfile::filePath()));
}

// The defaults apply; no cut file is left for the next start to read.
void TestDeviceProfile::fullDiskCreatesNoCutFile()
{
    // Takes the default while the disk still has room, as the reference for the reload that cannot
    // write.
    DeviceProfile::reload();
    const QByteArray defaultTag = DeviceProfile::current().writeTag;
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(disk.enter());
    // The directory has to exist before the disk is filled, so that writing the file is the step
    // that fails.
    QVERIFY(QDir().mkdir("config"));
    QVERIFY(disk.fill());
    // Must come before the reload() that logs the warning; the test also fails if the warning does
    // not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("device profile not written"));
    DeviceProfile::reload();
    QCOMPARE(DeviceProfile::current().writeTag, defaultTag);
    QCOMPARE(disk.files(), QStringList());
}

// Installing a translator needs an application object, but no GUI.
QTEST_GUILESS_MAIN(TestDeviceProfile)
#include "tst_deviceprofile.moc"
