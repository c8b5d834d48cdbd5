#include "tools/bmssim/bmssimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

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

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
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
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        stop();
        return false;
    }
    m_portName = QString::fromLocal8Bit(ptsname(m_master));
    // Holding the slave side open keeps the master readable while the tool
    // closes and reopens its port between requests; raw mode keeps the line
    // discipline from echoing or translating bytes.
    m_slaveKeepAlive = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    if (m_slaveKeepAlive < 0 || pipe(m_wakePipe) != 0) {
        stop();
        return false;
    }
    termios tio;
    tcgetattr(m_slaveKeepAlive, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slaveKeepAlive, TCSANOW, &tio);

    m_running = true;
    m_thread = std::thread(&BmsSimulator::run, this);
    return true;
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
    m_units[address].registers.replace(start, bytes.size(), bytes);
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

void BmsSimulator::injectFault(Fault fault, int times, int param)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < times; ++i)
        m_faults.push_back({fault, param, QByteArray()});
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

void BmsSimulator::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

void BmsSimulator::setLineEcho(bool on, int lostBytes)
{
    m_echoLostBytes = lostBytes;
    m_lineEcho = on;
}

void BmsSimulator::setPacingBaud(int baud)
{
    m_paceBaud = baud;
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

void BmsSimulator::clearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
}

void BmsSimulator::run()
{
    char buffer[4096];
    while (m_running) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (poll(fds, 2, 200) <= 0)
            continue;
        if (fds[1].revents)
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        const ssize_t n = read(m_master, buffer, sizeof(buffer));
        if (n <= 0)
            continue;
        m_input.append(buffer, int(n));
        takeFrames();
    }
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
            m_input.remove(0, 1);
            continue;
        }
        const QByteArray frame = m_input.left(length);
        m_input.remove(0, length);
        handleFrame(frame);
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

void BmsSimulator::handleFrame(const QByteArray &frame)
{
    QByteArray reply;
    // Replies begin with the address byte, or the start byte of a boot-protocol frame.
    const auto addressByte = uint8_t(frame[0]);
    // The adapter hands the request back whether or not a unit answers.
    if (m_lineEcho)
        writeAll(frame.mid(m_echoLostBytes));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.append(frame);
        if (!replyTo(frame, &reply))
            return;
    }
    // Paced, the request itself has taken its wire time before the unit answers.
    paceLine(frame.size(), false);
    sendReply(reply, addressByte);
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
            unit.registers.replace(kClockStart, kClockBytes, clockBytes(now));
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
    unit.registers.replace(start, data.size(), data);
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
        if (start == c.reg && word == c.word)
            unit.commands << c.name;
    }
    if (start == RegisterMap::adjModeWord && word == profile.cmdAdjModeEnter)
        unit.adjMode = true;
    if (start == RegisterMap::adjModeWord && word == profile.cmdAdjModeExit)
        unit.adjMode = false;
}

void BmsSimulator::sendReply(QByteArray reply, uint8_t addressByte)
{
    PendingFault fault{Fault::Silence, 0, QByteArray()};
    bool faulty = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_faults.empty()) {
            fault = m_faults.front();
            m_faults.pop_front();
            faulty = true;
        }
    }
    if (!faulty) {
        writeAll(reply);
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
        writeAll(reply);
        return;
    }
    case Fault::WrongEcho:
        reply[1] = char(fault.param ? fault.param : ORDER_SLAVE);
        writeAll(withCrc(reply.left(reply.size() - 2)));
        return;
    case Fault::NoiseByte:
        writeAll(QByteArray(1, char(fault.param ? fault.param : addressByte)) + reply);
        return;
    case Fault::SplitChunks: {
        const int size = fault.param > 0 ? fault.param : 3;
        for (int i = 0; i < reply.size(); i += size) {
            writeAll(reply.mid(i, size));
            sleepMs(5);
        }
        return;
    }
    case Fault::TwoReplies:
        writeAll(reply + reply);
        return;
    case Fault::Slow:
        sleepMs(fault.param);
        writeAll(reply);
        return;
    case Fault::Raw:
        writeAll(fault.raw);
        return;
    case Fault::Preceded:
        writeAll(fault.raw + reply);
        return;
    case Fault::ShortData: {
        QByteArray cut = reply.left(8) + reply.mid(8, qMax(0, qMin(fault.param, reply.size() - 10)));
        put16be(reinterpret_cast<uint8_t *>(cut.data()) + 6, uint16_t(cut.size() - 8));
        writeAll(withCrc(cut));
        return;
    }
    }
}

// Paced, the line is a clock: a frame's wire time follows the end of the one
// before it (or now, when the line was idle), and bytes go out when their last
// byte would have. One sleep per reply keeps the timers' oversleep out of what
// the benchmarks compare with the wire time.
void BmsSimulator::paceLine(qint64 bytes, bool waitForIt)
{
    const int baud = m_paceBaud;
    if (baud <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    m_lineFree = std::max(now, m_lineFree) + std::chrono::microseconds(bytes * 10 * 1000000 / baud);
    if (!waitForIt)
        return;
    // The system's timers wake late by a tenth of a millisecond or so: the
    // last stretch is waited out on the clock.
    std::this_thread::sleep_until(m_lineFree - std::chrono::microseconds(300));
    while (std::chrono::steady_clock::now() < m_lineFree) {
    }
}

void BmsSimulator::writeAll(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    paceLine(bytes.size(), true);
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
