#ifndef WINDOW_POLLTEST_H
#define WINDOW_POLLTEST_H

#include <QList>
#include <QWidget>
#include <cstdint>

class FlowLayout;
class PollDataTable;
class QLabel;
class QLineEdit;
class QTimer;
class Reflow;
class Ui_Window_PollTest;
struct SlaveRecord;

// Parallel test page: the master's summary of a parallel system and the data
// of single slaves, read on request, continuously or by polling the selected
// addresses; a table of the slave replies and their recording.
class Window_PollTest : public QWidget
{
    Q_OBJECT
public:
    explicit Window_PollTest(QWidget *parent = nullptr);
    ~Window_PollTest() override;

    void setUI();
    void setContStatus(uint8_t cont_status);
    void setPollStatus(uint8_t poll_status);
    void refLanguage();

    // The parallel-data table's cells, as the export writes them.
    QString getPollTabOneCellData(int row, int column) const;
    QString getPollTabOneRowData(int row) const;
    PollDataTable *pollTable() const { return pollData; }

public slots:
    void setMasterInfo();
    void setSlaveInfo();
    void setPollTabData(int index);

signals:
    void sig_getRQMasterData();
    void sig_getRQSlaveData();
    void sig_pollRQSlaveData();

private slots:
    void on_btnClearPoll_clicked();
    void on_btnExPoll_clicked();

private:
    // One group of badges: which bits it shows now, so an unchanged word
    // leaves the group alone.
    struct BadgeGroup {
        FlowLayout *flow = nullptr;
        QList<QLabel *> badges;
        uint16_t shown = 0;
        QString (*name)(int) = nullptr;  // the badge texts, for those named by bit
    };

    void setupBadges();
    static QLabel *newBadge(QWidget *box, const char *style, const QString &text);
    static void showBits(BadgeGroup &group, uint16_t bits);
    void fitEdits();
    void fitTexts();
    void wrapCaptions();
    void placePanels();
    void onTimer();
    void readMaster();
    void readSlave();
    void showSlave();
    template <class Record>
    void showSlaveFields(const Record &r, QString (*capacity)(uint16_t));
    void showSlaveRecord(const SlaveRecord &record);
    void clearSlavePanel();
    void showSlaveSource(uint8_t source, int address);
    void savePollData();

    BadgeGroup link;
    BadgeGroup pro;
    BadgeGroup volPro;
    BadgeGroup tempPro;
    BadgeGroup fet;
    BadgeGroup ala;
    QList<QLineEdit *> masterCells;
    QList<QLineEdit *> slaveCells;
    QTimer *readTimer;
    uint8_t lastSource = 0;
    Reflow *m_reflow = nullptr;
    PollDataTable *pollData;
    Ui_Window_PollTest *ui;
};

#endif
