#ifndef READONLYGUARD_H
#define READONLYGUARD_H

#include <QString>

// Makes a folder read-only for this process while the guard lives: its write
// permissions are taken away and, when the tests run as root, the process's
// right to override file permissions is dropped too (and given back after).
class ReadOnlyGuard
{
public:
    explicit ReadOnlyGuard(const QString &folder);
    ~ReadOnlyGuard();

    // Gives the write permissions back before the guard ends.
    void release();

private:
    QString m_folder;
    bool m_active = false;
    bool m_dropped = false;
};

#endif
