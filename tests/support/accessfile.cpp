/*
 * Builds a JSON access file for tests, in which each entry stores a random salt, the iteration
 * count and a PBKDF2 hash instead of the secret itself, so that a reader can derive the hash again
 * and compare.
 */
#include "tests/support/accessfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include "core/accessstore.h"

QJsonObject hashedAccessEntry(const QByteArray &secret, int iterations)
{
    QByteArray salt(16, '\0');
    // Filled as 32-bit words, so the salt length must be a multiple of 4: 16 bytes are 4 words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    const QByteArray hash =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret, salt, iterations, 32);
    return QJsonObject{{"kdf", "PBKDF2-SHA256"},
                       {"iterations", iterations},
                       {"salt", QString::fromLatin1(salt.toBase64())},
                       {"hash", QString::fromLatin1(hash.toBase64())}};
}

void writeAccessFile(const QString &path, const QString &account, int iterations)
{
    const QJsonObject entries{{AccessEntry::LoginLevel1, hashedAccessEntry("514207", iterations)},
                              {AccessEntry::LoginLevel2, hashedAccessEntry("HXN730451", iterations)},
                              {AccessEntry::ProtocolSet, hashedAccessEntry("514207", iterations)}};
    // Opening a file for writing does not create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(QJsonObject{{"account", account}, {"entries", entries}}).toJson());
}
