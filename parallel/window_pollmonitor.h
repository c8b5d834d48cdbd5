#ifndef WINDOW_POLLMONITOR_H
#define WINDOW_POLLMONITOR_H

#include <QWidget>

class RealDataTable;
class Ui_Window_PollMonitor;

// Parallel monitor page: switches the poll of every selected address on and
// off and lists each reply's live values, newest at the top.
class Window_PollMonitor : public QWidget
{
    Q_OBJECT
public:
    explicit Window_PollMonitor(QWidget *parent = nullptr);
    ~Window_PollMonitor() override;

    void refLanguage();
    // The start button's caption after the monitoring flag changed elsewhere.
    void showMonitoring();
    // Every cell of a row followed by ",", then "\n".
    QString getRealTabOneRowData(int row) const;
    RealDataTable *monitorTable() const { return table; }

public slots:
    void slot_addRealTab(int addr);

signals:
    void sig_showPollCfg();

private slots:
    void on_btnClearReal_clicked();
    void on_btnExData_clicked();
    void on_btnPollCfg_clicked();
    void on_btnStart_clicked();

private:
    RealDataTable *table;
    Ui_Window_PollMonitor *ui;
};

#endif
