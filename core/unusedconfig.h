#ifndef UNUSEDCONFIG_H
#define UNUSEDCONFIG_H

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>

// The settings file (config/config.json) when the tool found it at start and
// could not use it: the user is told why, and the file is kept beside it as
// <name>.bad (<name>.bad.1, .bad.2 ... when earlier ones are kept there), so
// that the first saved setting cannot replace what the user may want back
// (a recording folder, a file count, a hand edit).
class UnusedConfig
{
    Q_DECLARE_TR_FUNCTIONS(UnusedConfig)

public:
    enum class Why { None, NotRegular, TooLarge, Unreadable, BadJson, NotAnObject };

    // A settings file read whole as a JSON object into *object, or why it
    // cannot be used, with `detail` for the debug output, `line` where a
    // JSON error stands and `unreadable` why it could not be read. A missing
    // file is nothing to tell: Why::None and an empty object.
    static Why read(const QString &path, QJsonObject *object, QString *detail, int *line, int *unreadable);

    // Remembers why the file at `path` was not used and moves it aside;
    // `detail` says it for the debug output, `line` is where a JSON error
    // stands, `reason` why a file could not be read (as FileError::of() tells).
    static void found(const QString &path, Why why, const QString &detail, int line = 0, int reason = 0);
    // Nothing to tell: the file was used, or there was none.
    static void clear();
    // True when a save may write the file: it was used, or the unused one is
    // kept aside (tried again now when it could not be moved at start);
    // false, with *why in the tool's words, while it cannot be.
    static bool keptAside(QString *why = nullptr);
    // What to tell the user, translated now; empty when there is nothing to tell.
    static QString message();
    // Why a settings file was not used, as message() says it (another
    // settings file's message says it too).
    static QString reasonText(Why why, int line, int unreadable);
};

#endif
