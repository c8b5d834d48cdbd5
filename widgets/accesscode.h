#ifndef ACCESSCODE_H
#define ACCESSCODE_H

#include <QString>

class QWidget;

// The typed confirmation some actions ask for before they run. The code is
// printed in the prompt itself, so it is no secret. The texts come translated
// in the asking page's context.
struct AccessCodePrompt {
    QString title;       // of the prompt
    QString label;       // the prompt, showing the code
    QString errorTitle;  // of the box after a wrong or cancelled entry
    QString errorText;
};

// Asks through the dialog seam; true when `code` was typed. Otherwise says so
// in a critical box over `page` and returns false.
bool confirmAccessCode(QWidget *page, const AccessCodePrompt &prompt, const QString &code);

#endif
