/*
 * Checks typed secrets against salted key hashes held in a table by name. The constructor fills
 * the table and account with built-in values and then lets load() replace them one at a time from
 * the JSON file, so whatever the file fails to supply keeps its earlier value. check() derives a
 * key from the typed text with the entry's own salt and iteration count and compares it with the
 * stored hash; loginLevel() builds on it. After construction nothing changes the table.
 */
#include "core/accessstore.h"

#include <cmath>

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPasswordDigestor>

#include "core/global_function.h"
#include "platform/wholefile.h"

namespace {

// Both written to the file and required of each entry read, so changing it makes existing files'
// entries invalid.
const char kdfName[] = "PBKDF2-SHA256";
// The length of derived keys and, in parseEntry(), the required length of stored hashes; the two
// must stay equal for any comparison to succeed.
const int keyBytes = 32;
const int minSaltBytes = 8;
// Below this many iterations a stored hash is too cheap to guess.
const int minIterations = 1000;

struct BuiltInEntry {
    const char *name;
    int iterations;
    const char *salt;  // base64
    const char *hash;  // base64, PBKDF2-SHA256 of the secret with that salt
};

// The values the tool has always accepted, as hashes only; each row was made
// with tools/access_entry.py and its own random salt.
const BuiltInEntry builtInEntries[] = {
    {AccessEntry::LoginLevel1, 50000, "sZSnJ3YiS3rGIiXy+NDkSA==", "v2DNk6bly+QHep/tnZAgtLwYrbcJhbeWgaev3bWlwB0="},
    {AccessEntry::LoginLevel2, 50000, "2YMKpkZWPWOODjCKO66aSA==", "bDWbPvCUMzor+AQYLyCbkKoDp8Xu+BCee++NJExAPE8="},
    {AccessEntry::ProtocolSet, 50000, "loG7xLqara4ixniiN8/fLA==", "tGiJAa1/hyrvcgwEFu5G0sUOa5NmfZhkn8XSo2+QT2o="},
};

// The secret is hashed as UTF-8, so a stored hash must be made from the same encoding to match
// non-ASCII text.
QByteArray derive(const QString &secret, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt,
                                              iterations, keyBytes);
}

// Takes the same time for every pair of equal-length keys, so the time of a
// failed login tells nothing about how much of the hash matched.
bool equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // XOR leaves the differing bits of each pair and OR keeps them: 0x41 against 0x43 adds 0x02,
    // which no later byte can clear. The loop has no early exit for that reason.
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool decodeBase64(const QJsonValue &value, QByteArray *out)
{
    if (!value.isString())
        return false;
    // Strict decoding refuses a text with stray characters instead of skipping them; *out is
    // written only on success.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    *out = *decoded;
    return true;
}

struct LoginLevel {
    const char *entry;
    uint8_t level;
};

// Checked in this order; the first password that matches gives the level.
const LoginLevel loginLevels[] = {
    {AccessEntry::LoginLevel1, 1},
    {AccessEntry::LoginLevel2, 2},
};

} // namespace

const char AccessStore::builtInAccount[] = "QWT2473";

AccessStore::AccessStore(const QString &path)
    : loginAccount(QString::fromLatin1(builtInAccount))
{
    for (const BuiltInEntry &b : builtInEntries) {
        Entry entry;
        entry.iterations = b.iterations;
        entry.salt = QByteArray::fromBase64(b.salt);
        entry.hash = QByteArray::fromBase64(b.hash);
        entries.insert(QString::fromLatin1(b.name), entry);
    }
    // Must come after the defaults are in place: load() returns early on several failures and
    // relies on them, and its warnings tell built-in names from others by what the table already
    // holds.
    load(path);
}

QString AccessStore::filePath()
{
    return cwdPath("config/access.json");
}

bool AccessStore::check(const QString &name, const QString &typed) const
{
    const auto it = entries.constFind(name);
    // An unknown name returns at once, without deriving a key.
    if (it == entries.constEnd())
        return false;
    // An empty text is derived too, so it costs what any wrong text costs.
    const bool equal = equalConstantTime(derive(typed, it->salt, it->iterations), it->hash);
    return equal && !typed.isEmpty();
}

uint8_t AccessStore::loginLevel(const QString &account, const QString &password) const
{
    uint8_t level = 0;
    for (const LoginLevel &l : loginLevels) {
        // check() stands first in the condition so that it runs for every level, even after a
        // match. If both levels had the same password, the first in the list, level 1, would win.
        if (check(l.entry, password) && level == 0)
            level = l.level;
    }
    // The account is compared only after the loop, so a wrong name doesn't shorten the work.
    return account == loginAccount ? level : 0;
}

void AccessStore::load(const QString &path)
{
    if (!QFile::exists(path)) {
        // Nothing needs to be read back, as the table already holds the values being written.
        writeBuiltIns(path);
        return;
    }
    QByteArray bytes;
    QString reason;
    if (!WholeFile::read(path, WholeFile::kMaxSettingsBytes, &bytes, &reason)) {
        qWarning() << "access file unreadable, the built-in login values apply:" << path << reason;
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // After a parse error the document is null and object() gives an empty object, so this lookup
    // may come before the isObject() test below.
    const QJsonValue stored = doc.object().value("entries");
    if (!doc.isObject() || !stored.isObject()) {
        qWarning() << "access file has no \"entries\" object, the built-in login values apply:" << path
                   << error.errorString();
        return;
    }
    const QJsonValue account = doc.object().value("account");
    // A missing or empty account name doesn't stop the loading; the entries are still read.
    if (account.isString() && !account.toString().isEmpty())
        loginAccount = account.toString();
    else
        qWarning() << "access file has no \"account\" name, the built-in account applies:" << path;
    const QJsonObject object = stored.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        Entry entry;
        if (parseEntry(it.value(), &entry)) {
            // Replaces a built-in entry of the same name. Names the tool has no built-in for are
            // added too and can be asked for through check().
            entries.insert(it.key(), entry);
            continue;
        }
        const QString invalid = QString("is not a %1 hash of %2 to %3 iterations,")
                                    .arg(kdfName).arg(minIterations).arg(maxIterations);
        // Present here means built in, since the keys of a JSON object are unique and the invalid
        // entry was not inserted.
        if (entries.contains(it.key()))
            qWarning() << "access file:" << it.key() << invalid << "its built-in value applies:" << path;
        else
            qWarning() << "access file:" << it.key() << invalid << "it grants nothing:" << path;
    }
    // The loop above sees only names the file has, so built-in names absent from it are reported
    // separately.
    for (const BuiltInEntry &b : builtInEntries) {
        if (!object.contains(QLatin1String(b.name)))
            qWarning() << "access file:" << b.name << "missing, its built-in value applies:" << path;
    }
}

bool AccessStore::parseEntry(const QJsonValue &value, Entry *entry)
{
    const QJsonObject object = value.toObject();
    const QJsonValue iterations = object.value("iterations");
    if (object.value("kdf").toString() != QLatin1String(kdfName) || !iterations.isDouble())
        return false;
    const double count = iterations.toDouble();
    // JSON numbers are doubles, so range and wholeness are tested before the cast to int: 1000 and
    // 100000 pass, 999 and 1500.5 do not.
    if (count < minIterations || count > maxIterations || count != std::floor(count))
        return false;
    // Filled in a local first, so a failure halfway leaves the caller's entry as it was.
    Entry parsed;
    parsed.iterations = int(count);
    if (!decodeBase64(object.value("salt"), &parsed.salt) || parsed.salt.size() < minSaltBytes
        || !decodeBase64(object.value("hash"), &parsed.hash) || parsed.hash.size() != keyBytes)
        return false;
    *entry = parsed;
    return true;
}

void AccessStore::writeBuiltIns(const QString &path) const
{
    QJsonObject stored;
    // Uses the same fields that parseEntry() reads; the two must change together or a newly
    // created file would be refused at the next start.
    for (const BuiltInEntry &b : builtInEntries) {
        QJsonObject entry;
        entry.insert("kdf", kdfName);
        entry.insert("iterations", b.iterations);
        entry.insert("salt", b.salt);
        entry.insert("hash", b.hash);
        stored.insert(b.name, entry);
    }
    QJsonObject top;
    top.insert("account", QString::fromLatin1(builtInAccount));
    top.insert("entries", stored);
    // Creates the folder on a first start; when it already exists this does nothing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    // The hashes are of no other local user's business.
    if (!WholeFile::save(path, QJsonDocument(top).toJson(), &error, WholeFile::Readers::OwnerOnly))
        qWarning() << "access file not written, the built-in login values apply:" << path << error;
}
