#ifndef MESSAGEBOXANSWERER_H
#define MESSAGEBOXANSWERER_H

#include <functional>

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

// Answers every message box that opens while it lives, as a user pressing OK
// would, so that modal boxes never block a test; keeps what each box showed.
class MessageBoxAnswerer : public QObject
{
    Q_OBJECT
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    explicit MessageBoxAnswerer(QObject *parent = nullptr);

    // Runs while a box is open, just before it is answered: the place to look
    // at the windows behind it, or to wait for something to come first (a
    // box opened meanwhile is answered in its turn).
    std::function<void(QMessageBox *)> whileOpen;
    // For whileOpen: the box is answered as a user pressing Cancel would.
    static void cancel(QMessageBox *box);
    QList<Box> boxes;

private:
    void answerOpenBox();
    QTimer timer;
    // The boxes being answered: whileOpen may wait, the timer going on.
    QList<QMessageBox *> answering;
};

#endif
