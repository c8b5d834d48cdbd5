#include "filedialogs.h"

#include <QFileDialog>
#include <QInputDialog>

namespace {

// The stand-in answer of one kind of question; empty while the real dialog asks.
template <class Answer>
Answer &answerOf()
{
    // The type alone picks the slot, so aliases of one and the same function type share a single
    // answer.
    static Answer answer;
    return answer;
}

} // namespace

QString FileDialogs::getSaveFileName(QWidget *parent, const QString &caption,
                                     const QString &dir, const QString &filter)
{
    // Calling an empty std::function would throw, so it is tested first; empty means the real
    // dialog.
    if (answerOf<SaveFileName>())
        return answerOf<SaveFileName>()(parent, caption, dir, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString FileDialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    if (answerOf<OpenFileName>())
        return answerOf<OpenFileName>()(parent, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialogs::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    if (answerOf<ExistingDirectory>())
        return answerOf<ExistingDirectory>()(parent, caption, dir);
    return QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
}

QString FileDialogs::getText(QWidget *parent, const QString &title, const QString &label,
                             QLineEdit::EchoMode echo)
{
    if (answerOf<Text>())
        return answerOf<Text>()(parent, title, label, echo);
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, echo, QString(), &ok);
    // Cancelling gives a null string, which a caller testing isEmpty() cannot tell from an empty
    // text that was confirmed.
    return ok ? text : QString();
}

void FileDialogs::setSaveFileName(SaveFileName answer)
{
    answerOf<SaveFileName>() = std::move(answer);
}

void FileDialogs::setOpenFileName(OpenFileName answer)
{
    answerOf<OpenFileName>() = std::move(answer);
}

void FileDialogs::setExistingDirectory(ExistingDirectory answer)
{
    answerOf<ExistingDirectory>() = std::move(answer);
}

void FileDialogs::setText(Text answer)
{
    answerOf<Text>() = std::move(answer);
}
