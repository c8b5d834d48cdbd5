#ifndef NAMESWAPPER_H
#define NAMESWAPPER_H

#include <QString>

#include <atomic>
#include <sys/types.h>

// Another user's process that exchanges two names of a folder (rename with
// RENAME_EXCHANGE) twice in a row, over and over, while it lives: so each
// name stands for the other only for a moment, as a race on a check of what
// is at a name needs. Started as the account `uid` (the tests running as
// root), or as this process's own user otherwise.
class NameSwapper
{
public:
    NameSwapper(const QString &folder, const QString &first, const QString &second, uid_t uid);
    ~NameSwapper();
    NameSwapper(const NameSwapper &) = delete;
    NameSwapper &operator=(const NameSwapper &) = delete;

    // True once the process has exchanged the names at least once; false
    // when it could not be started, or has not begun within a few seconds.
    bool swapping() const;
    // How many exchanges it has made so far.
    quint64 swaps() const;

private:
    pid_t m_pid = -1;
    std::atomic<quint64> *m_swaps = nullptr;  // shared with the process
};

#endif
