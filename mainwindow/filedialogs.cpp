#include "filedialogs.h"

#include <QFileDialog>

namespace {

FileDialogs::SaveFileName &saveFileNameAnswer()
{
    static FileDialogs::SaveFileName answer;
    return answer;
}

} // namespace

QString FileDialogs::getSaveFileName(QWidget *parent, const QString &caption,
                                     const QString &dir, const QString &filter)
{
    if (saveFileNameAnswer())
        return saveFileNameAnswer()(parent, caption, dir, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void FileDialogs::setSaveFileName(SaveFileName answer)
{
    saveFileNameAnswer() = std::move(answer);
}
