/*
 * Reads a settings file into a JSON object or a reason for refusing it, and remembers one refusal
 * for the whole process. read() leaves that finding alone: the caller passes its results to
 * found(), which also tries to move the file aside at once, or calls clear(). keptAside() repeats
 * a failed move before a save, and message() words the latest state, so its text can change after
 * such a retry.
 */
#include "core/unusedconfig.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>

#include <cerrno>

#include "platform/fileerror.h"
#include "platform/wholefile.h"

namespace {

// found() fills the first four members by position, so their order must match its initializer.
struct Finding {
    QString path;
    UnusedConfig::Why why = UnusedConfig::Why::None;
    int line = 0;
    int unreadable = 0;  // why it could not be read, as FileError::of() tells
    bool kept = false;
    QString keptAs{};
    int notKept = 0;  // why it could not be kept there
    bool allTaken = false;  // every name it could be kept under is taken
};

// Files kept aside from earlier starts stay: the first free name of
// <name>.bad, <name>.bad.1, <name>.bad.2 ... takes the file.
constexpr int kKeptNames = 1000;

Finding &finding()
{
    static Finding f;
    return f;
}

QString keptName(const QString &path, int number)
{
    return path + ".bad" + (number > 0 ? "." + QString::number(number) : QString());
}

// Only EEXIST leads on to the next name. Another error ends the loop, with keptAs and notKept left
// at the failed attempt for message() to report.
bool moveAside()
{
    Finding &f = finding();
    f.allTaken = false;
    QString error;
    for (int number = 0; number < kKeptNames && !f.kept; ++number) {
        f.keptAs = keptName(f.path, number);
        f.kept = WholeFile::moveNew(f.path, f.keptAs, &error);
        // errno is taken straight after the move, before another call can change it.
        f.notKept = f.kept ? 0 : errno;
        if (!f.kept && errno != EEXIST)
            break;
        // Other errors have left the loop by now, so this turns true only when number 999, the
        // last name, is taken too.
        f.allTaken = !f.kept && number == kKeptNames - 1;
    }
    if (!f.kept)
        qWarning() << "unused settings file not kept aside:" << f.keptAs << error;
    return f.kept;
}

} // namespace

// *object is written only on success; for a missing file it keeps what the caller passed in.
UnusedConfig::Why UnusedConfig::read(const QString &path, QJsonObject *object, QString *detail, int *line,
                                     int *unreadable)
{
    QByteArray bytes;
    switch (WholeFile::load(path, WholeFile::kMaxSettingsBytes, &bytes, detail, unreadable)) {
    case WholeFile::Refusal::None: break;
    case WholeFile::Refusal::Missing: return Why::None;
    case WholeFile::Refusal::NotRegular: return Why::NotRegular;
    case WholeFile::Refusal::TooLarge: return Why::TooLarge;
    case WholeFile::Refusal::Unreadable: return Why::Unreadable;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // The line where the parser stopped: a missing or stray comma is
        // found at what follows it.
        *line = bytes.left(error.offset).count('\n') + 1;
        *detail = error.errorString();
        return Why::BadJson;
    }
    if (!document.isObject()) {
        *detail = QStringLiteral("not a JSON object");
        return Why::NotAnObject;
    }
    *object = document.object();
    return Why::None;
}

void UnusedConfig::found(const QString &path, Why why, const QString &detail, int line, int reason)
{
    // Members not listed return to their defaults; kept must be false again or the loop in
    // moveAside() would not run.
    finding() = {path, why, line, reason};
    qWarning() << "settings file not used, the defaults apply:" << path << detail;
    moveAside();
}

void UnusedConfig::clear()
{
    finding() = Finding();
}

bool UnusedConfig::keptAside(QString *why)
{
    const Finding &f = finding();
    // The order of these tests matters: once the file is kept aside, moveAside() must not run
    // again, or it would move away the settings saved since under the same path.
    if (f.why == Why::None || f.kept || moveAside())
        return true;
    if (why) {
        *why = f.allTaken ? tr("未使用的设置文件无法另存：另存的文件名已全部被占用")
                          : tr("未使用的设置文件无法另存：%1").arg(FileError::of(f.notKept));
    }
    return false;
}

QString UnusedConfig::message()
{
    const Finding &f = finding();
    if (f.why == Why::None)
        return QString();
    const QString path = QDir::toNativeSeparators(f.path);
    const QString reason = reasonText(f.why, f.line, f.unreadable);
    if (f.kept)
        return tr("设置文件 %1 未使用：%2。本次使用默认设置，原文件已另存为 %3。")
            .arg(path, reason, QDir::toNativeSeparators(f.keptAs));
    // Tested before the general failure, which could name only the last attempt; here the text
    // gives the whole range, <name>.bad to <name>.bad.999.
    if (f.allTaken)
        return tr("设置文件 %1 未使用：%2。本次使用默认设置；%3 至 %4 已全部被占用，原文件无法另存，在此之前设置更改不会保存。")
            .arg(path, reason, QDir::toNativeSeparators(keptName(f.path, 0)),
                 QDir::toNativeSeparators(keptName(f.path, kKeptNames - 1)));
    return tr("设置文件 %1 未使用：%2。本次使用默认设置；原文件无法另存为 %3（%4），在此之前设置更改不会保存。")
        .arg(path, reason, QDir::toNativeSeparators(f.keptAs), FileError::of(f.notKept));
}

QString UnusedConfig::reasonText(Why why, int line, int unreadable)
{
    switch (why) {
    case Why::NotRegular:
        return tr("不是普通文件");
    case Why::TooLarge:
        return tr("大于 %1 KB").arg(WholeFile::kMaxSettingsBytes / 1024);
    case Why::Unreadable:
        return tr("无法读取（%1）").arg(FileError::of(unreadable));
    case Why::BadJson:
        return tr("JSON 格式错误（第 %1 行附近）").arg(line);
    case Why::NotAnObject:
        return tr("内容不是 JSON 对象");
    case Why::None:
        break;
    }
    return QString();
}
