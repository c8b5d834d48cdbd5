#include "tests/support/messageboxanswerer.h"

#include <QAbstractButton>
#include <QApplication>

MessageBoxAnswerer::MessageBoxAnswerer(QObject *parent)
    : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &MessageBoxAnswerer::answerOpenBox);
    timer.start(10);
}

// Without its OK button the box is rejected; the button goes with the box's turn.
void MessageBoxAnswerer::cancel(QMessageBox *box)
{
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    box->removeButton(ok);
    ok->deleteLater();
}

void MessageBoxAnswerer::answerOpenBox()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || answering.contains(box))
        return;
    boxes.append({box->windowTitle(), box->text(), box->icon()});
    if (whileOpen) {
        // This timer fires again only once whileOpen returns: another answers
        // the boxes that open meanwhile.
        QTimer meanwhile;
        connect(&meanwhile, &QTimer::timeout, this, &MessageBoxAnswerer::answerOpenBox);
        meanwhile.start(10);
        answering << box;
        whileOpen(box);
        answering.removeOne(box);
    }
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}
