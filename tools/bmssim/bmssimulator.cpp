#include "tools/bmssim/bmssimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "protocol/bootframe.h"
#include "protocol/ddframe.h"
#include "protocol/register_map.h"
#include "protocol/serial_bms.h"

namespace {

constexpr int kRegisterSpace = 0x10000;
constexpr int kMaxFrameData = 1990;
constexpr int kClockStart = RegisterMap::clock.start;
constexpr int kClockBytes = RegisterMap::clockBytes;
constexpr int kHistoryStart = RegisterMap::history.start;
constexpr int kHistoryBytes = RegisterMap::historyRecordBytes;
constexpr int kClearHistoryRegister = RegisterMap::clearHistoryWord;

QByteArray clockBytes(const QDateTime &t)
{
    const int fields[6] = {t.date().year(), t.date().month(), t.date().day(),
                           t.time().hour(), t.time().minute(), t.time().second()};
    QByteArray bytes(kClockBytes, 0);
    for (int i = 0; i < 6; ++i)
        put16be(reinterpret_cast<uint8_t *>(bytes.data()) + 2 * i, uint16_t(fields[i]));
    return bytes;
}

QDateTime clockFromBytes(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    return QDateTime(QDate(get16be(p), get16be(p + 2), get16be(p + 4)),
                     QTime(get16be(p + 6), get16be(p + 8), get16be(p + 10)));
}

QByteArray withCrc(QByteArray frame)
{
    const uint16_t crc = dataCheck_Crc16_Modebus(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size());
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

QByteArray frameHeader(uint8_t addr, uint8_t order, uint16_t start, uint16_t end, uint16_t len)
{
    QByteArray header(8, 0);
    auto *p = reinterpret_cast<uint8_t *>(header.data());
    p[0] = addr;
    p[1] = order;
    put16be(p + 2, start);
    put16be(p + 4, end);
    put16be(p + 6, len);
    return header;
}

bool isBootProtocol(uint8_t first)
{
    return first == DdFrame::kStart || first == BootFrame::kStart;
}

} // namespace

BmsSimulator::BmsSimulator() = default;

QByteArray BmsSimulator::frame(uint8_t addressByte, uint8_t order, uint16_t start, uint16_t end,
                               const QByteArray &data)
{
    return withCrc(frameHeader(addressByte, order, start, end, uint16_t(data.size())) + data);
}

BmsSimulator::~BmsSimulator()
{
    stop();
}

bool BmsSimulator::start()
{
    if (!openTerminal() || pipe(m_wakePipe) != 0 || !linkTerminal(QString::fromLocal8Bit(ptsname(m_master)))) {
        stop();
        return false;
    }
    m_running = true;
    m_thread = std::thread(&BmsSimulator::run, this);
    return true;
}

// Holding the slave side open keeps the master readable while the tool
// closes and reopens its port between requests; raw mode keeps the line
// discipline from echoing or translating bytes.
bool BmsSimulator::openTerminal()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written.append(QByteArray());
    }
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return false;
    m_slaveKeepAlive = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    if (m_slaveKeepAlive < 0)
        return false;
    termios tio;
    tcgetattr(m_slaveKeepAlive, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slaveKeepAlive, TCSANOW, &tio);
    return true;
}

// In the simulator's thread: the old terminal hangs up on the tool, and
// the port name leads to a new one.
void BmsSimulator::reopenTerminal()
{
    for (int *fd : {&m_master, &m_slaveKeepAlive}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    // What had not reached the tool never will: it leaves the line's record,
    // and a frame under way ends, as far as the tool can know, with the port.
    const Clock::time_point lost = Clock::now();
    m_out.clear();
    m_foreignHeard.clear();
    m_input.clear();
    m_arrivals.clear();
    m_transmissions.clear();
    m_lineFree = m_requestsFree = lost;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lineFrames.erase(std::remove_if(m_lineFrames.begin(), m_lineFrames.end(),
                                          [](const LineFrame &f) { return f.firstWritten == Clock::time_point::max(); }),
                           m_lineFrames.end());
        for (LineFrame &f : m_lineFrames)
            f.end = std::min(f.end, lost);
    }
    if (!openTerminal())
        return;
    QFile::remove(m_portName);
    QFile::link(QString::fromLocal8Bit(ptsname(m_master)), m_portName);
}

// Returns once the new terminal is there.
void BmsSimulator::losePort()
{
    m_losePort = true;
    const char wake = 1;
    (void)!write(m_wakePipe[1], &wake, 1);
    while (m_losePort && m_running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A serial port's lock file is named after the last part of its path: a
// name of the simulator's own keeps it apart from any other terminal's.
bool BmsSimulator::linkTerminal(const QString &terminal)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString name = QString("bms%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
        const QString path = QDir(QDir::tempPath()).filePath(name);
        if (QFile::link(terminal, path)) {
            m_portName = path;
            return true;
        }
    }
    return false;
}

void BmsSimulator::stop()
{
    if (m_running.exchange(false)) {
        const char wake = 0;
        (void)!write(m_wakePipe[1], &wake, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int *fd : {&m_master, &m_slaveKeepAlive, &m_wakePipe[0], &m_wakePipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!m_portName.isEmpty())
        QFile::remove(m_portName);
    m_portName.clear();
    m_out.clear();
    m_foreign.clear();
    m_foreignHeard.clear();
    m_transmissions.clear();
    m_arrivals.clear();
    m_input.clear();
}

void BmsSimulator::addUnit(int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_units.contains(address))
        m_units[address].registers = QByteArray(kRegisterSpace, 0);
}

void BmsSimulator::removeUnit(int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_units.remove(address);
}

bool BmsSimulator::hasUnit(int address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_units.contains(address);
}

QByteArray BmsSimulator::registers(int address, int start, int count) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_units.contains(address) || start < 0 || count < 0 || start + count > kRegisterSpace)
        return QByteArray();
    return m_units[address].registers.mid(start, count);
}

void BmsSimulator::setRegisters(int address, int start, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_units.contains(address) || start < 0 || start + bytes.size() > kRegisterSpace)
        return;
    store(m_units[address], start, bytes);
}

// Under the lock: every change is kept, so what a register held at any time can be told.
void BmsSimulator::store(Unit &unit, int start, const QByteArray &bytes)
{
    if (unit.registers.mid(start, bytes.size()) == bytes)
        return;
    unit.registers.replace(start, bytes.size(), bytes);
    unit.changes.append({start, bytes, Clock::now()});
}

QList<QByteArray> BmsSimulator::valuesHeld(int address, int start, int count) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_units.contains(address) || start < 0 || count <= 0 || start + count > kRegisterSpace)
        return {};
    QByteArray value(count, 0);
    QList<QByteArray> values{value};
    for (const auto &change : m_units[address].changes) {
        const int from = std::max(start, change.start);
        const int to = std::min(start + count, change.start + int(change.bytes.size()));
        if (from >= to)
            continue;
        value.replace(from - start, to - from, change.bytes.mid(from - change.start, to - from));
        if (value != values.last())
            values.append(value);
    }
    return values;
}

// Under the lock.
QByteArray BmsSimulator::valueAt(const Unit &unit, int start, int count, Clock::time_point at)
{
    QByteArray value(count, 0);
    for (const auto &change : unit.changes) {
        if (change.at > at)
            break;
        const int from = std::max(start, change.start);
        const int to = std::min(start + count, change.start + int(change.bytes.size()));
        if (from < to)
            value.replace(from - start, to - from, change.bytes.mid(from - change.start, to - from));
    }
    return value;
}

QList<QByteArray> BmsSimulator::valuesHeldBetween(int address, int start, int count, Clock::time_point from,
                                                  Clock::time_point to) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_units.contains(address) || start < 0 || count <= 0 || start + count > kRegisterSpace)
        return {};
    const Unit &unit = m_units[address];
    QList<QByteArray> values{valueAt(unit, start, count, from)};
    for (const auto &change : unit.changes) {
        if (change.at <= from || change.at > to || change.start >= start + count
            || change.start + change.bytes.size() <= start)
            continue;
        const QByteArray value = valueAt(unit, start, count, change.at);
        if (!values.contains(value))
            values.append(value);
    }
    return values;
}

void BmsSimulator::setOrderReply(int address, uint8_t order, const QByteArray &data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_units.contains(address))
        m_units[address].orderReplies[order] = data;
}

void BmsSimulator::setReadLength(int address, int start, int length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_units.contains(address))
        m_units[address].readLengths[start] = length;
}

// The inner frame: unit 20's read answer of one byte, its last check byte
// the reply's first; two bytes at the block's start are tried until the
// reply's check gives that byte.
bool BmsSimulator::setFrameInReply(int address, const RegisterBlock &block)
{
    constexpr int kInner = 11;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_units.contains(address))
        return false;
    Unit &unit = m_units[address];
    const int count = unit.readLengths.value(block.start, block.length());
    const bool clock = block.start < kClockStart + kClockBytes && block.start + count > kClockStart;
    if (count < kInner + 2 || clock || block.start + count > kRegisterSpace)
        return false;
    const QByteArray inner = frame(19, ORDER_READ, 0x1000, 0x1001, QByteArray(1, 0x2A));
    QByteArray data = unit.registers.mid(block.start, count);
    data.replace(count - (kInner - 1), kInner - 1, inner.left(kInner - 1));
    for (int tried = 0; tried < 0x10000; ++tried) {
        data[0] = char(tried >> 8);
        data[1] = char(tried);
        const QByteArray reply = frame(uint8_t(address - 1), ORDER_READ, block.start, block.end, data);
        if (reply.at(reply.size() - 2) == inner.at(kInner - 1)) {
            store(unit, block.start, data);
            return true;
        }
    }
    return false;
}

void BmsSimulator::setClock(int address, const QDateTime &time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_units.contains(address))
        m_units[address].clockOffsetSecs = QDateTime::currentDateTime().secsTo(time);
}

QDateTime BmsSimulator::clock(int address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_units.contains(address))
        return QDateTime();
    return QDateTime::currentDateTime().addSecs(m_units[address].clockOffsetSecs);
}

void BmsSimulator::setHistory(int address, const QList<QByteArray> &records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_units.contains(address)) {
        m_units[address].history = records;
        m_units[address].historyCursor = 0;
    }
}

bool BmsSimulator::adjMode(int address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_units.contains(address) && m_units[address].adjMode;
}

QStringList BmsSimulator::commands(int address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_units.contains(address) ? m_units[address].commands : QStringList();
}

QList<BmsSimulator::Action> BmsSimulator::actions(int address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_units.contains(address) ? m_units[address].actions : QList<Action>();
}

int BmsSimulator::historyCount(int address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_units.contains(address) ? m_units[address].history.size() : 0;
}

void BmsSimulator::setWriteTag(const QByteArray &tag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeTag = tag;
}

void BmsSimulator::setReplyLoss(int percent, quint32 seed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lossPercent = percent;
    m_lossDraw.seed(seed);
}

void BmsSimulator::injectFault(Fault fault, int times, int param, const QByteArray &key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < times; ++i) {
        if (key.isEmpty())
            m_faults.push_back({fault, param, QByteArray()});
        else
            m_aimedFaults.push_back({key.left(4), {fault, param, QByteArray()}});
    }
}

// Under the lock: the first fault aimed at the request's key (only an
// Unheard one, where asked), which it takes.
bool BmsSimulator::takeAimed(const QByteArray &request, bool unheardOnly, PendingFault *fault)
{
    const QByteArray key = request.left(4);
    const auto aimed = std::find_if(m_aimedFaults.begin(), m_aimedFaults.end(),
                                    [&key](const std::pair<QByteArray, PendingFault> &a) { return a.first == key; });
    if (aimed == m_aimedFaults.end() || (unheardOnly && aimed->second.fault != Fault::Unheard))
        return false;
    *fault = aimed->second;
    m_aimedFaults.erase(aimed);
    return true;
}

QList<BmsSimulator::AppliedFault> BmsSimulator::appliedFaults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applied;
}

void BmsSimulator::injectRawReply(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.push_back({Fault::Raw, 0, bytes});
}

void BmsSimulator::injectBeforeReply(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.push_back({Fault::Preceded, 0, bytes});
}

void BmsSimulator::loseFrames(const std::function<bool(const QByteArray &)> &which, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_losses.append({which, times});
}

void BmsSimulator::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    m_aimedFaults.clear();
    m_losses.clear();
}

void BmsSimulator::setLineEcho(bool on, int lostBytes)
{
    m_echoLostBytes = lostBytes;
    m_lineEcho = on;
}

void BmsSimulator::delayEcho(int frame, int ms)
{
    m_lateEchoMs = ms;
    m_lateEchoFrame = frame;
}

void BmsSimulator::injectEchoFault(EchoFault fault, int param)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_echoFaults.push_back({fault, param});
}

void BmsSimulator::sendForeignFrame(const QByteArray &frame, int afterMs)
{
    queueForeign({frame, Clock::now() + std::chrono::milliseconds(afterMs), false, frame});
}

void BmsSimulator::sendForeignRequest(const QByteArray &request, int afterMs, int spoiltByte, int answerAfterMs)
{
    QByteArray heard = request;
    if (spoiltByte >= 0 && spoiltByte < heard.size())
        heard[spoiltByte] = char(heard.at(spoiltByte) ^ 0x21);
    queueForeign({request, Clock::now() + std::chrono::milliseconds(afterMs), true, heard, answerAfterMs});
}

void BmsSimulator::pollAsAnotherMaster(int address, const QList<RegisterBlock> &blocks, int everyMs, int forMs,
                                       int afterMs)
{
    if (blocks.isEmpty() || everyMs <= 0)
        return;
    const Clock::time_point first = Clock::now() + std::chrono::milliseconds(afterMs);
    for (int i = 0; i * everyMs < forMs; ++i) {
        const QByteArray request = readRequest(address, blocks.at(i % blocks.size()));
        queueForeign({request, first + std::chrono::milliseconds(i * everyMs), true, request});
    }
}

QByteArray BmsSimulator::readRequest(int address, const RegisterBlock &block)
{
    return frame(uint8_t(address - 1), ORDER_READ, block.start, block.end, QByteArray());
}

void BmsSimulator::queueForeign(const Foreign &foreign)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto at = std::upper_bound(m_foreign.begin(), m_foreign.end(), foreign.due,
                                         [](Clock::time_point t, const Foreign &f) { return t < f.due; });
        m_foreign.insert(at, foreign);
    }
    const char wake = 1;
    (void)!write(m_wakePipe[1], &wake, 1);
}

void BmsSimulator::setPacingBaud(int baud, Pacing pacing)
{
    m_paceBytes = pacing == Pacing::Bytes;
    m_paceBaud = baud;
}

void BmsSimulator::setUnpaced(bool on)
{
    m_unpaced = on;
}

void BmsSimulator::setPacingFollowsPort(bool on)
{
    m_paceFollowsPort = on;
}

void BmsSimulator::setTwoWire(bool on)
{
    m_twoWire = on;
}

void BmsSimulator::setQueuePause(int ms)
{
    m_queuePauseMs = ms;
}

QList<QByteArray> BmsSimulator::framesOverReplies() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_overReplies;
}

void BmsSimulator::setBootNegotiation(bool answers, int rateIndex, int blockUnits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boot.setNegotiation(answers, rateIndex, blockUnits);
}

void BmsSimulator::setBootLineRate(int baud)
{
    m_bootLineRate = baud;
}

void BmsSimulator::setBootAnswersJump(bool answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boot.setAnswersJump(answers);
}

void BmsSimulator::silenceAfterBootFrames(int frames)
{
    m_bootFramesBeforeSilence = frames;
    m_silenced = frames == 0;
}

void BmsSimulator::clearSilence()
{
    m_bootFramesBeforeSilence = -1;
    m_silenced = false;
}

void BmsSimulator::enterBootLoader()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boot.enter();
}

bool BmsSimulator::inBootLoader() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boot.active();
}

QByteArray BmsSimulator::bootImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boot.receivedImage();
}

QByteArray BmsSimulator::flashedImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boot.flashedImage();
}

QList<QByteArray> BmsSimulator::receivedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

int BmsSimulator::receivedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received.size();
}

QList<BmsSimulator::Clock::time_point> BmsSimulator::receivedTimes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receivedTimes;
}

QList<BmsSimulator::Clock::time_point> BmsSimulator::receivedArrivals() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receivedArrivals;
}

QList<BmsSimulator::Clock::time_point> BmsSimulator::replyEnds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_replyEnds;
}

QList<BmsSimulator::LineFrame> BmsSimulator::lineFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lineFrames;
}

QList<QByteArray> BmsSimulator::written() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

BmsSimulator::Handed BmsSimulator::handed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {int(m_written.size()) - 1, m_written.last().size()};
}

void BmsSimulator::clearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
    m_receivedTimes.clear();
    m_receivedArrivals.clear();
    m_replyEnds.clear();
    m_lineFrameBase += m_lineFrames.size();
    m_lineFrames.clear();
    m_overReplies.clear();
    m_applied.clear();
}

// One thread reads the tool's frames as they come and writes what is due,
// so a frame the tool sends while a reply is on its way is seen at once.
void BmsSimulator::run()
{
    while (m_running) {
        if (m_losePort.exchange(false))
            reopenTerminal();
        takeDueForeign();
        sendDueForeign();
        writeDue();
        const auto left = std::max(Clock::duration::zero(), nextWake() - Clock::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{time_t(ns / 1000000000), long(ns % 1000000000)};
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (ppoll(fds, 2, &wait, nullptr) <= 0)
            continue;
        if (fds[1].revents)
            takeWake();
        if (fds[0].revents & POLLIN)
            readInput();
    }
}

// What is due next: bytes for the tool, or another master's frame; a
// look at least every 200 ms for the end.
BmsSimulator::Clock::time_point BmsSimulator::nextWake() const
{
    Clock::time_point next = Clock::now() + std::chrono::milliseconds(200);
    if (!m_out.empty()) {
        const Outgoing &o = m_out.front();
        next = std::min(next, o.due <= m_heldFrom ? std::max(o.due, o.handedAt) : m_heldUntil);
    }
    // Another master's next frame waits while its request before is on the line.
    if (!m_foreignHeard.empty())
        return std::min(next, m_foreignHeard.front().due);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_foreign.empty())
        next = std::min(next, m_foreign.front().due);
    return next;
}

// A wake to stop, or to put another master's frames on the line.
void BmsSimulator::takeWake()
{
    char wake = 0;
    (void)!read(m_wakePipe[0], &wake, 1);
}

// Another master begins its frame when its moment comes, as the line then
// is, but not before its unit took its request before (its answer then
// follows on the line).
void BmsSimulator::sendDueForeign()
{
    while (m_foreignHeard.empty()) {
        Foreign foreign;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_foreign.empty() || m_foreign.front().due > Clock::now())
                return;
            foreign = m_foreign.front();
            m_foreign.pop_front();
        }
        putForeign(foreign);
    }
}

// A request waits for the tool's frame under way to be off the line, as
// a master listens before it talks. Its unit takes it only once its bytes
// are off the line (they may queue behind a reply not begun yet): a frame
// of the tool that came before then is taken first.
void BmsSimulator::putForeign(const Foreign &foreign)
{
    if (!foreign.answered) {
        schedule(foreign.heard, Clock::now(), -1);
        return;
    }
    schedule(foreign.heard, std::max(Clock::now(), m_requestsFree), -1);
    Foreign taken = foreign;
    taken.due = m_lineFree;
    m_foreignHeard.push_back(taken);
}

// The unit answers another master's request it took, in turn behind its
// answers to what it took before.
void BmsSimulator::takeDueForeign()
{
    while (!m_foreignHeard.empty() && m_foreignHeard.front().due <= Clock::now()) {
        const Foreign foreign = m_foreignHeard.front();
        m_foreignHeard.pop_front();
        QByteArray reply;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handling = -1;
            if (!replyTo(foreign.frame, &reply) || reply.isEmpty())
                continue;
        }
        const int frame = schedule(reply, foreign.due + std::chrono::milliseconds(foreign.answerAfterMs), -1);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (frame >= m_lineFrameBase && frame - m_lineFrameBase < m_lineFrames.size()) {
            m_lineFrames[frame - m_lineFrameBase].foreignAnswer = true;
            m_lineFrames[frame - m_lineFrameBase].requestTaken = foreign.due;
        }
    }
}

void BmsSimulator::readInput()
{
    char buffer[4096];
    const ssize_t n = read(m_master, buffer, sizeof(buffer));
    if (n <= 0)
        return;
    m_input.append(buffer, int(n));
    m_arrivals.emplace_back(int(n), Clock::now());
    takeFrames();
}

// Cuts complete frames off the input; bytes that cannot start a frame (bad
// length or CRC) are dropped one at a time, as a device resynchronises.
void BmsSimulator::takeFrames()
{
    while (!m_input.isEmpty()) {
        const int length = nextFrameLength();
        if (length == 0)
            return;
        if (length < 0) {
            dropInput(1);
            continue;
        }
        const QByteArray frame = m_input.left(length);
        const Clock::time_point arrival = m_arrivals.front().second;
        dropInput(length);
        handleFrame(frame, arrival);
    }
}

void BmsSimulator::dropInput(int count)
{
    m_input.remove(0, count);
    while (count > 0 && !m_arrivals.empty()) {
        const int taken = std::min(count, m_arrivals.front().first);
        m_arrivals.front().first -= taken;
        count -= taken;
        if (m_arrivals.front().first == 0)
            m_arrivals.pop_front();
    }
}

// Length of the frame at the start of the input: 0 while more bytes are needed,
// -1 when no frame starts there. Bus addresses never take the start bytes of
// the boot protocol's frames.
int BmsSimulator::nextFrameLength()
{
    const auto *p = reinterpret_cast<const uint8_t *>(m_input.constData());
    if (isBootProtocol(p[0])) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_boot.frameLength(m_input);
    }
    if (m_input.size() < 8)
        return 0;
    const int len = get16be(p + 6);
    if (len > kMaxFrameData)
        return -1;
    if (m_input.size() < len + 10)
        return 0;
    const uint16_t crc = dataCheck_Crc16_Modebus(p, len + 8);
    if (p[len + 8] != uint8_t(crc) || p[len + 9] != uint8_t(crc >> 8))
        return -1;
    return len + 10;
}

// Under the lock: whether a unit takes the frame, and its reply (empty: none).
// Boot-loader frames carry no address: the unit in its boot loader takes them,
// when the line runs at its rate.
bool BmsSimulator::replyTo(const QByteArray &frame, QByteArray *reply)
{
    if (m_silenced)
        return false;
    const auto first = uint8_t(frame[0]);
    if (first == BootFrame::kStart) {
        const int rate = m_bootLineRate;
        if (!m_boot.active() || (rate != 0 && rate != lineRate()))
            return false;
        *reply = m_boot.onBootFrame(frame);
        if (!reply->isEmpty() && m_bootFramesBeforeSilence > 0 && --m_bootFramesBeforeSilence == 0)
            m_silenced = true;
        return true;
    }
    const bool registerWrite = first == DdFrame::kStart;
    const int address = (registerWrite ? uint8_t(frame[1]) : first) + 1;
    if (!m_units.contains(address))
        return false;
    *reply = registerWrite ? m_boot.onRegisterWrite(frame) : buildReply(m_units[address], frame);
    return true;
}

void BmsSimulator::handleFrame(const QByteArray &frame, Clock::time_point arrival)
{
    // The tool wrote: what it did not read before comes now.
    m_heldFrom = Clock::time_point::max();
    // Paced, the tool's frames take their wire time one after the other; the
    // unit answers once the request is off the line.
    const Clock::time_point start = std::max(arrival, m_requestsFree);
    const Clock::time_point end = start + wireTime(frame.size(), paceRate());
    m_requestsFree = end;
    const bool over = overReply(start, end);
    const bool lost = over && m_twoWire;
    QByteArray reply;
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_received.size();
        // The adapter hands the request back whether or not a unit answers.
        if (m_lineEcho) {
            const bool late = m_received.size() == m_lateEchoFrame;
            echo(frame, start + (late ? std::chrono::milliseconds(m_lateEchoMs) : Clock::duration::zero()));
        }
        m_handling = int(m_received.size());
        m_received.append(frame);
        m_receivedTimes.append(start);
        m_receivedArrivals.append(arrival);
        if (over)
            m_overReplies.append(frame);
        if (lost || unheard(frame) || !replyTo(frame, &reply))
            return;
    }
    sendReply(reply, frame, end, index);
}

// Under the lock: whether the frame is lost on the line by an injected
// fault, which it then takes.
bool BmsSimulator::unheard(const QByteArray &frame)
{
    PendingFault aimed{Fault::Unheard, 0, QByteArray()};
    if (takeAimed(frame, true, &aimed)) {
        m_applied.append({m_handling, Fault::Unheard, 0});
        return true;
    }
    for (int i = 0; i < m_losses.size(); ++i) {
        if (!m_losses[i].which(frame))
            continue;
        if (--m_losses[i].times <= 0)
            m_losses.removeAt(i);
        m_applied.append({m_handling, Fault::Unheard, 0});
        return true;
    }
    if (m_faults.empty() || m_faults.front().fault != Fault::Unheard)
        return false;
    m_applied.append({m_handling, Fault::Unheard, 0});
    m_faults.pop_front();
    return true;
}

// Whether a frame on the line from start to end meets a unit's reply there.
bool BmsSimulator::overReply(Clock::time_point start, Clock::time_point end) const
{
    if (m_paceBaud <= 0)
        return false;
    for (const Transmission &t : m_transmissions) {
        if (t.start < end && start < t.end)
            return true;
    }
    return false;
}

// The rate the tool has set the line to (both ends share the terminal's settings).
int BmsSimulator::lineRate() const
{
    static const struct {
        speed_t code;
        int baud;
    } rates[] = {
        {B1200, 1200},     {B2400, 2400},       {B4800, 4800},       {B9600, 9600},     {B19200, 19200},
        {B38400, 38400},   {B57600, 57600},     {B115200, 115200},   {B230400, 230400}, {B460800, 460800},
        {B500000, 500000}, {B921600, 921600},   {B1000000, 1000000}, {B1500000, 1500000},
        {B2000000, 2000000},
    };
    termios tio;
    if (tcgetattr(m_slaveKeepAlive, &tio) != 0)
        return 0;
    const speed_t code = cfgetospeed(&tio);
    for (const auto &rate : rates) {
        if (rate.code == code)
            return rate.baud;
    }
    return 0;
}

QByteArray BmsSimulator::buildReply(Unit &unit, const QByteArray &request)
{
    const auto *p = reinterpret_cast<const uint8_t *>(request.constData());
    const uint8_t addr = p[0];
    const uint8_t order = p[1];
    const uint16_t start = get16be(p + 2);
    const uint16_t end = get16be(p + 4);
    const uint16_t len = get16be(p + 6);

    if (order == ORDER_READ)
        return readReply(unit, start, end, request);
    if (order == ORDER_WRITE) {
        // A write lands only behind the firmware's tag, as on the device.
        const QByteArray tag = m_writeTag.isEmpty() ? DeviceProfile::current().writeTag : m_writeTag;
        if (len < 4 || request.mid(9, 3) != tag)
            return QByteArray();
        applyWrite(unit, start, request.mid(12, len - 4));
        return frame(addr, order, start, end, QByteArray());
    }
    if (!unit.orderReplies.contains(order))
        return QByteArray();
    const QByteArray data = unit.orderReplies.value(order);
    return frame(addr, order, start, end, data);
}

QByteArray BmsSimulator::readReply(Unit &unit, uint16_t start, uint16_t end, const QByteArray &request)
{
    const auto addr = uint8_t(request[0]);
    QByteArray data;
    if (start == kHistoryStart && request.size() >= 12) {
        const int mode = get16be(reinterpret_cast<const uint8_t *>(request.constData()) + 8);
        data = historyRecord(unit, mode);
    } else {
        const int count = unit.readLengths.value(start, end > start ? end - start : 0);
        if (start < kClockStart + kClockBytes && start + count > kClockStart) {
            const QDateTime now = QDateTime::currentDateTime().addSecs(unit.clockOffsetSecs);
            store(unit, kClockStart, clockBytes(now));
        }
        data = unit.registers.mid(start, count);
    }
    return frame(addr, ORDER_READ, start, end, data);
}

QByteArray BmsSimulator::historyRecord(Unit &unit, int mode)
{
    unit.historyCursor = mode == 0 ? 0 : unit.historyCursor + 1;
    if (unit.historyCursor < unit.history.size())
        return unit.history.at(unit.historyCursor).leftJustified(kHistoryBytes, 0, true);
    return QByteArray(kHistoryBytes, 0);
}

void BmsSimulator::applyWrite(Unit &unit, uint16_t start, const QByteArray &data)
{
    if (start + data.size() > kRegisterSpace)
        return;
    store(unit, start, data);
    if (start == kClockStart && data.size() >= kClockBytes) {
        const QDateTime set = clockFromBytes(data.left(kClockBytes));
        if (set.isValid())
            unit.clockOffsetSecs = QDateTime::currentDateTime().secsTo(set);
    }
    const DeviceProfile &profile = DeviceProfile::current();
    if (start == kClearHistoryRegister && data.left(2) == profile.cmdClearHistory) {
        unit.history.clear();
        unit.historyCursor = 0;
    }
    applyCommand(unit, start, data.left(2));
    if (RegisterMap::calibration.contains(start, int(data.size())))
        unit.actions.append({QString("calibration %1").arg(start, 0, 16), m_handling});
}

// The command registers 0x290C..0x2913 and the calibration-mode word 0x2914
// act on a write of exactly their own word.
void BmsSimulator::applyCommand(Unit &unit, uint16_t start, const QByteArray &word)
{
    const DeviceProfile &profile = DeviceProfile::current();
    const struct {
        uint16_t reg;
        const QByteArray &word;
        const char *name;
    } commands[] = {
        {RegisterMap::restoreDefaultWord, profile.cmdRestoreDefault, "cmdRestoreDefault"},
        {RegisterMap::factoryResetWord, profile.cmdFactoryReset, "cmdFactoryReset"},
        {RegisterMap::clearHistoryWord, profile.cmdClearHistory, "cmdClearHistory"},
        {RegisterMap::restartWord, profile.cmdRestart, "cmdRestart"},
    };
    for (const auto &c : commands) {
        if (start == c.reg && word == c.word) {
            unit.commands << c.name;
            unit.actions.append({c.name, m_handling});
        }
    }
    if (start == RegisterMap::adjModeWord && word == profile.cmdAdjModeEnter)
        unit.adjMode = true;
    if (start == RegisterMap::adjModeWord && word == profile.cmdAdjModeExit)
        unit.adjMode = false;
}

void BmsSimulator::sendReply(QByteArray reply, const QByteArray &request, Clock::time_point requestEnd, int answers)
{
    // Replies begin with the address byte, or the start byte of a boot-protocol frame.
    const auto addressByte = uint8_t(request[0]);
    PendingFault fault{Fault::Silence, 0, QByteArray()};
    bool faulty = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lossPercent > 0 && int(m_lossDraw.bounded(100)) < m_lossPercent)
            return;
        faulty = takeAimed(request, false, &fault);
        if (!faulty && !m_faults.empty()) {
            fault = m_faults.front();
            m_faults.pop_front();
            faulty = true;
        }
        if (faulty && (!reply.isEmpty() || fault.fault == Fault::Raw))
            m_applied.append({answers, fault.fault, fault.param});
    }
    if (!faulty) {
        schedule(reply, requestEnd, answers);
        return;
    }
    // A unit without an answer to this request only sends what a raw fault gives.
    if (reply.isEmpty() && fault.fault != Fault::Raw)
        return;
    switch (fault.fault) {
    case Fault::Silence:
        return;
    case Fault::BadCrc: {
        // Boot-protocol frames end with their end byte after the checksum.
        const int at = reply.size() - (isBootProtocol(uint8_t(reply[0])) ? 2 : 1);
        reply[at] = char(reply[at] ^ 0x5A);
        schedule(reply, requestEnd, answers);
        return;
    }
    case Fault::WrongEcho:
        reply[1] = char(fault.param ? fault.param : ORDER_SLAVE);
        schedule(withCrc(reply.left(reply.size() - 2)), requestEnd, answers);
        return;
    case Fault::NoiseByte:
        schedule(QByteArray(1, char(fault.param ? fault.param : addressByte)) + reply, requestEnd, answers);
        return;
    case Fault::SplitChunks: {
        const int size = fault.param > 0 ? fault.param : 3;
        for (int i = 0; i < reply.size(); i += size)
            schedule(reply.mid(i, size), requestEnd + std::chrono::milliseconds(5 * (i / size)), answers);
        return;
    }
    case Fault::TwoReplies:
        schedule(reply + reply, requestEnd, answers, 2);
        if (fault.param > 0)
            schedule(reply, m_lineFree + std::chrono::milliseconds(fault.param), answers);
        return;
    case Fault::LateCopy:
        schedule(reply, requestEnd, answers);
        schedule(reply, m_lineFree + std::chrono::milliseconds(fault.param), answers);
        return;
    case Fault::SpoiltHeader: {
        const int at = std::clamp(fault.param, 0, 3);
        reply[at] = char(reply.at(at) ^ 0x01);
        schedule(reply, requestEnd, answers);
        return;
    }
    case Fault::HandedLate: {
        const int frame = schedule(reply, requestEnd, answers);
        handOverLate(frame, m_lineFree + std::chrono::milliseconds(fault.param));
        return;
    }
    case Fault::ReadLate:
        schedule(reply, requestEnd, answers);
        m_heldFrom = m_lineFree;
        schedule(reply, m_lineFree, answers);
        m_heldUntil = m_lineFree + std::chrono::milliseconds(fault.param > 0 ? fault.param : 2000);
        return;
    case Fault::Slow:
        schedule(reply, requestEnd + std::chrono::milliseconds(fault.param), answers);
        return;
    case Fault::Raw:
        schedule(fault.raw, requestEnd, answers);
        return;
    case Fault::Preceded:
        schedule(fault.raw + reply, requestEnd, answers);
        return;
    case Fault::Unheard:
        return;
    case Fault::ShortData: {
        QByteArray cut = reply.left(8) + reply.mid(8, qMax(0, qMin(fault.param, reply.size() - 10)));
        put16be(reinterpret_cast<uint8_t *>(cut.data()) + 6, uint16_t(cut.size() - 8));
        schedule(withCrc(cut), requestEnd, answers);
        return;
    }
    }
}

// The rate bytes go at now. Where it follows the tool's port, a frame takes
// the rate it began at to its end, and its bytes are due by that alone: the
// tool closing and opening its port meanwhile changes the terminal's rate
// for a moment.
int BmsSimulator::paceRate() const
{
    if (m_unpaced)
        return 0;
    const int set = m_paceFollowsPort && m_paceBaud > 0 ? lineRate() : 0;
    return set > 0 ? set : m_paceBaud > 0 ? int(m_paceBaud) : lineRate();
}

BmsSimulator::Clock::duration BmsSimulator::wireTime(qint64 bytes, int baud)
{
    if (baud <= 0)
        return Clock::duration::zero();
    return std::chrono::microseconds(bytes * 10 * 1000000 / baud);
}

// The line is a clock: a reply's wire time follows the end of what the line
// carried before it (or `start`, when the line is free by then), and its
// bytes are due when their last bit would have arrived: all at once at the
// end, or one by one.
int BmsSimulator::schedule(const QByteArray &bytes, Clock::time_point start, int answers, int copies)
{
    if (bytes.isEmpty())
        return -1;
    // Queued behind its own answer before, a unit pauses.
    const bool queued = m_lineFree > start && bytes.at(0) == m_lineLastFrom;
    const Clock::time_point begin
        = std::max(start, m_lineFree + (queued ? std::chrono::milliseconds(m_queuePauseMs) : Clock::duration::zero()));
    m_lineLastFrom = bytes.at(0);
    const int baud = paceRate();
    m_lineFree = begin + wireTime(bytes.size(), baud);
    const int frame = noteLineFrame(begin, m_lineFree, answers, copies);
    // The replies of the last second are all a frame arriving now can meet.
    while (!m_transmissions.empty() && m_transmissions.front().end < Clock::now() - std::chrono::seconds(1))
        m_transmissions.pop_front();
    m_transmissions.push_back({begin, m_lineFree});
    if (!m_paceBytes || baud <= 0) {
        m_out.push_back({m_lineFree, bytes, frame});
        return frame;
    }
    for (int i = 0; i < bytes.size(); ++i)
        m_out.push_back({begin + wireTime(i + 1, baud), bytes.mid(i, 1), frame});
    return frame;
}

// The bytes of line frame `frame` reach the tool no sooner than `at`; what
// is queued behind them waits too.
void BmsSimulator::handOverLate(int frame, Clock::time_point at)
{
    for (Outgoing &o : m_out) {
        if (o.frame == frame)
            o.handedAt = at;
    }
}

int BmsSimulator::noteLineFrame(Clock::time_point start, Clock::time_point end, int answers, int copies)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replyEnds.append(end);
    m_lineFrames.append({start, end, Clock::time_point::max(), answers, copies});
    return m_lineFrameBase + m_lineFrames.size() - 1;
}

// The request's own bytes come back as they pass on the line, beside the
// replies queued.
void BmsSimulator::echo(QByteArray frame, Clock::time_point start)
{
    int first = std::min(int(m_echoLostBytes), int(frame.size()));
    if (!m_echoFaults.empty()) {
        const auto fault = m_echoFaults.front();
        m_echoFaults.pop_front();
        if (fault.first == EchoFault::Late || fault.first == EchoFault::SpoiltLate)
            start += std::chrono::milliseconds(fault.second);
        if (fault.first == EchoFault::Spoilt || fault.first == EchoFault::SpoiltLate)
            frame[frame.size() / 2] = char(frame.at(frame.size() / 2) ^ 0x21);
        if (fault.first == EchoFault::Partial)
            first = std::min(std::max(first, fault.second), int(frame.size()));
    }
    if (first >= frame.size())
        return;
    // Under the lock: the copy is on the line's record too.
    const int noted = m_lineFrameBase + int(m_lineFrames.size());
    const int baud = paceRate();
    m_lineFrames.append({start + wireTime(first, baud), start + wireTime(frame.size(), baud),
                         Clock::time_point::max(), -1, 1, true});
    for (int i = first; i < frame.size(); ++i) {
        const Clock::time_point due = start + wireTime(m_paceBytes ? i + 1 : frame.size(), baud);
        const auto at = std::upper_bound(m_out.begin(), m_out.end(), due,
                                         [](Clock::time_point t, const Outgoing &o) { return t < o.due; });
        m_out.insert(at, {due, frame.mid(i, 1), noted});
    }
}

// Everything due goes out in one write. A unit answers in turn: a reply a
// fault delays holds back those queued behind it. The frames begun are
// noted once their first bytes can be read, with where their bytes went.
void BmsSimulator::writeDue()
{
    const Clock::time_point now = Clock::now();
    if (now >= m_heldUntil)
        m_heldFrom = Clock::time_point::max();
    QByteArray due;
    struct Placed {
        int frame;
        int from;  // its bytes in `due`
        int to;
    };
    QList<Placed> placed;
    while (!m_out.empty() && m_out.front().due <= now && m_out.front().handedAt <= now
           && m_out.front().due <= m_heldFrom) {
        if (m_out.front().frame >= 0)
            placed.append({m_out.front().frame, int(due.size()), int(due.size() + m_out.front().bytes.size())});
        due += m_out.front().bytes;
        m_out.pop_front();
    }
    if (due.isEmpty())
        return;
    // Where the bytes go is noted before they are written: a reader that
    // already has them finds them there.
    QList<int> begun;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 base = m_written.last().size();
        m_written.last() += due;
        for (const Placed &p : placed) {
            if (p.frame < m_lineFrameBase || p.frame - m_lineFrameBase >= m_lineFrames.size())
                continue;
            LineFrame &f = m_lineFrames[p.frame - m_lineFrameBase];
            if (f.firstByte < 0) {
                f.terminal = m_written.size() - 1;
                f.firstByte = base + p.from;
                begun.append(p.frame);
            }
            f.lastByte = base + p.to - 1;
        }
    }
    writeAll(due);
    if (begun.isEmpty())
        return;
    const Clock::time_point written = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int frame : begun) {
        if (frame >= m_lineFrameBase && frame - m_lineFrameBase < m_lineFrames.size())
            m_lineFrames[frame - m_lineFrameBase].firstWritten = written;
    }
}

void BmsSimulator::writeAll(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_master, data, size_t(left));
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}
