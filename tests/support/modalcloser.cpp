/*
 * Polls every 10 ms for the active modal widget, notes its text and dismisses it; the timer keeps
 * firing inside the modal's own event loop.
 */
#include "modalcloser.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

ModalCloser::ModalCloser()
{
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, &ModalCloser::closeActive);
    timer.start();
}

void ModalCloser::closeActive()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    auto *box = qobject_cast<QMessageBox *>(modal);
    seen.append(box ? box->text() : modal->windowTitle());
    // reject() ends a dialog's exec() with the Rejected result.
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}
