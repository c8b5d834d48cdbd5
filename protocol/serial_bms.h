#ifndef SERIAL_BMS_H
#define SERIAL_BMS_H

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include <QElapsedTimer>

#include "platform/devicenode.h"
#include "protocol/linewatch.h"
#include "protocol/owedanswers.h"
#include "protocol/receivemachine.h"
#include "protocol/traceline.h"

class QEventLoop;
struct RegisterBlock;

// Tries, timeout per try and poll interval of a wait-for-reply sender.
struct RetryPlan {
    int tries;
    int timeout;
    int interval;

    // A try's time in microseconds: as many whole intervals as the timeout
    // holds (none without an interval).
    qint64 tryUs() const { return interval > 0 ? qint64(timeout / interval) * interval * 1000 : 0; }
};

constexpr RetryPlan kRequestPlan{3, 1500, 50};
constexpr RetryPlan kScanPlan{2, 250, 50};
// Plans of the firmware upgrade's frames.
constexpr RetryPlan kBootNegotiatePlan{3, 1000, 50};
constexpr RetryPlan kBootHeadPlan{3, 1000, 50};
constexpr RetryPlan kBootForcedHeadPlan{50, 100, 20};
constexpr RetryPlan kBootBlockPlan{3, 2000, 10};
constexpr RetryPlan kBootJumpPlan{3, 1000, 100};
constexpr RetryPlan kCanBootPlan{3, 500, 10};

// The serial link to the BMS bus. Lives in the worker thread; the GUI thread
// reaches it only through queued calls.
class Serial_BMS : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBufferSize = ReceiveMachine::kBufferSize;
    static constexpr int kMaxRequestData = kBufferSize - 10;

    explicit Serial_BMS(QObject *parent = nullptr);

    // What the request makes of a verified register reply of its unit, order
    // and start register that answers it: it holds what the request needs, or
    // it is short of that.
    enum class Judged { Take, Short };
    using WholeCheck = std::function<Judged(const uint8_t *frame)>;
    // What a frame does each time it lands: sets or reads a value, which the
    // same frame again leaves as it is; acts (a command, a calibration); or
    // reads a record, two of which may be alike in every byte (the history).
    enum class Effect { Value, Action, Record };

    // One register request with wait and retry; mAddr is the bus address 1..64.
    // True when a verified reply echoing address, order and start register
    // arrived that `whole` (when given) takes; it then lies in the receive
    // buffer (header bytes 0-7, data from byte 8). Any other frame is skipped
    // within the try; the request goes out again only when a try's time has
    // run out, and not at all once the request is asked to give up.
    //
    // Every frame of the link goes out only into a quiet line (LineWatch); the
    // wait for it belongs to the request, not to a try. A reply that has begun
    // when a try's time runs out is awaited to its end. An answer is taken
    // only beyond doubt (OwedAnswers): where one of the request's key could
    // be another frame's, the unit is first asked something no standing
    // frame can answer (settle()), and the request goes out once it answered;
    // when it does not, the request does not go out. An Action's try that ran
    // out goes out again only once the unit answered such a question without
    // having answered that try meanwhile (which would have been its answer);
    // a write's or record's whose answer came in doubt, once such a question
    // ended the doubt.
    bool sendOrder_RQ(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                      const uint8_t *data, int tries, int timeout, int interval, const WholeCheck &whole = nullptr,
                      Effect effect = Effect::Value);
    // The last request's frame went out, at least once.
    bool requestSent() const { return m_requestSent; }
    // Why the last request was not sent where a question was owed before it.
    enum class Unanswered {
        No,           // no question was left unanswered
        Question,     // the question asked before it went out unanswered
        OtherMaster,  // another master asks every block, or keeps talking so nothing can be proven
    };
    Unanswered unanswered() const { return m_unanswered; }
    // Since the last request began, another master was heard on the line.
    bool otherMasterHeard() const { return m_line.owed().otherMasterSince(m_since); }
    // The last request's unit answered its last frame, or a whole answer of
    // its key came that may have been its answer or another's: the unit is
    // not silent, whatever became of the request.
    bool unitAnswered() const { return m_answeredInDoubt || m_lastAnswered; }
    // The plan of the questions settle() asks before a request that goes out once.
    void setQuestionPlan(const RetryPlan &plan) { m_questionPlan = plan; }

    // Register write of the boot protocol (DdFrame) to the wire address addr.
    // True when the reply echoed the register with status 0; the reply's data
    // then start at receive byte 5. Does not give up on LINK_ABORT; it ends
    // when the program closes, sending nothing more.
    bool Write_nByte(uint8_t reg, uint8_t n, const uint8_t *data, uint16_t timeout, uint8_t tries,
                     uint16_t interval, uint8_t addr);
    // The boot loader's handshake; true when any boot-loader reply arrived.
    bool Send_Upgrade_Head(uint16_t timeout, uint8_t tries, uint16_t interval);
    // One block frame; data holds the block number (most significant byte first)
    // and the block bytes, as many as n stands for in the current mode
    // (f_bootNegotiated). True when the reply has status 0 and echoes the number.
    bool Send_Upgrade_Block(uint8_t cmd, uint8_t n, const uint8_t *data, uint16_t timeout, uint8_t tries,
                            uint16_t interval);
    // The jump to the application: the reply's status 0..255, -1 without a
    // reply, -2 when given up on LINK_ABORT.
    int Send_Upgrade_JumpApp_KT402(uint32_t length, uint32_t crc, uint16_t timeout, uint8_t tries,
                                   uint16_t interval);

    // The CAN adapter of canDevType / canChannel at the rate of canBaudIdx:
    // opened, initialised, started and cleared; closed again when a step fails.
    bool openCanDevice();
    bool closeCanDevice();
    // One CAN frame of n bytes (at most 8) on id; with wait 1 it also waits for
    // an accepted reply on replyId (CanBootFrame::acceptsReply).
    bool sendCanData_KYZBootLoadDeal(uint32_t id, uint32_t replyId, const uint8_t *data, uint8_t n, uint8_t wait,
                                     uint16_t timeout, uint8_t tries, uint16_t interval);

    QSerialPort *port() const { return m_port; }
    const uint8_t *rxBuffer() const { return m_rx.frame(); }
    const uint8_t *txBuffer() const { return m_txBuf; }
    QString portNameText() const { return m_portName; }
    QString baudText() const { return m_baud; }
    QString upgradeBaudText() const { return m_upgradeBaud; }
    // The port went away (an error closed it, or it did not open again) and
    // has not been opened since: the adapter was pulled out.
    bool portLost() const { return !m_available; }
    // Whether the line hands every request back before the BMS answers, as
    // learnt since the port name last changed.
    bool lineEchoes() const { return m_line.owed().lineEchoes(); }
    // Counts the times the connection was switched off or the port settings
    // changed: work left off on one line is not taken up on another.
    uint32_t lineChanges() const { return m_lineChanges; }
    void setUpgradeBaudText(const QString &baud) { m_upgradeBaud = baud; }

    // What became of a console frame (sig_sendResult).
    enum SendResult { SendDone, SendBusy, SendPortClosed };

    // The request engine's frame around every request: the port is opened
    // when it is closed (or its settings changed meanwhile), and closed again
    // at the end only while the connection is off.
    void openForRequest();
    void releaseAfterRequest();
    // Closes the port and opens it again at `baud` (a firmware upgrade's rates).
    void reopenAt(const QString &baud);

public slots:
    // A raw console frame, handed over as a copy of its bytes. Never written
    // into a running request or upgrade; sig_sendResult tells what became of it.
    void sendData(QByteArray frame);
    void setPortSettings(QString portName, QString baud);
    // Opens the port when it is closed (the console), answering sig_portOpened.
    void openPort();
    // The connection switched on: opened as openPort does, whatever device
    // the port's path leads to now, and kept open between requests from now
    // on when it opened.
    void openConnection();
    // The connection switched off: the port is closed and requests close it again.
    void closeConnection();
    // A lost port of the switched-on connection is tried again while no
    // request runs (the requests that would try it are paused): opened only
    // when its path leads to the device it was (openAt).
    void retryLostPort();
    void closePort();

signals:
    // Every frame written and every chunk of bytes read, as its text.
    void sig_printfStr(QString str);
    // The same, kept as bytes with their time: the text is made only when shown.
    void sig_trace(TraceLine line);
    void sig_isSend();
    // The line was found quiet and the port's driver holding nothing unread:
    // a frame may go out now.
    void sig_lineQuiet();
    void sig_isRead();
    // A frame on the line ended with the last trace line of received bytes:
    // a reply, or any other frame the line brought.
    void sig_frameEnded();
    void sig_sendResult(int result);
    void sig_portOpened(bool ok, QString portName, int baudRate);
    // The port the connection uses went away (an error closed it, or it does
    // not open again), or is back.
    void sig_portAvailable(bool available);

private slots:
    void onReadyRead();
    void onPortError(QSerialPort::SerialPortError error);

private:
    enum class Outcome { Accepted, Refused, Failed, Aborted, PortLost };
    // What ended the wait for a quiet line.
    enum class Wait { Quiet, Reply, Aborted, PortLost };
    // What the next opening of the port is to the line before.
    enum class LineChange { None, Rate, Port };

    // Microseconds on the link's clock: the line's gaps are finer than a millisecond.
    qint64 now() const { return m_clock.nsecsElapsed() / 1000; }
    // Sends the len bytes of the transmit buffer, the receive side expecting
    // their reply in mode; returns when the writing began.
    // `again`: the frame went out before and its copy may still come back.
    qint64 writeFrame(RxMode mode, int len, const ReceiveMachine::ReplyCheck &check, bool again);
    // Traces bytes written or read: sig_trace, and sig_printfStr while it is heard.
    void trace(const uint8_t *data, int len, bool sent);
    // Waits up to ms, less once the receive side has completed a frame.
    void waitForFrame(int ms);
    // Puts a register request into the transmit buffer; returns its length.
    int buildRequest(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                     const uint8_t *data);
    // One exchange: once the line is quiet, `build` puts the frame into the
    // transmit buffer (returning its length), and it is sent up to the plan's
    // tries, each polling timeout / interval times for a frame that `check`
    // takes for the reply. A refusal ends its try at once. `kind` says what
    // its answers owe the line (OwedAnswers), `effect` what a try does.
    Outcome exchange(RxMode mode, const std::function<int()> &build, const RetryPlan &plan, bool abortable,
                     const ReceiveMachine::ReplyCheck &check, OwedAnswers::Kind kind = OwedAnswers::Kind::Read,
                     Effect effect = Effect::Value);
    // The tries of the exchange, its frame of `len` bytes built.
    Outcome tries(RxMode mode, const std::function<int()> &build, int len, const RetryPlan &plan, bool abortable,
                  const ReceiveMachine::ReplyCheck &check, OwedAnswers::Kind kind, Effect effect);
    // Before a retry of a request: the running request waits while the unit
    // is asked a question where that is owed (`*settled` then). Accepted when
    // the try of a write or action was answered meanwhile, Failed when
    // nothing settled, Aborted; none when the retry may go out.
    std::optional<Outcome> beforeRetry(uint8_t mAddr, OwedAnswers::Key key, const RetryPlan &plan, Effect effect,
                                       bool *settled);
    // Right before a request of `key` goes out: settled first where an answer
    // of it may be another frame's. False when it may not go out.
    bool settledFor(uint8_t mAddr, OwedAnswers::Key key, OwedAnswers::Kind kind, const RetryPlan &plan);
    static constexpr int kSettleRounds = 3;
    // Blocks a question may be chosen from in turn while another master asks them.
    static constexpr int kQuestionPicks = 8;
    // Asks unit mAddr something no frame standing on the line can answer (a
    // read of a block that is not `avoid`) until it answers beyond doubt:
    // everything sent to it before is then over. False when it does not
    // answer, or when another master asks every block (unanswered() says).
    bool settle(uint8_t mAddr, OwedAnswers::Key avoid, const RetryPlan &plan);
    // The block settle() asks next, neither `avoid` nor `asked`; none when
    // every block is in doubt.
    const RegisterBlock *settlingQuestion(uint8_t mAddr, OwedAnswers::Key avoid, OwedAnswers::Key asked) const;
    // Where none is fit, the block settle() asks once to settle what stands
    // (the unit's own frames); none where copies or another master's
    // requests leave every block in doubt.
    const RegisterBlock *standingQuestion(uint8_t mAddr, OwedAnswers::Key avoid, OwedAnswers::Key asked) const;
    // Waits for the try's reply.
    Outcome awaitReply(const RetryPlan &plan, qint64 sentAt, bool abortable);
    // Waits until the line is quiet enough for a frame, within the time the
    // longest frame takes on it. With `takeReply`, the last try's answer
    // arriving meanwhile ends the wait, also once the request was given up.
    Wait awaitQuietLine(bool abortable, bool takeReply);
    // Where a frame is under way on the line (bytes of it held, or unread in
    // the driver), reads it to its end and those right behind it, within the
    // longest frame and the hold.
    void awaitFrameEnd();
    // Closes and opens the port with the stored settings; tells when the
    // port's availability changed.
    void reopen();
    // Opens the port at `baud`, provided its path leads to the device it
    // opened before (m_device); the line is listened to from the opening.
    bool openAt(const QString &baud);
    void noteAvailable(bool available);
    void switchLine(LineChange change);
    // The open port's line is neither hung up nor failing.
    bool lineWorks() const;
    // Reads what the driver holds that the port has not read yet; true when
    // it brought bytes.
    bool readWaiting();
    // Whether the driver holds bytes the port has not read.
    bool driverHolds();
    // Offers the frame the line's watch judged last to the receive side
    // when it is the running request's answer; true when taken.
    bool offerJudged();
    // Has the line's watch judge what stopped short of a longer frame for
    // the hold; true when that was the running request's answer.
    bool flushLine();
    // Switches the port's watch for bytes on again; false when it has none.
    bool watchLineAgain();

    QSerialPort *m_port;
    QString m_portName;
    QString m_baud;
    QString m_upgradeBaud;
    uint8_t m_txBuf[kBufferSize] = {};
    ReceiveMachine m_rx{m_txBuf};
    LineWatch m_line;
    QElapsedTimer m_clock;
    bool m_requestSent = false;
    RetryPlan m_questionPlan = kRequestPlan;
    QEventLoop *m_frameWait = nullptr;
    Unanswered m_unanswered = Unanswered::No;
    qint64 m_since = 0;          // the last request began
    bool m_answeredInDoubt = false;  // a whole answer of the request's key came in doubt
    bool m_lastAnswered = false;     // the question asked last was answered, and nothing went out since
    bool m_connected = false;    // the connection is on: the port stays open between requests
    bool m_settingsChanged = false;  // changed while a request ran: the next one reopens
    // The port or rate was changed: what is owed changes when the port really
    // switches (its next opening), not before.
    LineChange m_lineChanged = LineChange::None;
    bool m_available = true;     // as last told by sig_portAvailable
    DeviceNode m_device;         // what the port opened since the user chose it
    uint32_t m_lineChanges = 0;
};

#endif
