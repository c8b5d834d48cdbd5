#ifndef LOCKFAILURE_H
#define LOCKFAILURE_H

// While one lives, every flock() of the process fails with `error` (ENOLCK,
// EOPNOTSUPP), as in a network folder without its lock service. A test that
// uses it links in a flock() of its own, which passes every call on to the
// C library's while none lives.
class LockFailure
{
public:
    explicit LockFailure(int error);
    ~LockFailure();
    LockFailure(const LockFailure &) = delete;
    LockFailure &operator=(const LockFailure &) = delete;
};

#endif
