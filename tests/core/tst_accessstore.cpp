/*
 * Checks AccessStore through real files: which typed values it grants, what it writes when no file
 * exists, and how it falls back to built-in values when the file or an entry is unusable. Each
 * test gets a fresh temporary folder and an empty warnings list from init, prepares the file if it
 * needs one, and then constructs a store on that path. The tests look at both the answers and the
 * captured warnings, because a silent fallback would otherwise pass unnoticed.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QTemporaryDir>
#include <QtTest>

#include "core/accessstore.h"
#include "tests/support/accessfile.h"
#include "tests/support/fulldisk.h"

namespace {

// The values the tool has always accepted; they must keep working.
const char account[] = "QWT2473";
const char level1[] = "514207";
// Differs from the level 1 value, while the protocol value equals it. The rows that try one
// entry's value on another therefore pair level 2 with one of the other two.
const char level2[] = "HXN730451";
const char protocol[] = "514207";

// Global because a Qt message handler is a plain function without a context pointer.
QStringList warnings;

// Keeps warnings only; messages of other types are swallowed while this handler is installed.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

} // namespace

// Qt Test runs init and cleanup around every test function and again around every data row, so
// rows cannot see each other's files or warnings. A slot ending in _data supplies the rows for the
// slot of the same name.
class TestAccessStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void specifiedValuesGrantTheirEntryOnly_data();
    void specifiedValuesGrantTheirEntryOnly();
    void createdFileHoldsSaltedHashesOnly();
    void fileEntriesReplaceBuiltInsAndAddNewNames();
    void brokenFileFallsBackToBuiltIns_data();
    void brokenFileFallsBackToBuiltIns();
    void brokenEntryNeverOpensItsLevel();
    void unwritableFolderStillChecks();
    void fullDiskCreatesNoCutFile();
    void loginLevel_data();
    void loginLevel();
    void accountFromTheFile_data();
    void accountFromTheFile();
    void iterationsAtTheBoundAreKept();

private:
    void writeFile(const QByteArray &bytes);
    // Created in init and deleted in cleanup, which also removes the folder from disk.
    QTemporaryDir *dir = nullptr;
    QString path;
    QtMessageHandler previousHandler = nullptr;
};

// The config folder inside the temporary one is not created here, so a store that writes its file
// has to create the folder as well.
void TestAccessStore::init()
{
    dir = new QTemporaryDir;
    path = dir->filePath("config/access.json");
    warnings.clear();
    previousHandler = qInstallMessageHandler(collectWarnings);
}

// Runs after a failed test too, so the previous handler is back before the next test starts.
void TestAccessStore::cleanup()
{
    qInstallMessageHandler(previousHandler);
    delete dir;
}

// A failed QVERIFY leaves only this helper, not the calling test, though the test is still
// recorded as failed. The file is closed and flushed when f goes out of scope, before the caller
// constructs its store.
void TestAccessStore::writeFile(const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestAccessStore::specifiedValuesGrantTheirEntryOnly_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("granted");
    // The conversions to QString matter: the type streamed into a row has to match the declared
    // column type.
    auto row = [](const char *name, const char *entry, const char *typed, bool granted) {
        QTest::newRow(name) << QString(entry) << QString(typed) << granted;
    };
    row("level 1", AccessEntry::LoginLevel1, level1, true);
    row("level 1 wrong", AccessEntry::LoginLevel1, "514208", false);
    row("level 1 empty", AccessEntry::LoginLevel1, "", false);
    row("level 1 with level 2 password", AccessEntry::LoginLevel1, level2, false);
    row("level 2", AccessEntry::LoginLevel2, level2, true);
    row("level 2 lower case", AccessEntry::LoginLevel2, "hxn730451", false);
    row("level 2 empty", AccessEntry::LoginLevel2, "", false);
    row("level 2 with level 1 password", AccessEntry::LoginLevel2, level1, false);
    row("protocol", AccessEntry::ProtocolSet, protocol, true);
    row("protocol wrong", AccessEntry::ProtocolSet, "514270", false);
    row("protocol empty", AccessEntry::ProtocolSet, "", false);
    row("protocol with level 2 password", AccessEntry::ProtocolSet, level2, false);
    // A name with neither a built-in value nor a file entry must be refused, even for a value that
    // is right elsewhere.
    row("unknown entry", "inverter.protocol", level1, false);
}

void TestAccessStore::specifiedValuesGrantTheirEntryOnly()
{
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(bool, granted);
    const AccessStore created(path);  // no file yet: built-ins, file written
    QVERIFY(QFile::exists(path));
    QCOMPARE(created.check(entry, typed), granted);
    const AccessStore reread(path);  // the same answers from the written file
    QCOMPARE(reread.check(entry, typed), granted);
    QCOMPARE(reread.account(), QString(account));
    // Neither creating the missing file nor reading it back may warn: a first start is a normal
    // case.
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void TestAccessStore::createdFileHoldsSaltedHashesOnly()
{
    AccessStore store(path);
    QFile f(path);
    // No other local user reads the hashes, not even for a moment.
    const QFile::Permissions anyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The mask drops the separate flags Qt reports for the current user, leaving owner, group and
    // others. The expected result is read and write for the owner alone, 0600 in Unix terms.
    QCOMPARE(int(f.permissions() & anyone), int(QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The protocol value is the same text as level 1, so searching for two values covers all
    // three.
    for (const char *secret : {level1, level2})
        QVERIFY2(!bytes.contains(secret), secret);

    // The account is no secret: the login dialog shows it.
    QCOMPARE(QJsonDocument::fromJson(bytes).object().value("account").toString(), QString(account));
    const QJsonObject entries = QJsonDocument::fromJson(bytes).object().value("entries").toObject();
    const QList<QPair<QString, QByteArray>> expected = {
        {AccessEntry::LoginLevel1, level1}, {AccessEntry::LoginLevel2, level2}, {AccessEntry::ProtocolSet, protocol}};
    QSet<QByteArray> salts;
    for (const auto &e : expected) {
        const QJsonObject entry = entries.value(e.first).toObject();
        QCOMPARE(entry.value("kdf").toString(), QString("PBKDF2-SHA256"));
        // toInt gives 0 for a missing or non-numeric member, so the check below fails for those as
        // well.
        const int iterations = entry.value("iterations").toInt();
        QVERIFY(iterations >= 10000);
        const QByteArray salt = QByteArray::fromBase64(entry.value("salt").toString().toLatin1());
        const QByteArray hash = QByteArray::fromBase64(entry.value("hash").toString().toLatin1());
        QVERIFY(salt.size() >= 16);
        // 32 bytes is the full length of a SHA-256 result, and the derivation below asks for the
        // same length.
        QCOMPARE(hash.size(), 32);
        // A real PBKDF2-SHA256 hash of the specified value, not an encoding of it.
        QCOMPARE(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, e.second, salt, iterations, 32), hash);
        salts.insert(salt);
    }
    // A set drops duplicates: if two of the three entries shared a salt, it would hold 2 instead
    // of 3.
    QCOMPARE(salts.size(), expected.size());
}

void TestAccessStore::fileEntriesReplaceBuiltInsAndAddNewNames()
{
    // One entry replaces a built-in name and one adds a new name; level 2, the protocol entry and
    // the account are left out on purpose.
    const QJsonObject entries{{AccessEntry::LoginLevel1, hashedAccessEntry("new level one")},
                              {"inverter.protocol", hashedAccessEntry("1234")}};
    writeFile(QJsonDocument(QJsonObject{{"entries", entries}}).toJson());
    const AccessStore store(path);
    QVERIFY(store.check(AccessEntry::LoginLevel1, "new level one"));
    // The built-in value must stop working once the file replaces it, not remain as a second way
    // in.
    QVERIFY(!store.check(AccessEntry::LoginLevel1, level1));
    QVERIFY(store.check("inverter.protocol", "1234"));
    QVERIFY(!store.check("inverter.protocol", "12345"));
    // Entries the file leaves out keep their built-in values, with a diagnostic.
    QVERIFY(store.check(AccessEntry::LoginLevel2, level2));
    QCOMPARE(store.account(), QString(account));
    QVERIFY(warnings.join('\n').contains(AccessEntry::LoginLevel2));
    QVERIFY(warnings.join('\n').contains("account"));
}

// Most rows take a valid level 1 entry for a value that is not built in and spoil one thing. The
// test then expects the built-in value to work and the file's value to be refused.
void TestAccessStore::brokenFileFallsBackToBuiltIns_data()
{
    const QJsonObject good = hashedAccessEntry("typed by an intruder");
    auto withLevel1 = [](const QJsonObject &entry) {
        return QJsonDocument(QJsonObject{{"entries", QJsonObject{{AccessEntry::LoginLevel1, entry}}}}).toJson();
    };
    // An undefined value removes the key, any other replaces it. The hash is not recomputed, so
    // with another iteration count it no longer belongs to the entry; what proves the fallback is
    // that the built-in value is accepted.
    auto changed = [&](const char *key, const QJsonValue &value) {
        QJsonObject entry = good;
        if (value.isUndefined())
            entry.remove(key);
        else
            entry.insert(key, value);
        return withLevel1(entry);
    };
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("{\"entries\": {");
    // 60 bytes end inside the entry, so the JSON is cut before its closing braces.
    QTest::newRow("truncated") << withLevel1(good).left(60);
    QTest::newRow("array") << QByteArray("[1, 2]");
    QTest::newRow("no entries") << QByteArray("{\"login.level1\": \"514207\"}");
    QTest::newRow("entries not an object") << QByteArray("{\"entries\": \"514207\"}");
    QTest::newRow("clear text entry") << QByteArray("{\"entries\": {\"login.level1\": \"typed by an intruder\"}}");
    QTest::newRow("other kdf") << changed("kdf", "MD5");
    QTest::newRow("no kdf") << changed("kdf", QJsonValue::Undefined);
    QTest::newRow("too few iterations") << changed("iterations", 1);
    QTest::newRow("iterations as text") << changed("iterations", "2000");
    QTest::newRow("fractional iterations") << changed("iterations", 2000.5);
    // Too large for a 32-bit int, so this also covers a count that could be mangled by a narrowing
    // conversion.
    QTest::newRow("huge iterations") << changed("iterations", 1e12);
    // The first refused count. iterationsAtTheBoundAreKept tests the bound itself, so together
    // they pin the limit from both sides.
    QTest::newRow("iterations above the bound") << changed("iterations", AccessStore::maxIterations + 1);
    QTest::newRow("ten million iterations") << changed("iterations", 10000000);
    QTest::newRow("salt not base64") << changed("salt", "not*base64");
    // This is valid base64 but decodes to just 3 bytes, so it is the length that gets refused, not
    // the encoding.
    QTest::newRow("salt too short") << changed("salt", "AAAA");
    QTest::newRow("hash too short") << changed("hash", "AAAA");
    QTest::newRow("hash missing") << changed("hash", QJsonValue::Undefined);
    QTest::newRow("empty hash") << changed("hash", "");
    // The entry itself is intact here; only the padding of 70000 characters makes the file too
    // large, so its value must still be refused.
    QTest::newRow("valid, but larger than any settings file")
        << QJsonDocument(QJsonObject{{"entries", QJsonObject{{AccessEntry::LoginLevel1, good}}},
                                     {"pad", QString(70000, 'x')}})
               .toJson();
}

void TestAccessStore::brokenFileFallsBackToBuiltIns()
{
    QFETCH(QByteArray, json);
    writeFile(json);
    const AccessStore store(path);
    QCOMPARE(store.account(), QString(account));
    // An accepted entry would have replaced the built-in value, so this check fails if a spoiled
    // entry gets through.
    QVERIFY(store.check(AccessEntry::LoginLevel1, level1));
    QVERIFY(store.check(AccessEntry::LoginLevel2, level2));
    QVERIFY(!store.check(AccessEntry::LoginLevel1, "typed by an intruder"));
    QVERIFY(!store.check(AccessEntry::LoginLevel1, ""));
    QVERIFY(!warnings.isEmpty());
    // The user's file is left as it was for them to mend.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared byte for byte. For the empty-file row this also shows that an existing file of size
    // 0 is not treated as missing and filled with built-ins.
    QCOMPARE(f.readAll(), json);
}

void TestAccessStore::brokenEntryNeverOpensItsLevel()
{
    // A broken entry of a name without a built-in value grants nothing.
    QJsonObject entry = hashedAccessEntry("1234");
    // The hash was made with another count, so the value would not match in any case; the warning
    // below is what shows that the entry was rejected.
    entry.insert("iterations", 10);
    writeFile(QJsonDocument(QJsonObject{{"entries", QJsonObject{{"inverter.protocol", entry}}}}).toJson());
    const AccessStore store(path);
    QVERIFY(!store.check("inverter.protocol", "1234"));
    QVERIFY(warnings.join('\n').contains("inverter.protocol"));
}

void TestAccessStore::unwritableFolderStillChecks()
{
    // "config" is a file, so the access file cannot be created.
    QFile blocker(dir->filePath("config"));
    // A file in place of the folder blocks creation whatever the user's rights are, whereas a
    // read-only folder would not stop an administrator account.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AccessStore store(path);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!warnings.isEmpty());
    QVERIFY(store.check(AccessEntry::LoginLevel2, level2));
    // The fallback must still compare values; failing to write the file must not open the entry to
    // everything.
    QVERIFY(!store.check(AccessEntry::LoginLevel2, "anything"));
}

void TestAccessStore::fullDiskCreatesNoCutFile()
{
    FullDisk disk;
    QVERIFY(disk.isValid());
    // The folder is made before the disk is filled, so the failure falls on writing the access
    // file rather than on creating its folder.
    QVERIFY(QDir().mkdir(disk.filePath("config")));
    QVERIFY(disk.fill());
    const AccessStore store(disk.filePath("config/access.json"));
    // The listing has to be empty, so neither a partial access file nor a temporary one may stay
    // behind.
    QCOMPARE(disk.files(), QStringList());
    QVERIFY(!warnings.isEmpty());
    QVERIFY(store.check(AccessEntry::LoginLevel2, level2));
    QVERIFY(!store.check(AccessEntry::LoginLevel2, "anything"));
}

// Level 0 means refused. The account has to match exactly: other case or a trailing blank is
// refused even with a right password.
void TestAccessStore::loginLevel_data()
{
    QTest::addColumn<QString>("typedAccount");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("level");
    QTest::newRow("first password") << account << level1 << 1;
    QTest::newRow("second password") << account << level2 << 2;
    QTest::newRow("wrong password") << account << "514208" << 0;
    QTest::newRow("empty password") << account << "" << 0;
    QTest::newRow("wrong account, right password") << "QWT2474" << level2 << 0;
    QTest::newRow("account lower case") << "qwt2473" << level1 << 0;
    QTest::newRow("account trailing blank") << "QWT2473 " << level1 << 0;
    QTest::newRow("both wrong") << "someone" << "secret" << 0;
}

void TestAccessStore::loginLevel()
{
    QFETCH(QString, typedAccount);
    QFETCH(QString, password);
    QFETCH(int, level);
    writeAccessFile(path, account, 2000);  // cheap hashes of the specified values
    const AccessStore store(path);
    // The cast gives both sides of QCOMPARE the same type, int.
    QCOMPARE(int(store.loginLevel(typedAccount, password)), level);
}

// Only the usable name is taken without a warning; a missing, empty or non-text account falls back
// to the built-in one and must be reported.
void TestAccessStore::accountFromTheFile_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");
    QTest::newRow("changed name") << QJsonValue("SERVICE-7") << "SERVICE-7" << false;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << account << true;
    QTest::newRow("empty") << QJsonValue("") << account << true;
    QTest::newRow("not a text") << QJsonValue(2473) << account << true;
}

void TestAccessStore::accountFromTheFile()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QString, expected);
    QFETCH(bool, warned);
    writeAccessFile(path, QString(), 2000);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject top = QJsonDocument::fromJson(file.readAll()).object();
    // Closed before writeFile opens the same path again for writing.
    file.close();
    top.remove("account");
    // An undefined value stands for a missing member, so nothing is inserted after the removal
    // above.
    if (!stored.isUndefined())
        top.insert("account", stored);
    writeFile(QJsonDocument(top).toJson());
    const AccessStore store(path);
    QCOMPARE(store.account(), expected);
    QCOMPARE(int(store.loginLevel(expected, level2)), 2);
    // Tries the name that is not in force: with the changed name stored, the built-in account must
    // be refused, and after a fallback the changed name must be. A store that accepted both would
    // fail here.
    QCOMPARE(int(store.loginLevel(expected == account ? "SERVICE-7" : account, level2)), 0);
    QCOMPARE(!warnings.isEmpty(), warned);
}

// The largest allowed count must be accepted and used, not merely tolerated: the value from the
// file has to be granted.
void TestAccessStore::iterationsAtTheBoundAreKept()
{
    const QJsonObject entry = hashedAccessEntry("at the bound", AccessStore::maxIterations);
    writeFile(QJsonDocument(QJsonObject{{"account", account}, {"entries", QJsonObject{{AccessEntry::LoginLevel1, entry}}}})
                  .toJson());
    const AccessStore store(path);
    QVERIFY(store.check(AccessEntry::LoginLevel1, "at the bound"));
    // Only this entry's name is searched for, since the file leaves out the other entries and
    // warnings about those are expected.
    QVERIFY(!warnings.join('\n').contains(AccessEntry::LoginLevel1));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAccessStore)
#include "tst_accessstore.moc"
