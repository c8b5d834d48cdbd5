#ifndef ACCESSSTORE_H
#define ACCESSSTORE_H

#include <QByteArray>
#include <QHash>
#include <QString>

class QJsonValue;

// Names of the entries the tool itself checks.
namespace AccessEntry {
constexpr char LoginAccount[] = "login.account";
constexpr char LoginLevel1[] = "login.level1";
constexpr char LoginLevel2[] = "login.level2";
// Setting an inverter protocol while a slave scan is pending.
constexpr char ProtocolSet[] = "protocol.set";
}

// Secrets that unlock parts of the tool (the login account and its passwords,
// and any later one) kept as salted PBKDF2-SHA256 hashes in config/access.json
// below the working directory, one named entry each. What the user types is
// only ever hashed and compared; it is never stored, shown or logged.
//
// A missing file is created with the built-in entries. A file or entry that
// cannot be used gives a diagnostic line and leaves the built-in entry of that
// name in force, so a damaged file never opens a level without its password.
class AccessStore
{
public:
    explicit AccessStore(const QString &path = filePath());

    // True when `typed` is the secret of entry `name`. Unknown entries and an
    // empty text never match.
    bool check(const QString &name, const QString &typed) const;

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
};

#endif
