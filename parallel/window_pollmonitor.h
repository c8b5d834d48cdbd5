#ifndef WINDOW_POLLMONITOR_H
#define WINDOW_POLLMONITOR_H

#include <QWidget>

// Parallel monitor page: a table of live data of every polled address.
class Window_PollMonitor : public QWidget
{
    Q_OBJECT
public:
    explicit Window_PollMonitor(QWidget *parent = nullptr);

    void refLanguage();

public slots:
    void slot_addRealTab(int addr);

signals:
    void sig_showPollCfg();
};

#endif
