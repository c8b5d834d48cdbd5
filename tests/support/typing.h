#ifndef TYPING_H
#define TYPING_H

class QLineEdit;
class QString;

// What a user does with the keyboard: the edit's text selected and deleted,
// then `text` typed key by key, so the edit tells of each change as it does
// for the user.
void typeInto(QLineEdit *edit, const QString &text);

#endif
