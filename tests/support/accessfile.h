#ifndef ACCESSFILE_H
#define ACCESSFILE_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// An entry of the access file: `secret` hashed with a fresh random salt.
QJsonObject hashedAccessEntry(const QByteArray &secret, int iterations = 2000);
// An access file at `path` holding `account` and the tool's specified
// passwords hashed with `iterations`.
void writeAccessFile(const QString &path, const QString &account, int iterations);

#endif
