#ifndef GLOBAL_FUNCTION_H
#define GLOBAL_FUNCTION_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/globalconfig.h"
#include "core/text_tables.h"
#include "platform/appendingfile.h"

class HeldFolder;
class ScanStyle;

// Process-wide globals shared by several windows and the worker.
extern QString saveRealPath;
extern QString savePollPath;
extern QString saveRealFile;
extern QString savePollFile;
extern ScanStyle *myScan;
extern QByteArray BIN_File;
extern QString UpperIcon;
extern QString UpperTitle;

// <cwd>/part/part..., normalised to "/" separators.
QString cwdPath(const QString &relative);
QString defaultSaveRealPath();
QString defaultSavePollPath();

void inputConfig();
void outputConfig();
QString getUpperIcon();
QString getUpperTitle();
QStringList inputHelpLis();
bool buildTxt(QString path);
// Appends `text` in the system's 8-bit code page to the file `name` in the
// open `folder`, made there first in the New mode (AppendingFile: never
// through a link, a text cut short by a full disk taken back; `made`, the
// file made, and the only one added to).
AppendingFile::Outcome outputData(const HeldFolder &folder, const QString &name, const QString &text,
                                  AppendingFile::Mode mode, int *why = nullptr,
                                  AppendingFile::FileId *made = nullptr);

#endif
