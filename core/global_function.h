#ifndef GLOBAL_FUNCTION_H
#define GLOBAL_FUNCTION_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/globalconfig.h"
#include "core/text_tables.h"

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
// True when the whole text was appended; a text cut short (a full disk) is
// taken back, so the file never ends in half a line.
bool outputData(QString path, QString text, QString *error = nullptr);

#endif
