#ifndef WINDOW_POLL_H
#define WINDOW_POLL_H

#include <QDialog>

// Selection of the bus addresses that the poll and the scan visit.
class Window_Poll : public QDialog
{
    Q_OBJECT
public:
    explicit Window_Poll(QWidget *parent = nullptr);

    void setPollConfig();
    void refLanguage();

signals:
    void windowClose();
};

#endif
