/*
 * Compares the masked entry with the code exactly, case and spaces included; a mismatch shows the
 * error box and returns false.
 */
#include "widgets/accesscode.h"

#include <QMessageBox>

#include "widgets/filedialogs.h"

bool confirmAccessCode(QWidget *page, const AccessCodePrompt &prompt, const QString &code)
{
    if (FileDialogs::getText(page, prompt.title, prompt.label, QLineEdit::Password) == code)
        return true;
    QMessageBox::critical(page, prompt.errorTitle, prompt.errorText);
    return false;
}
