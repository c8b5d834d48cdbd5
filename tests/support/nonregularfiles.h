#ifndef NONREGULARFILES_H
#define NONREGULARFILES_H

#include <QString>
#include <functional>

// What can stand where the tool expects a regular file, made in a test's own
// folder so that no fault of the tool can harm the machine's own devices.
class NonRegularFiles
{
public:
    // A named pipe at `path`.
    static bool makePipe(const QString &path);
    // A character device at `path` that discards what is written and reads
    // empty, as /dev/null does. Needs the right to make device nodes (root);
    // false without it.
    static bool makeDevice(const QString &path);
    // "file", "link", "pipe", "device", "folder" or "missing": what is at
    // `path` itself, a link not followed.
    static QString kindOf(const QString &path);
    // Runs `work`, which may open the named pipe at `pipe`; true when it
    // returned by itself. A reader still waiting for a writer (or a writer
    // for a reader) after a few seconds is released by opening the pipe both
    // ways, so a fault fails the case instead of holding the test.
    static bool returnsWithoutWriter(const QString &pipe, const std::function<void()> &work);
};

#endif
