#include "window_debug.h"
#include "ui_window_debug.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "checksum.h"
#include "globalconfig.h"
#include "hex_convert.h"

namespace {

// Characters in front of the bytes of an rx trace line ("hh:mm:ss:zzz rx->  ").
constexpr int kRxPrefix = 19;

} // namespace

Window_Debug::Window_Debug(QWidget *parent)
    : QDialog(parent), ui(new Ui::Window_Debug)
{
    ui->setupUi(this);
    // The log's own undo history would grow with every line the bus brings.
    ui->editDebugInfo->document()->setUndoRedoEnabled(false);
    flushTimer.start(100);
    autoSendTimer.start(1000);
    ui->editTimeout->setText("100");
    ui->editAutoDelay->setText("1000");
    connect(&flushTimer, &QTimer::timeout, this, &Window_Debug::flush);
    connect(&autoSendTimer, &QTimer::timeout, this, &Window_Debug::autoSend);
    connect(ui->editTimeout, &QLineEdit::textChanged, this,
            [this](const QString &text) { restart(flushTimer, text, kMinFlushMs); });
    connect(ui->editAutoDelay, &QLineEdit::textChanged, this,
            [this](const QString &text) { restart(autoSendTimer, text, kMinAutoSendMs); });
    for (QLineEdit *field : {ui->editAddr, ui->editFunCode, ui->editStartAddr, ui->editEndAddr, ui->editLen,
                             ui->editData})
        connect(field, &QLineEdit::textChanged, this, &Window_Debug::upAllData);
    connect(ui->btnSend, &QPushButton::clicked, this, [this] { send(false); });
    connect(ui->btnClear, &QPushButton::clicked, ui->editDebugInfo, &QTextEdit::clear);
    upAllData();
    rxPending.clear();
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

// A negative interval leaves the timer stopped; text that is no number counts as 0.
void Window_Debug::restart(QTimer &timer, const QString &text, int minimum)
{
    const int ms = text.toInt();
    if (ms < 0)
        timer.stop();
    else
        timer.start(qMax(ms, minimum));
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
// where it would land between their frames.
void Window_Debug::transmit(const QByteArray &bytes)
{
    if (bytes.size() > kMaxFrame) {
        ui->checkAutoSend->setChecked(false);
        QMessageBox::warning(this, tr("发送"),
                             tr("帧过长：%1 字节，最多 %2 字节，未发送").arg(bytes.size()).arg(kMaxFrame));
        return;
    }
    if (g_config.linkState.load() != LINK_IDLE || g_config.f_upgradeWinOpen) {
        if (!sendingAutomatically) {
            QMessageBox::warning(this, tr("发送"), tr("请求或固件升级正在进行，帧未发送"));
        } else if (!autoPaused) {
            autoPaused = true;
            note(tr("自动发送暂停：请求或固件升级正在进行"));
        }
        return;
    }
    if (autoPaused && sendingAutomatically) {
        autoPaused = false;
        note(tr("自动发送继续"));
    }
    emit sig_sendData(bytes);
}

void Window_Debug::slot_sendRefused()
{
    note(tr("请求或固件升级正在进行，帧未发送"));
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

void Window_Debug::note(const QString &text)
{
    appendLog(QString("<font color=\"#808080\">%1</font>").arg(text.toHtmlEscaped()));
}

void Window_Debug::slot_addDebugInfo(QString str)
{
    if (str.contains("tx"))
        appendLog(str);
    else if (str.contains("rx"))
        rxPending += rxPending.contains("rx") ? str.mid(kRxPrefix) : str;
}

void Window_Debug::flush()
{
    if (!rxPending.contains("rx"))
        return;
    appendLog(QString("<font color=\"#0000A0\">%1</font>").arg(rxPending));
    rxPending.clear();
}
