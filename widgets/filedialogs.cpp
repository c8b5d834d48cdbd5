#include "widgets/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QRegularExpression>

namespace {

// The stand-in answer of one kind of question; empty while the real dialog
// asks. Questions of one signature are told apart by their kind.
template <class Answer, int kind = 0>
Answer &answerOf()
{
    static Answer answer;
    return answer;
}

// Qt takes a filter's patterns apart at blanks only; the tool's filters
// separate them with semicolons too ("参数文件(*.cfig;*.xls;*.xlsx)"), which
// Qt would read as one pattern no name matches. Each filter of a ";;" list
// keeps its text; its patterns (in the last parentheses, or the whole filter)
// go to Qt blank-separated.
QString patternsAsQtReads(const QString &filter)
{
    QStringList filters = filter.split(QStringLiteral(";;"));
    for (QString &one : filters) {
        const int open = one.endsWith(QLatin1Char(')')) ? one.lastIndexOf(QLatin1Char('(')) + 1 : 0;
        one = one.left(open) + one.mid(open).replace(QLatin1Char(';'), QLatin1Char(' '));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace

QString FileDialogs::getSaveFileName(QWidget *parent, const QString &caption,
                                     const QString &dir, const QString &filter)
{
    const QString name = answerOf<SaveFileName>() ? answerOf<SaveFileName>()(parent, caption, dir, filter)
                                                  : QFileDialog::getSaveFileName(parent, caption, dir,
                                                                                 patternsAsQtReads(filter));
    return withSuffix(name, filter);
}

QString FileDialogs::withSuffix(const QString &name, const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    if (name.isEmpty() || !match.hasMatch() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + "." + match.captured(1);
}

QString FileDialogs::getOpenFileName(QWidget *parent, const QString &caption,
                                     const QString &dir, const QString &filter)
{
    if (answerOf<OpenFileName, 1>())
        return answerOf<OpenFileName, 1>()(parent, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, patternsAsQtReads(filter));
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
    return ok ? text : QString();
}

void FileDialogs::setSaveFileName(SaveFileName answer)
{
    answerOf<SaveFileName>() = std::move(answer);
}

void FileDialogs::setOpenFileName(OpenFileName answer)
{
    answerOf<OpenFileName, 1>() = std::move(answer);
}

void FileDialogs::setExistingDirectory(ExistingDirectory answer)
{
    answerOf<ExistingDirectory>() = std::move(answer);
}

void FileDialogs::setText(Text answer)
{
    answerOf<Text>() = std::move(answer);
}
