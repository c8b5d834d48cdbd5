#include "service/window_debug.h"
#include "ui_window_debug.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

#include "core/checksum.h"
#include "core/globalconfig.h"
#include "core/hex_convert.h"
#include "protocol/serial_bms.h"
#include "widgets/bustakeover.h"

namespace {

// Characters in front of the bytes of an rx trace line ("hh:mm:ss:zzz rx->  ").
constexpr int kRxPrefix = 19;
// How long a frame waits for a busy bus before it is given up.
constexpr int kBusWaitMs = BusTakeover::kWaitSteps * BusTakeover::kStepMs;

} // namespace

Window_Debug::Window_Debug(QWidget *parent)
    : QDialog(parent), ui(new Ui::Window_Debug), autoPausedBy(Serial_BMS::SendDone)
{
    ui->setupUi(this);
    // The log's own undo history would grow with every line the bus brings.
    ui->editDebugInfo->document()->setUndoRedoEnabled(false);
    // The timers run only while they have work: received text waiting for
    // the log, auto-send switched on, a frame waiting for the bus.
    flushTimer.setSingleShot(true);
    retryTimer.setSingleShot(true);
    ui->editTimeout->setText(QString::number(flushMs));
    ui->editAutoDelay->setText(QString::number(autoSendMs));
    connect(&flushTimer, &QTimer::timeout, this, &Window_Debug::flush);
    connect(&autoSendTimer, &QTimer::timeout, this, &Window_Debug::autoSend);
    connect(&retryTimer, &QTimer::timeout, this, &Window_Debug::offerFrame);
    connect(ui->editTimeout, &QLineEdit::textChanged, this, &Window_Debug::setFlushInterval);
    connect(ui->editAutoDelay, &QLineEdit::textChanged, this, &Window_Debug::setAutoSendInterval);
    connect(ui->checkAutoSend, &QCheckBox::toggled, this, &Window_Debug::setAutoSend);
    for (QLineEdit *field : {ui->editAddr, ui->editFunCode, ui->editStartAddr, ui->editEndAddr, ui->editLen,
                             ui->editData})
        connect(field, &QLineEdit::textChanged, this, &Window_Debug::upAllData);
    connect(ui->btnSend, &QPushButton::clicked, this, [this] { send(false); });
    connect(ui->btnClear, &QPushButton::clicked, ui->editDebugInfo, &QTextEdit::clear);
    upAllData();
    keepCaptionsWhole();
}

// The captions' width limit would cut "FunctionCode：" and its kin.
void Window_Debug::keepCaptionsWhole()
{
    for (QLabel *caption : ui->widget->findChildren<QLabel *>()) {
        caption->ensurePolished();
        caption->setMaximumWidth(qMax(caption->maximumWidth(), caption->sizeHint().width()));
    }
}

Window_Debug::~Window_Debug()
{
    delete ui;
}

void Window_Debug::refLanguage()
{
    ui->retranslateUi(this);
}

// A negative interval (-1) leaves the timer stopped; text that is no number counts as 0.
int Window_Debug::intervalOf(const QString &text, int minimum)
{
    const int ms = text.toInt();
    return ms < 0 ? -1 : qMax(ms, minimum);
}

void Window_Debug::setFlushInterval(const QString &text)
{
    flushMs = intervalOf(text, kMinFlushMs);
    if (flushMs < 0)
        flushTimer.stop();
    else if (!rxPending.isEmpty())
        flushTimer.start(flushMs);
}

void Window_Debug::setAutoSendInterval(const QString &text)
{
    autoSendMs = intervalOf(text, kMinAutoSendMs);
    setAutoSend(ui->checkAutoSend->isChecked());
}

void Window_Debug::setAutoSend(bool on)
{
    if (on && autoSendMs >= 0)
        autoSendTimer.start(autoSendMs);
    else
        autoSendTimer.stop();
}

// ---- the frame --------------------------------------------------------------

QByteArray Window_Debug::frameBytes(bool withCrc) const
{
    QList<QLineEdit *> fields = {ui->editAddr, ui->editFunCode, ui->editStartAddr, ui->editEndAddr, ui->editLen,
                                 ui->editData};
    if (withCrc)
        fields << ui->editCrc;
    QByteArray bytes;
    for (const QLineEdit *field : fields) {
        for (const QString &piece : field->text().split(' ')) {
            int value = 0;
            if (hexToInt(piece, &value))
                bytes.append(char(value & 0xFF));
        }
    }
    return bytes;
}

void Window_Debug::upAllData()
{
    upCrcData();
    upSendData(false);
}

// Shown low byte first, as the register protocol sends it.
void Window_Debug::upCrcData()
{
    const QByteArray bytes = frameBytes(false);
    const uint16_t crc = dataCheck_Crc16_Modebus(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    ui->editCrc->setText(QString("%1 %2").arg(crc & 0xFF, 2, 16, QChar('0')).arg(crc >> 8, 2, 16, QChar('0')).toUpper());
}

void Window_Debug::upSendData(bool send)
{
    const QByteArray bytes = frameBytes(true);
    QString preview;
    preview.reserve(bytes.size() * 3);
    for (const char byte : bytes)
        preview += QString("%1 ").arg(uint8_t(byte), 2, 16, QChar('0')).toUpper();
    ui->editSend->setText(preview);
    if (send)
        transmit(bytes);
}

// ---- sending ------------------------------------------------------------------

void Window_Debug::send(bool automatic)
{
    sendingAutomatically = automatic;
    upCrcData();
    upSendData(true);
}

void Window_Debug::autoSend()
{
    if (ui->checkAutoSend->isChecked())
        send(true);
}

// A console frame never goes out in the middle of a request or an upgrade,
// where it would land between their frames: it waits for the bus as a page
// taking it over would, and what cannot go out is told in the log.
void Window_Debug::transmit(const QByteArray &bytes)
{
    if (bytes.size() > kMaxFrame) {
        ui->checkAutoSend->setChecked(false);
        QMessageBox::warning(this, tr("发送"),
                             tr("帧过长：%1 字节，最多 %2 字节，未发送").arg(bytes.size()).arg(kMaxFrame));
        return;
    }
    // One frame at a time: auto-send waits for it, a click is told.
    if (!waitingFrame.isEmpty()) {
        if (!sendingAutomatically)
            note(tr("上一帧正在等待总线空闲，帧未发送"));
        return;
    }
    waitingAutomatic = sendingAutomatically;
    if (g_config.f_upgradeWinOpen) {
        refuse(Serial_BMS::SendBusy);
        return;
    }
    waitingFrame = bytes;
    waitingSince.start();
    offerFrame();
}

void Window_Debug::offerFrame()
{
    if (!waitingFrame.isEmpty())
        emit sig_sendData(waitingFrame);
}

void Window_Debug::slot_sendResult(int result)
{
    if (waitingFrame.isEmpty())
        return;
    if (result == Serial_BMS::SendBusy && waitingSince.elapsed() < kBusWaitMs) {
        retryTimer.start(kRetryMs);
        return;
    }
    if (result != Serial_BMS::SendDone) {
        refuse(result);
        return;
    }
    waitingFrame.clear();
    if (waitingAutomatic && autoPausedBy != Serial_BMS::SendDone) {
        autoPausedBy = Serial_BMS::SendDone;
        note(tr("自动发送继续"));
    }
}

void Window_Debug::refuse(int result)
{
    waitingFrame.clear();
    const bool busy = result == Serial_BMS::SendBusy;
    if (!waitingAutomatic) {
        note(busy ? tr("请求或固件升级正在进行，帧未发送") : tr("串口未打开，帧未发送"));
    } else if (autoPausedBy != result) {
        autoPausedBy = result;
        note(busy ? tr("自动发送暂停：请求或固件升级正在进行") : tr("自动发送暂停：串口未打开"));
    }
}

// ---- the log ------------------------------------------------------------------

// One entry and the empty line after it. The oldest lines go in batches: the
// view lays out all that follows a removal, so a line at a time would cost a
// layout of the whole log per entry.
void Window_Debug::appendLog(const QString &html)
{
    ui->editDebugInfo->append(html);
    ui->editDebugInfo->append(QString());
    QTextDocument *doc = ui->editDebugInfo->document();
    if (doc->blockCount() <= kLogLines + kLogTrimLines && doc->characterCount() <= kLogChars + kLogTrimChars)
        return;
    int lines = doc->blockCount();
    int chars = doc->characterCount();
    QTextBlock first = doc->begin();
    while (first != doc->lastBlock() && (lines > kLogLines || chars > kLogChars)) {
        chars -= first.length();
        --lines;
        first = first.next();
    }
    QTextCursor cursor(doc);
    cursor.setPosition(first.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// A note comes after the traffic before it, also while the console is closed.
void Window_Debug::note(const QString &text)
{
    showBacklog();
    appendLog(QString("<font color=\"#808080\">%1</font>").arg(text.toHtmlEscaped()));
}

namespace {

int lengthOf(const QString &line)
{
    return line.size();
}

int lengthOf(const TraceLine &line)
{
    return line.length();
}

// Keeps `lines` within the log's bounds (each entry takes a line and the
// empty line after it), the oldest going first.
template <class Line>
void keepBounded(QList<Line> &lines, int &chars)
{
    while (lines.size() > Window_Debug::kLogLines / 2 || chars > Window_Debug::kLogChars) {
        chars -= lengthOf(lines.first());
        lines.removeFirst();
    }
}

} // namespace

qint64 Window_Debug::keptChars() const
{
    return ui->editDebugInfo->document()->characterCount() + rxPendingChars + backlogChars;
}

// While the console is closed the traffic is only kept; it is laid out in
// the log when the console is opened.
void Window_Debug::slot_addDebugInfo(QString str)
{
    if (!isVisible())
        keep(TraceLine(str));
    else if (str.contains("tx"))
        takeTx(str);
    else if (str.contains("rx"))
        takeRx(str);
}

void Window_Debug::slot_trace(TraceLine line)
{
    if (isVisible())
        slot_addDebugInfo(line.text());
    else
        keep(line);
}

// The frame that the last received text ends has been completed.
void Window_Debug::slot_frameReceived()
{
    if (isVisible())
        rxLineOpen = false;
    else
        keep(TraceLine());
}

void Window_Debug::keep(const TraceLine &line)
{
    backlog.append(line);
    backlogChars += line.length();
    keepBounded(backlog, backlogChars);
}

// A frame sent never shows before what was received ahead of it: it waits
// behind received text that waits for its flush.
void Window_Debug::takeTx(const QString &str)
{
    if (rxPending.isEmpty()) {
        appendLog(str);
        return;
    }
    rxPending.append(str);
    rxPendingChars += str.size();
    rxLineOpen = false;
    keepBounded(rxPending, rxPendingChars);
    if (flushMs >= 0)
        flush();
}

// Chunks received within one flush interval join one line until their frame
// is complete, up to a line's bound; what waits keeps the log's bounds, the
// oldest going first.
void Window_Debug::takeRx(const QString &str)
{
    if (!rxLineOpen || rxPending.isEmpty() || rxPending.last().size() >= kMaxRxLineChars) {
        rxPending.append(str);
        rxPendingChars += str.size();
        rxLineOpen = true;
    } else {
        const QString bytes = str.mid(kRxPrefix);
        rxPending.last() += bytes;
        rxPendingChars += bytes.size();
    }
    keepBounded(rxPending, rxPendingChars);
    if (!flushTimer.isActive() && flushMs >= 0)
        flushTimer.start(flushMs);
}

void Window_Debug::flush()
{
    flushTimer.stop();
    const QStringList lines = std::exchange(rxPending, QStringList());
    rxPendingChars = 0;
    rxLineOpen = false;
    for (const QString &line : lines)
        appendLog(line.contains("tx") ? line : QString("<font color=\"#0000A0\">%1</font>").arg(line));
}

void Window_Debug::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    showBacklog();
}

// The traffic of the time the console was closed, in order: each frame sent
// on a line of its own, each frame received on one.
void Window_Debug::showBacklog()
{
    const QList<TraceLine> lines = std::exchange(backlog, QList<TraceLine>());
    backlogChars = 0;
    for (const TraceLine &kept : lines) {
        const QString line = kept.text();
        if (line.isEmpty())
            rxLineOpen = false;
        else if (line.contains("tx"))
            takeTx(line);
        else if (line.contains("rx"))
            takeRx(line);
    }
    flush();
}
