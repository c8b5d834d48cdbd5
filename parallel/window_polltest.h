#ifndef WINDOW_POLLTEST_H
#define WINDOW_POLLTEST_H

#include <QWidget>
#include <cstdint>

// Parallel test page: master and slave data of a parallel system.
class Window_PollTest : public QWidget
{
    Q_OBJECT
public:
    explicit Window_PollTest(QWidget *parent = nullptr);

    void setUI();
    void setContStatus(uint8_t cont_status);
    void setPollStatus(uint8_t poll_status);
    void refLanguage();

public slots:
    void setMasterInfo();
    void setSlaveInfo();
    void setPollTabData(int index);

signals:
    void sig_getRQMasterData();
    void sig_getRQSlaveData();
    void sig_pollRQSlaveData();
};

#endif
