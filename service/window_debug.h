#ifndef WINDOW_DEBUG_H
#define WINDOW_DEBUG_H

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "protocol/traceline.h"

namespace Ui {
class Window_Debug;
}

// Raw frame console: shows the link's trace and sends typed frames.
class Window_Debug : public QDialog
{
    Q_OBJECT
public:
    // The longest frame the console sends.
    static constexpr int kMaxFrame = 1950;
    // Log lines and characters kept; the oldest lines go first, in batches of
    // about kLogTrimLines or kLogTrimChars. Long frames fill the characters
    // first, so the log's memory stays small whatever the traffic. What waits
    // for the log (received text before its flush, the traffic while the
    // console is closed) keeps the same bounds.
    static constexpr int kLogLines = 4000;
    static constexpr int kLogTrimLines = 400;
    static constexpr int kLogChars = 500000;
    static constexpr int kLogTrimChars = 50000;
    // Received bytes joined into one log line at most: more than the longest
    // reply, so a reply stays whole while a line never grows without end.
    static constexpr int kMaxRxLineChars = 6000;
    // The shortest intervals the timers take, so neither spins the GUI thread
    // nor queues frames faster than a line can carry them.
    static constexpr int kMinAutoSendMs = 20;
    static constexpr int kMinFlushMs = 10;
    // A frame that finds the bus busy is offered again this often, for as
    // long as a page would wait to take the bus over.
    static constexpr int kRetryMs = 20;

    explicit Window_Debug(QWidget *parent = nullptr);
    ~Window_Debug() override;

    void refLanguage();
    void upAllData();
    void upCrcData();
    void upSendData(bool send);
    // Characters of traffic the console holds: its log, the received text
    // waiting for the flush and what came while it was closed.
    qint64 keptChars() const;

public slots:
    void slot_addDebugInfo(QString str);
    // A frame traced by the link (Serial_BMS::sig_trace): kept as it came while
    // the console is closed, made into its line when the console shows it.
    void slot_trace(TraceLine line);
    // A whole frame has come in (Serial_BMS::sig_frameEnded).
    void slot_frameReceived();
    // What the link did with the last frame (Serial_BMS::SendResult).
    void slot_sendResult(int result);

signals:
    // The frame crosses to the worker thread, so it travels as a copy.
    void sig_sendData(QByteArray frame);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The accepted bytes of the frame fields (and the CRC field).
    QByteArray frameBytes(bool withCrc) const;
    void send(bool automatic);
    void transmit(const QByteArray &bytes);
    void offerFrame();
    void refuse(int result);
    void autoSend();
    void setAutoSend(bool on);
    void setFlushInterval(const QString &text);
    void setAutoSendInterval(const QString &text);
    void keep(const TraceLine &line);
    void takeTx(const QString &str);
    void takeRx(const QString &str);
    void flush();
    void showBacklog();
    void appendLog(const QString &html);
    void keepCaptionsWhole();
    void note(const QString &text);
    static int intervalOf(const QString &text, int minimum);

    // Received trace text waiting for the flush, in lines of at most
    // kMaxRxLineChars, one a frame, with the frames sent after it.
    QStringList rxPending;
    int rxPendingChars = 0;
    // The last line of rxPending takes the next received chunk: its frame
    // is not complete yet.
    bool rxLineOpen = false;
    // The trace lines of the traffic while the console is closed, put into
    // the log when it is opened; an empty line marks the end of a frame.
    QList<TraceLine> backlog;
    int backlogChars = 0;
    QTimer flushTimer{this};
    QTimer autoSendTimer{this};
    QTimer retryTimer{this};
    int flushMs = 100;
    int autoSendMs = 1000;
    // The frame handed to the link, until the link says it went out or it
    // is given up; offered again while the bus is busy.
    QByteArray waitingFrame;
    bool waitingAutomatic = false;
    bool sendingAutomatically = false;  // the frame being built is auto-send's
    QElapsedTimer waitingSince;
    Ui::Window_Debug *ui;
    // Why auto-send is paused (a SendResult), SendDone while it is not.
    int autoPausedBy;
};

#endif
