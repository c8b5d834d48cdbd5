#ifndef WINDOW_HISTORY_H
#define WINDOW_HISTORY_H

#include <QString>
#include <QWidget>
#include <cstdint>

namespace Ui {
class Window_History;
}

// Event history page of the selected BMS: reads the history record by record
// (one request per record, each next one asked for when the last arrived),
// shows it, exports it and, after the access code, asks the BMS to clear it.
class Window_History : public QWidget
{
    Q_OBJECT
public:
    // A read shows at most this many records.
    static constexpr int kMaxRows = 500;

    explicit Window_History(QWidget *parent = nullptr);
    ~Window_History() override;

    void logIn(uint8_t level);
    void refLanguage();

    // Shows hisInfo as table row `row` and asks for the next record when due.
    void setTabOneRow(int row);
    void setTabOneCell(int row, int col, QString text);
    QString getTabOneCellData(int row, int col);
    // The row's cell texts, each followed by ",", then "\n".
    QString getTabOneRowData(int row);

public slots:
    void setHistory();
    // The request for a record brought none (Task_Bms::sig_historyMissed).
    void historyMissed(bool cut);

signals:
    void sig_getHistory(int mode);
    void sig_clearHistory();

private slots:
    void on_btnReadHistory_clicked();
    void on_btnStop_clicked();
    void on_btnExHistory_clicked();
    void on_btnClearHis_clicked();

private:
    void requestRecord(int mode);
    void stopRead();
    void fitColumns();
    // Rows that hold a record: all but a trailing row with only its number.
    int recordRowCount() const;
    // Counts a request's result in; false when it belongs to a read given up.
    bool ofThisRead();

    Ui::Window_History *ui;
    int curRow = 0;
    bool isStop = false;
    int lastMode = 0;       // mode of the request in flight, for its one retry
    bool retried = false;   // that request has been sent a second time
    int pending = 0;        // requests asked for whose result has not come
    int ignored = 0;        // of those, the ones of a read given up
    bool startDue = false;  // a read clicked that starts once those are in
};

#endif
