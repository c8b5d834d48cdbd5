#ifndef ACCESSSTORE_H
#define ACCESSSTORE_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>

class QJsonValue;

// Names of the entries the tool itself checks.
namespace AccessEntry {
constexpr char LoginLevel1[] = "login.level1";
constexpr char LoginLevel2[] = "login.level2";
// Setting an inverter protocol while a slave scan is pending.
constexpr char ProtocolSet[] = "protocol.set";
}

// The login account and the secrets that unlock parts of the tool, kept in
// config/access.json below the working directory: the account name in the
// clear (the login dialog shows it), the passwords of the two login levels and
// any later secret as salted PBKDF2-SHA256 hashes, one named entry each. What
// the user types is only ever hashed and compared; it is never stored, shown
// or logged.
//
// A missing file is created with the built-in values. A file, account or entry
// that cannot be used gives a diagnostic line and leaves the built-in value of
// that name in force, so a damaged file never opens a level without its password.
class AccessStore
{
public:
    explicit AccessStore(const QString &path = filePath());

    static const char builtInAccount[];
    // At most this many iterations a hash may ask for: one login attempt
    // derives two keys, and must stay short.
    static const int maxIterations = 100000;

    // True when `typed` is the secret of entry `name`. Unknown entries and an
    // empty text never match.
    bool check(const QString &name, const QString &typed) const;
    // The login account name.
    QString account() const { return loginAccount; }
    // The level (1 or 2) that the account and password grant, 0 for none.
    // Every level's password is derived whatever was typed, so an attempt
    // costs the same work whether the account, the password or both are wrong.
    uint8_t loginLevel(const QString &account, const QString &password) const;

    static QString filePath();

private:
    struct Entry {
        int iterations = 0;
        QByteArray salt;
        QByteArray hash;
    };

    void load(const QString &path);
    void writeBuiltIns(const QString &path) const;
    static bool parseEntry(const QJsonValue &value, Entry *entry);

    QHash<QString, Entry> entries;
    QString loginAccount;
};

#endif
