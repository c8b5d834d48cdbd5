#ifndef LOCKFAILURE_H
#define LOCKFAILURE_H

// While one lives, every flock() of the process fails with `error` (ENOLCK,
// EOPNOTSUPP), as in a network folder without its lock service; or, for
// Files::ReadOnly, only that of a file not open for writing fails (EBADF),
// as on a network file system whose locks need the file open for writing.
// A test that uses it links in a flock() of its own, which passes every
// other call on to the C library's.
class LockFailure
{
public:
    enum class Files { All, ReadOnly };

    explicit LockFailure(int error, Files files = Files::All);
    ~LockFailure();
    LockFailure(const LockFailure &) = delete;
    LockFailure &operator=(const LockFailure &) = delete;
};

#endif
