/*
 * Simulates a boot loader on a serial line that speaks two framings, one for register writes and
 * one for boot commands. frameLength finds a complete, checked frame at the front of the input;
 * the two handlers index straight into the bytes and so depend on that check. An enter-boot
 * register write activates the loader, and until then boot frames get no answer. After that a
 * handshake, numbered blocks and a jump build the image, verify it and keep a copy.
 */
#include "tools/bmssim/serialbootloader.h"

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "protocol/bootframe.h"
#include "protocol/ddframe.h"

namespace {

constexpr int kNegotiationReplyLength = 7;


} // namespace

// A negative rateIndex means the negotiation reply echoes the index the tool asked for. The values
// are read when the next enter-boot write is answered.
void SerialBootLoader::setNegotiation(bool answers, int rateIndex, int blockUnits)
{
    m_answersNegotiation = answers;
    m_rateIndex = rateIndex;
    m_blockUnits = blockUnits;
}

// Falls back to plain mode, so a caller that negotiates must set m_negotiated after this call. The
// image flashed earlier is kept.
void SerialBootLoader::enter()
{
    m_active = true;
    m_negotiated = false;
    m_nextBlock = 0;
    m_image.clear();
}

// Returns the frame's length, 0 while more bytes are needed, or -1 when the checksum or end byte
// is wrong. The input must begin at a start byte: anything other than DdFrame::kStart is measured
// as a boot frame.
int SerialBootLoader::frameLength(const QByteArray &input) const
{
    const uint8_t *p = bytesOf(input);
    const bool dd = p[0] == DdFrame::kStart;
    const int countIndex = dd ? DdFrame::kCountIndex : BootFrame::kCountIndex;
    if (input.size() <= countIndex)
        return 0;
    // A block in negotiated mode counts 32-byte units in its length byte.
    const bool units = !dd && m_negotiated && p[1] == BOOT_BLOCK;
    const int length = dd ? p[countIndex] + DdFrame::kOverhead
                          : BootFrame::blockDataLength(p[countIndex], units) + BootFrame::kOverhead;
    if (input.size() < length)
        return 0;
    const int covered = length - 4;  // between the start byte and the checksum
    const uint16_t sum = dd ? Check_SUM(p + 1, uint16_t(covered)) : dataCheck_Crc16_Modebus(p + 1, covered);
    const uint8_t end = dd ? DdFrame::kEnd : BootFrame::kEnd;
    // For a frame of 20 bytes the sum covers bytes 1 to 16, the checksum sits in 17 and 18 with
    // its high byte first, and the end byte is 19.
    return get16be(p + length - 3) == sum && p[length - 1] == end ? length : -1;
}

QByteArray SerialBootLoader::onRegisterWrite(const QByteArray &frame)
{
    const uint8_t *p = bytesOf(frame);
    const uint8_t addr = p[1];
    const uint8_t reg = p[3];
    const uint8_t n = p[DdFrame::kCountIndex];
    const uint8_t *data = p + DdFrame::kDataIndex;
    // The count is tested before the data is read. Only the first data byte has to match the code;
    // the second carries the requested rate index.
    const bool enterBoot = p[2] == DD_WRITE && reg == kEnterBootRegister && n == 2
                           && data[0] == uint8_t(DeviceProfile::current().enterBootCode.at(0));
    // Without negotiation the write still enters boot mode, but silently and with block lengths
    // counted in plain bytes.
    if (!m_answersNegotiation) {
        if (enterBoot)
            enter();
        return QByteArray();
    }
    uint8_t reply[DdFrame::kMaxLength];
    if (!enterBoot)
        return QByteArray(reinterpret_cast<char *>(reply),
                          DdFrame::build(reply, addr, reg, StatusRefused, 0, nullptr));
    enter();
    m_negotiated = true;
    uint8_t answer[kNegotiationReplyLength] = {};
    answer[0] = uint8_t(m_rateIndex >= 0 ? m_rateIndex : data[1]);
    answer[1] = uint8_t(m_blockUnits);
    return QByteArray(reinterpret_cast<char *>(reply),
                      DdFrame::build(reply, addr, reg, StatusOk, kNegotiationReplyLength, answer));
}

QByteArray SerialBootLoader::onBootFrame(const QByteArray &frame)
{
    if (!m_active)
        return QByteArray();
    const uint8_t *p = bytesOf(frame);
    const uint8_t *data = p + BootFrame::kDataIndex;
    // Taken from the frame's size, not its count byte, which may hold 32-byte units.
    const int m = frame.size() - BootFrame::kOverhead;
    switch (p[1]) {
    case BOOT_HEAD:
        // A wrong handshake is not recognised at all; the right one begins a transfer.
        if (m != 1 || data[0] != uint8_t(DeviceProfile::current().bootHandshake.at(0)))
            return QByteArray();
        // Restarts the transfer but leaves m_negotiated alone, so the block length unit survives a
        // new handshake.
        m_nextBlock = 0;
        m_image.clear();
        return bootReply(StatusOk);
    case BOOT_BLOCK:
        return onBlock(data, m);
    case BOOT_JUMP_APP:
        return onJump(data, m);
    default:
        return QByteArray();
    }
}

QByteArray SerialBootLoader::onBlock(const uint8_t *data, int m)
{
    if (m < 2)
        return bootReply(StatusBadBlock);
    // The repeat test below needs m_nextBlock > 0: before the first block, (0 - 1) & 0xFFFF is
    // 65535, and a block with that number would be acknowledged without being stored.
    const int number = get16be(data);
    const QByteArray echo(reinterpret_cast<const char *>(data), 2);
    // A block sent again because its acknowledgement was lost is taken once.
    if (number == ((m_nextBlock - 1) & 0xFFFF) && m_nextBlock > 0)
        return bootReply(StatusOk, echo);
    // The comparison wraps at 16 bits, so the block after 65535 is expected as number 0.
    if (number != (m_nextBlock & 0xFFFF))
        return bootReply(StatusBadBlock, echo);
    m_image.append(reinterpret_cast<const char *>(data + 2), m - 2);
    ++m_nextBlock;
    return bootReply(StatusOk, echo);
}

QByteArray SerialBootLoader::onJump(const uint8_t *data, int m)
{
    // The data is a 2-byte guard, a 4-byte length and a 4-byte CRC. Its size is checked first
    // because the reads below use fixed offsets.
    if (m != BootFrame::kJumpDataLength || QByteArray(reinterpret_cast<const char *>(data), 2)
                                               != DeviceProfile::current().jumpGuard)
        return bootReply(StatusRefused);
    const uint32_t length = get32be(data + 2);
    const uint32_t crc = get32be(data + 6);
    if (length > uint32_t(m_image.size()))
        return bootReply(StatusBadBlock);
    if (crc32(bytesOf(m_image), int(length)) != crc)
        return bootReply(StatusBadCrc);
    m_flashed = m_image.left(int(length));
    // Further boot frames are ignored until enter() runs again. The image is kept even when the
    // jump is set to go unanswered.
    m_active = false;
    return m_answersJump ? bootReply(StatusOk) : QByteArray();
}

// Replies carry BOOT_HEAD whatever command they answer. The buffer has room for the status and at
// most two extra bytes, which fits an echoed block number.
QByteArray SerialBootLoader::bootReply(uint8_t status, const QByteArray &extra) const
{
    const QByteArray data = QByteArray(1, char(status)) + extra;
    uint8_t reply[BootFrame::kOverhead + 3];
    const int len = BootFrame::build(reply, BOOT_HEAD, uint8_t(data.size()), bytesOf(data), data.size());
    return QByteArray(reinterpret_cast<char *>(reply), len);
}
