#ifndef WINDOW_DEBUG_H
#define WINDOW_DEBUG_H

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTimer>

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
    // first, so the log's memory stays small whatever the traffic.
    static constexpr int kLogLines = 4000;
    static constexpr int kLogTrimLines = 400;
    static constexpr int kLogChars = 500000;
    static constexpr int kLogTrimChars = 50000;
    // The shortest intervals the timers take, so neither spins the GUI thread
    // nor queues frames faster than a line can carry them.
    static constexpr int kMinAutoSendMs = 20;
    static constexpr int kMinFlushMs = 10;

    explicit Window_Debug(QWidget *parent = nullptr);
    ~Window_Debug() override;

    void refLanguage();
    void upAllData();
    void upCrcData();
    void upSendData(bool send);

public slots:
    void slot_addDebugInfo(QString str);
    // The worker found a request running when the frame reached it.
    void slot_sendRefused();

signals:
    // The frame crosses to the worker thread, so it travels as a copy.
    void sig_sendData(QByteArray frame);

private:
    // The accepted bytes of the frame fields (and the CRC field).
    QByteArray frameBytes(bool withCrc) const;
    void send(bool automatic);
    void transmit(const QByteArray &bytes);
    void flush();
    void autoSend();
    void appendLog(const QString &html);
    void keepCaptionsWhole();
    void note(const QString &text);
    static void restart(QTimer &timer, const QString &text, int minimum);

    QString rxPending;
    QTimer flushTimer;
    QTimer autoSendTimer;
    Ui::Window_Debug *ui;
    bool autoPaused = false;
    bool sendingAutomatically = false;
};

#endif
