#ifndef FILEDIALOGS_H
#define FILEDIALOGS_H

#include <QLineEdit>
#include <QString>
#include <functional>

class QWidget;

// Every file-name, folder and typed-text question the program asks goes
// through here, so a test can answer in place of the user instead of blocking
// on a modal dialog. A filter's patterns may be separated by semicolons or
// blanks ("参数文件(*.cfig;*.xls;*.xlsx)"); the dialog lists what any of them matches.
class FileDialogs
{
public:
    using SaveFileName = std::function<QString(QWidget *parent, const QString &caption,
                                               const QString &dir, const QString &filter)>;
    using OpenFileName = SaveFileName;
    using ExistingDirectory = std::function<QString(QWidget *parent, const QString &caption,
                                                    const QString &dir)>;
    // Returns the typed text, or an empty text for a cancelled dialog.
    using Text = std::function<QString(QWidget *parent, const QString &title, const QString &label,
                                       QLineEdit::EchoMode echo)>;

    // An empty name means the user cancelled. A name without a suffix gets
    // the suffix of the filter's first pattern ("*.csv": ".csv").
    static QString getSaveFileName(QWidget *parent, const QString &caption,
                                   const QString &dir, const QString &filter);
    static QString withSuffix(const QString &name, const QString &filter);
    // An existing file; empty when cancelled.
    static QString getOpenFileName(QWidget *parent, const QString &caption,
                                   const QString &dir, const QString &filter);
    // A folder (folders only shown); empty when cancelled.
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);
    // One line of text; a cancelled dialog gives an empty text.
    static QString getText(QWidget *parent, const QString &title, const QString &label,
                           QLineEdit::EchoMode echo);

    // Each replaces its dialog; an empty function restores the real one.
    static void setSaveFileName(SaveFileName answer);
    static void setOpenFileName(OpenFileName answer);
    static void setExistingDirectory(ExistingDirectory answer);
    static void setText(Text answer);
};

#endif
