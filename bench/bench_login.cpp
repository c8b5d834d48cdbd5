// Login figures: the time of one login attempt (both level passwords derived,
// as every attempt does) with the right and with wrong values, for hashes of
// the built-in iteration count and of the largest count the access file may
// ask for. The attempt runs beside the GUI thread; these are its own figures.
//
//   bench_login [attempts]      (default: 5)
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QTemporaryDir>
#include <QTextStream>

#include "core/accessstore.h"

namespace {

const char kAccount[] = "QWT2473";
const char kLevel1[] = "514207";
const char kLevel2[] = "HXN730451";

QJsonObject entry(const QByteArray &secret, int iterations)
{
    const QByteArray salt("bench-salt-16-by");
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret, salt, iterations, 32);
    return QJsonObject{{"kdf", "PBKDF2-SHA256"},
                       {"iterations", iterations},
                       {"salt", QString::fromLatin1(salt.toBase64())},
                       {"hash", QString::fromLatin1(hash.toBase64())}};
}

void writeAccessFile(const QString &path, int iterations)
{
    const QJsonObject entries{{AccessEntry::LoginLevel1, entry(kLevel1, iterations)},
                              {AccessEntry::LoginLevel2, entry(kLevel2, iterations)},
                              {AccessEntry::ProtocolSet, entry(kLevel1, iterations)}};
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(QJsonObject{{"account", kAccount}, {"entries", entries}}).toJson());
}

double msPerAttempt(const AccessStore &store, const QString &account, const QString &password, int attempts)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < attempts; ++i)
        store.loginLevel(account, password);
    return timer.nsecsElapsed() / 1e6 / attempts;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int attempts = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath("access.json");
    QTextStream out(stdout);
    out << "login attempt, mean of " << attempts << " (iteration bound " << AccessStore::maxIterations << ")\n";

    struct Case {
        const char *name;
        const char *account;
        const char *password;
    };
    const Case cases[] = {
        {"right (level 2)", kAccount, kLevel2},
        {"wrong password", kAccount, "000000"},
        {"wrong account", "QWT2474", kLevel2},
        {"both wrong", "someone", "000000"},
    };
    for (int iterations : {50000, AccessStore::maxIterations}) {
        writeAccessFile(path, iterations);
        const AccessStore store(path);
        out << "  " << iterations << " iterations per hash\n";
        for (const Case &c : cases)
            out << "    " << QString(c.name).leftJustified(18) << QString::number(msPerAttempt(store, c.account, c.password, attempts), 'f', 1)
                << " ms\n";
    }
    return 0;
}
