/*
 * Moves the settings between globals and config/config.json below the working directory; one key
 * table drives both directions, so reading and writing agree on names and kinds. The icon and
 * title are read from fixed places there too, and an unusable file is recorded in UnusedConfig,
 * UnusedIcon or UnusedTitle instead of stopping the caller. The help list depends on the language
 * in g_config, so inputConfig() has to run first for a stored language to count. The last two
 * functions create and extend text files through AppendingFile.
 */
#include "core/global_function.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>
#include <cmath>
#include <limits>

#include "core/recordingstatus.h"
#include "core/unusedconfig.h"
#include "core/unusedicon.h"
#include "core/unusedtitle.h"
#include "platform/heldfolder.h"
#include "platform/wholefile.h"

// saveRealPath and savePollPath are bound in the key table and so stored in config.json; the other
// globals here are not.
QString saveRealPath;
QString savePollPath;
QString saveRealFile;
QString savePollFile;
ScanStyle *myScan = nullptr;
QByteArray BIN_File;
QString UpperIcon;
QString UpperTitle;

namespace {

enum class KeyKind { Int, Count, Lang, Path };

// A recording file count outside what the storage settings offer would, read
// as 0, make the next start delete every earlier recording.
constexpr int kMinFileCount = 0;
constexpr int kMaxFileCount = 99;

// Int and Count rows need intField, Path rows need pathField and defaultPath, and a Lang row needs
// none. The switches on kind dereference these pointers unchecked, so kind and pointers must
// agree.
struct ConfigKey {
    const char *key;
    KeyKind kind;
    int32_t *intField;
    QString *pathField;
    QString (*defaultPath)();
};

// The persisted values, in the order the file is read.
const ConfigKey *configKeys(int *count)
{
    // Each pointer binds a row to a live global: inputConfig() writes through it and
    // outputConfig() reads the value current at that moment. A further setting of an existing kind
    // needs just a row here. The language has no pointer because both functions name it directly.
    static const ConfigKey keys[] = {
        {"g_config.f_language", KeyKind::Lang, nullptr, nullptr, nullptr},
        {"g_config.f_saveReal", KeyKind::Int, &g_config.f_saveReal, nullptr, nullptr},
        {"g_config.saveRealMaxNum", KeyKind::Count, &g_config.saveRealMaxNum, nullptr, nullptr},
        {"saveRealPath", KeyKind::Path, nullptr, &saveRealPath, defaultSaveRealPath},
        {"g_config.f_savePoll", KeyKind::Int, &g_config.f_savePoll, nullptr, nullptr},
        {"g_config.savePollMaxNum", KeyKind::Count, &g_config.savePollMaxNum, nullptr, nullptr},
        {"savePollPath", KeyKind::Path, nullptr, &savePollPath, defaultSavePollPath},
        {"g_config.f_installDrive", KeyKind::Int, &g_config.f_installDrive, nullptr, nullptr},
        {"g_config.f_openPoll", KeyKind::Int, &g_config.f_openPoll, nullptr, nullptr},
    };
    *count = int(sizeof(keys) / sizeof(keys[0]));
    return keys;
}

// A member that is not a number with an integral value reads as 0.
int jsonToInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. 2.0 gives 2, while 2.5 and 3e9 give 0.
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return 0;
    return int(d);
}

// A count the user can have set: an integer the storage settings allow.
bool isFileCount(const QJsonValue &value)
{
    // The fallback of -1 lies below the range, so a member that is no number cannot pass; 0 and 99
    // pass, 100 and 1.5 do not.
    const double d = value.toDouble(-1);
    return value.isDouble() && std::floor(d) == d && d >= kMinFileCount && d <= kMaxFileCount;
}

QString configDir()
{
    return cwdPath("config");
}

// Makes the last level only, which is enough for the callers here: their folders lie directly
// below the working directory.
void ensureDir(const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        QDir().mkdir(path);
}

} // namespace

QString cwdPath(const QString &relative)
{
    // Worked out anew at each call, so the result follows a change of working directory;
    // cleanPath() also turns the native separator into "/".
    return QDir::cleanPath(QDir::currentPath() + QDir::separator() + relative);
}

QString defaultSaveRealPath()
{
    return cwdPath("dataReal");
}

QString defaultSavePollPath()
{
    return cwdPath("dataPoll");
}

void inputConfig()
{
    ensureDir(configDir());
    const QString path = configDir() + "/config.json";
    qDebug() << "config file" << path;
    // Cleared first, so that a finding from an earlier reading does not outlast a file that is
    // usable now.
    UnusedConfig::clear();
    QJsonObject object;
    QString detail;
    int line = 0, reason = 0;
    const UnusedConfig::Why why = UnusedConfig::read(path, &object, &detail, &line, &reason);
    if (why != UnusedConfig::Why::None) {
        // Leaves before any setting is assigned, so an unusable file changes none of them.
        UnusedConfig::found(path, why, detail, line, reason);
        return;
    }

    int count = 0;
    const ConfigKey *keys = configKeys(&count);
    for (int i = 0; i < count; ++i) {
        const ConfigKey &k = keys[i];
        // A key the file lacks leaves its global as it was, so whatever was set before this call
        // serves as the default.
        if (!object.contains(k.key))
            continue;
        const QJsonValue value = object.value(k.key);
        switch (k.kind) {
        case KeyKind::Int:
            *k.intField = jsonToInt(value);
            break;
        case KeyKind::Count:
            // Does not go through jsonToInt(), whose 0 for a bad value would itself be a valid
            // count; 150 or a quoted "5" gives kDefaultRecordingFiles instead.
            if (isFileCount(value)) {
                *k.intField = int(value.toDouble());
            } else {
                *k.intField = kDefaultRecordingFiles;
                qWarning() << "config:" << k.key << "is not a file count from" << kMinFileCount << "to"
                           << kMaxFileCount << "- keeping" << kDefaultRecordingFiles << "files";
            }
            break;
        case KeyKind::Lang:
            // Only the low 8 bits are kept: 258 becomes 2 and -1 becomes 255. A member that is no
            // integer becomes 0.
            g_config.f_language = uint8_t(jsonToInt(value) & 0xFF);
            break;
        case KeyKind::Path:
            // An empty folder would make recording rotate in the working directory.
            if (value.isString() && !value.toString().isEmpty()) {
                *k.pathField = value.toString();
            } else {
                *k.pathField = k.defaultPath();
                qWarning() << "config:" << k.key << "is not a folder name, using" << *k.pathField;
            }
            break;
        }
    }
}

void outputConfig()
{
    ensureDir(configDir());
    const QString path = configDir() + "/config.json";
    qDebug() << "config file" << path;

    // Built afresh from the table, not from the old file, so a key the table does not know is
    // dropped by the next save.
    QJsonObject object;
    int count = 0;
    const ConfigKey *keys = configKeys(&count);
    for (int i = 0; i < count; ++i) {
        const ConfigKey &k = keys[i];
        switch (k.kind) {
        case KeyKind::Int:
        case KeyKind::Count:
            object.insert(k.key, *k.intField);
            break;
        case KeyKind::Lang:
            object.insert(k.key, int(g_config.f_language));
            break;
        case KeyKind::Path:
            object.insert(k.key, *k.pathField);
            break;
        }
    }
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // toJson() escapes a line break inside a string, so this touches the line ends alone.
    text.replace("\n", "\r\n");

    // A failed save leaves the old file whole; the status bar says so until a
    // later change saves. An unused file is never replaced unkept.
    QString error;
    // The second step runs only after the first succeeds, so one error text can serve both.
    const bool written = UnusedConfig::keptAside(&error) && WholeFile::save(path, text, &error);
    if (!written)
        qWarning() << "settings not saved:" << path << error;
    RecordingStatus::instance().reportSettings(path, written, error);
}

// Returns the path, not the picture; empty means no usable icon. The checks run from cheap to
// costly (file type, bytes, sides, full decoding), so each later one works within the bounds set
// before it.
QString getUpperIcon()
{
    ensureDir(cwdPath("Icon"));
    const QString path = cwdPath("Icon") + "/icon.png";
    qDebug() << "上位机图标文件路径" << path;
    UnusedIcon::clear();
    // A named pipe would hold the start up: the reader waits for a writer.
    QFile file(path);
    WholeFile::Refusal refusal = WholeFile::Refusal::None;
    int reason = 0;
    if (!WholeFile::openRegular(&file, &refusal, nullptr, &reason)) {
        // Having no icon is an ordinary state and is just logged; other refusals are recorded with
        // their reason.
        if (refusal == WholeFile::Refusal::Missing)
            qDebug() << "图标文件不存在";
        else
            UnusedIcon::found(path, refusal == WholeFile::Refusal::NotRegular ? UnusedIcon::Why::NotRegular
                                                                               : UnusedIcon::Why::Unreadable,
                              reason);
        return QString();
    }
    if (file.size() > UnusedIcon::kMaxBytes) {
        UnusedIcon::found(path, UnusedIcon::Why::TooManyBytes);
        return QString();
    }
    QImageReader reader(&file);
    // Asks for the dimensions before the pixels are decoded. When they cannot be told, the size is
    // -1 by -1, which passes here and leaves the verdict to the decoding.
    const QSize size = reader.size();
    if (size.width() > UnusedIcon::kMaxSide || size.height() > UnusedIcon::kMaxSide) {
        UnusedIcon::found(path, UnusedIcon::Why::TooManyPixels);
        return QString();
    }
    // Decoded once, within those bounds: a file that is no image, or a
    // damaged one, would show no icon without a word.
    if (reader.read().isNull()) {
        UnusedIcon::found(path, UnusedIcon::Why::NotAnImage);
        return QString();
    }
    return path;
}

// An empty result can mean an empty file or a refused one; only the latter leaves a finding in
// UnusedTitle.
QString getUpperTitle()
{
    ensureDir(configDir());
    const QString path = configDir() + "/title.txt";
    qDebug() << "上位机标题文件路径" << path;
    // Made empty when missing, in the folder: a dangling link is replaced, not followed.
    if (!QFileInfo::exists(path))
        WholeFile::save(path, QByteArray());
    UnusedTitle::clear();
    QByteArray bytes;
    int reason = 0;
    const WholeFile::Refusal refusal = WholeFile::load(path, UnusedTitle::kMaxBytes, &bytes, nullptr, &reason);
    if (refusal != WholeFile::Refusal::None) {
        UnusedTitle::found(path, refusal, reason);
        return QString();
    }
    // Bytes that are not UTF-8 become replacement characters instead of an error, and a line break
    // at the end of the file stays in the title.
    const QString text = QString::fromUtf8(bytes);
    qDebug() << "标题" << text;
    return text;
}

// Only languages 0 and 2 have a folder here; any other value, like a missing folder, gives an
// empty list.
QStringList inputHelpLis()
{
    QString folder;
    if (g_config.f_language == 0)
        folder = cwdPath("help/Chinese");
    else if (g_config.f_language == 2)
        folder = cwdPath("help/English");
    else
        return QStringList();

    QStringList list;
    // Unsorted leaves the order to the file system, so callers cannot rely on it. Subfolders are
    // not entered.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
    for (const QString &name : names)
        list << folder + "/" + name;
    return list;
}

// An existing file is removed, not truncated, because the New mode below takes only a free name;
// its old content is lost. If the removal fails, the result is false.
bool buildTxt(QString path)
{
    if (path.isEmpty())
        return false;
    if (QFile::exists(path) && !QFile::remove(path))
        return false;
    // Made only where nothing is: a dangling link at the name is refused,
    // never followed to make its target.
    return AppendingFile::append(path, QByteArray(), AppendingFile::Mode::New) == AppendingFile::Outcome::Written;
}

// The text is encoded with the locale's codec, so the bytes depend on the system's settings. The
// file is named relative to the folder's open descriptor, not by a full path.
AppendingFile::Outcome outputData(const HeldFolder &folder, const QString &name, const QString &text,
                                  AppendingFile::Mode mode, int *why, AppendingFile::FileId *made)
{
    return AppendingFile::append(folder.fd(), name, QTextCodec::codecForLocale()->fromUnicode(text), mode, why, made);
}
