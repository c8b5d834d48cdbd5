#ifndef FILEDIALOGS_H
#define FILEDIALOGS_H

#include <QString>
#include <functional>

class QWidget;

// Every file-name question the program asks goes through here, so a test can
// answer in place of the user instead of blocking on a modal dialog.
class FileDialogs
{
public:
    using SaveFileName = std::function<QString(QWidget *parent, const QString &caption,
                                               const QString &dir, const QString &filter)>;

    // An empty name means the user cancelled.
    static QString getSaveFileName(QWidget *parent, const QString &caption,
                                   const QString &dir, const QString &filter);

    // Replaces the dialog; an empty function restores the real one.
    static void setSaveFileName(SaveFileName answer);
};

#endif
