/*
 * Sends a firmware image to the BMS over serial or CAN and reports progress and a result. The
 * serial way asks the application to enter its boot loader, settles rate and block size, shakes
 * hands, sends numbered blocks and jumps; the forced way starts at the handshake, and the CAN way
 * runs the same order with blocks of fixed size. The serial settings travel through g_config, so
 * they must be filled in before setTransferRate and send_Upgrade_Data read them. Each way ends in
 * finish, called directly or by tooManyBlocks.
 */
#include "protocol/firmwareupgrade.h"

#include <QDebug>
#include <algorithm>

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "core/text_tables.h"
#include "protocol/bootframe.h"
#include "protocol/canbootframe.h"
#include "protocol/ddframe.h"
#include "protocol/register_map.h"
#include "protocol/serial_bms.h"
#include "protocol/serial_functions.h"

namespace {

constexpr uint8_t kEnterBootRegister = 2;
constexpr int kEnterBootFrames = 3;
constexpr int kEnterBootPauseMs = 300;
constexpr int kCanBootRateIndex = 7;  // 500 kbit/s
constexpr int kCanBlockAttempts = 3;
constexpr int kCanPieces = FirmwareUpgrade::kCanBlockSize / CanFrame::kMaxData;
constexpr int kFallbackRateIndexLimit = 18;
const char *const kFallbackRate = "38400";

bool stillRunning()
{
    return !requestAborted();
}

} // namespace

// The forced way leaves out enterBootCode because it never calls negotiate.
DeviceProfile::Values FirmwareUpgrade::profileValues(Way way)
{
    switch (way) {
    case Way::Serial:
        return {&DeviceProfile::enterBootCode, &DeviceProfile::bootHandshake, &DeviceProfile::jumpGuard};
    case Way::Forced:
        return {&DeviceProfile::bootHandshake, &DeviceProfile::jumpGuard};
    case Way::Can:
        return {&DeviceProfile::canEnterBootKey};
    }
    return {};
}

FirmwareUpgrade::FirmwareUpgrade(Serial_BMS *link, const FirmwareImage &image, const Reporter &reporter)
    : m_link(link), m_image(image), m_report(reporter)
{
}

// ---- serial -------------------------------------------------------------------

void FirmwareUpgrade::reopenSerial(const QString &baud)
{
    // A rate change is made by closing the port and opening the same one again at the new rate.
    m_link->closePort();
    openSerial(m_link->portNameText(), baud, m_link->port());
}

// True does not mean that the unit answered: silence also returns true, with the legacy values
// set, and only f_bootNegotiated tells the two apart. False means an answer with an unusable block
// size.
bool FirmwareUpgrade::negotiate()
{
    const uint8_t request[2] = {uint8_t(DeviceProfile::current().enterBootCode.at(0)),
                                uint8_t(g_config.upgradeBaudCode.load())};
    // curAddr is one higher than the address handed to the link: 1 is sent as 0.
    const uint8_t wireAddress = uint8_t(g_config.curAddr.load() - 1);
    if (!m_link->Write_nByte(kEnterBootRegister, 2, request, kBootNegotiatePlan.timeout, kBootNegotiatePlan.tries,
                             kBootNegotiatePlan.interval, wireAddress)) {
        // Legacy firmware does not answer; it enters its boot loader all the same.
        g_config.f_bootNegotiated = 0;
        g_config.upgradeBaudIdx = g_config.upgradeBaudCode.load();
        g_config.upgradeBlockSize = kLegacyBlockSize;
        return true;
    }
    const uint8_t *rx = m_link->rxBuffer();
    // An answer too short to hold rate and block size has no usable block size.
    const bool complete = rx[DdFrame::kCountIndex] >= 2;
    g_config.f_bootNegotiated = 1;
    g_config.upgradeBaudIdx = complete ? rx[DdFrame::kDataIndex] : g_config.upgradeBaudCode.load();
    // The second data byte counts 32-byte units, so 4 means 128 bytes. A short answer gives 0,
    // which the range test at the end rejects.
    const int blockSize = complete ? rx[DdFrame::kDataIndex + 1] * BootFrame::kNegotiatedUnit : 0;
    g_config.upgradeBlockSize = blockSize;
    qDebug() << "boot loader rate index" << g_config.upgradeBaudIdx << "block size" << blockSize;
    return blockSize > 0 && blockSize <= kMaxBlockSize;
}

void FirmwareUpgrade::setTransferRate()
{
    // The index may come straight from the device, so it is held against both the limit and the
    // list length before the lookup. Only the text is set here; the port is not reopened.
    const int index = g_config.upgradeBaudIdx;
    const bool listed = index >= 0 && index <= kFallbackRateIndexLimit && index < uBaudList.size();
    m_link->setUpgradeBaudText(listed ? uBaudList.at(index) : QString(kFallbackRate));
}

bool FirmwareUpgrade::handshake(bool forced)
{
    const RetryPlan plan = forced ? kBootForcedHeadPlan : kBootHeadPlan;
    return m_link->Send_Upgrade_Head(plan.timeout, plan.tries, plan.interval);
}

void FirmwareUpgrade::upgradeSerial()
{
    m_report.progress(0);
    reopenSerial(m_link->baudText());
    bool sizeGood = negotiate();
    setTransferRate();
    bool ok = sizeGood;
    // An abort skips this retry and leaves ok true; the later stillRunning tests and finish turn
    // that into a failure.
    if (ok && stillRunning() && !handshake(false)) {
        // The boot loader may listen only at the transfer rate: ask again there.
        reopenSerial(m_link->upgradeBaudText());
        // A second answer may carry another rate or block size, so the transfer rate is set afresh
        // and the port reopened once more before the handshake.
        sizeGood = negotiate();
        setTransferRate();
        reopenSerial(m_link->upgradeBaudText());
        ok = sizeGood && handshake(false);
    }
    if (!sizeGood) {
        finish(false, tr("Boot返回的块大小无效(%1)").arg(g_config.upgradeBlockSize));
        return;
    }
    // The block size is final only after the last negotiation, so the block count is tested here,
    // before the first block goes out.
    if (tooManyBlocks(g_config.upgradeBlockSize))
        return;
    if (ok && stillRunning())
        ok = send_Upgrade_Data();
    // A failed handshake or block keeps this code; only a jump that was tried replaces it.
    int errorCode = kErrorBeforeJump;
    if (ok && stillRunning()) {
        errorCode = jumpToApplication();
        ok = errorCode == 0;
    }
    // A code would hide the plain cause: the adapter is gone.
    if (m_link->portLost())
        finish(false, tr("升级失败：串口%1已断开，请检查适配器").arg(m_link->portNameText()));
    else
        finish(ok, tr("升级失败(errorCode:%1)").arg(errorCode));
}

void FirmwareUpgrade::forceUpgradeSerial()
{
    m_report.progress(0);
    // With no negotiation, the three values it would have set are filled in here as for legacy
    // firmware.
    g_config.f_bootNegotiated = 0;
    g_config.upgradeBaudIdx = g_config.upgradeBaudCode.load();
    g_config.upgradeBlockSize = kLegacyBlockSize;
    setTransferRate();
    if (tooManyBlocks(kLegacyBlockSize))
        return;
    reopenSerial(m_link->upgradeBaudText());
    bool ok = handshake(true);
    if (ok && stillRunning())
        ok = send_Upgrade_Data();
    if (ok && stillRunning())
        ok = jumpToApplication() == 0;
    // A forced upgrade waits for a unit being powered up and fails often: no text.
    finish(ok, QString());
}

bool FirmwareUpgrade::send_Upgrade_Data()
{
    const int blockSize = g_config.upgradeBlockSize;
    // A size of 0 would keep the loop below from advancing, and the upper bound limits what is
    // written to buffer.
    if (blockSize <= 0 || blockSize > kMaxBlockSize)
        return false;
    const bool negotiated = g_config.f_bootNegotiated != 0;
    const QByteArray &image = m_image.bytes;
    const qint64 size = image.size();
    uint8_t buffer[kBlockBufferSize];
    uint16_t number = 0;
    for (int at = 0; at < size; at += blockSize) {
        const QByteArray block = image.mid(at, blockSize);
        const bool full = block.size() == blockSize;
        put16be(buffer, number);
        // A short last block goes out at full size, its tail left at 0xFF: 300 bytes in blocks of
        // 128 end with 44 image bytes and 84 filler bytes.
        std::fill(buffer + 2, buffer + 2 + blockSize, uint8_t(0xFF));
        std::copy(block.constBegin(), block.constEnd(), buffer + 2);
        // Progress stops at 99 because finish reports the 100. A short last block is left out, as
        // its end lies past the image: with 300 bytes in blocks of 128 the steps are 42 and 84,
        // and a third would give 126.
        if (full)
            m_report.progress(int((at + blockSize) * qint64(99) / size));
        // This must stay the inverse of BootFrame::blockDataLength: a negotiated block of 256
        // bytes gives n = 8, which expands to 258 with the block number.
        const auto n = uint8_t(negotiated ? blockSize / BootFrame::kNegotiatedUnit : blockSize + 2);
        qDebug() << "len" << n << "block" << number;
        if (!m_link->Send_Upgrade_Block(BOOT_BLOCK, n, buffer, kBootBlockPlan.timeout, kBootBlockPlan.tries,
                                        kBootBlockPlan.interval))
            return false;
        ++number;
        if (full)
            delayMs(kBlockPauseMs);
    }
    return true;
}

// Returns 0 for a pass, otherwise the code shown to the user. Another non-negative status is
// handed on as it is, -2 becomes kErrorBeforeJump, and the remaining negative values are settled
// by asking the application.
int FirmwareUpgrade::jumpToApplication()
{
    const int status = m_link->Send_Upgrade_JumpApp_KT402(m_image.size(), m_image.crc, kBootJumpPlan.timeout,
                                                          kBootJumpPlan.tries, kBootJumpPlan.interval);
    qDebug() << "jump reply" << status;
    // The boot loader reports a started application with 0 or 0xFF.
    if (status == 0 || status == 0xFF)
        return 0;
    if (status >= 0)
        return status;
    if (status == -2)
        return kErrorBeforeJump;
    // No reply: a boot loader may jump without answering, but so does a dead
    // line. Only the application answering afterwards counts as a pass.
    return applicationAnswers() ? 0 : kErrorNoJumpReply;
}

bool FirmwareUpgrade::applicationAnswers()
{
    // The application is asked at the normal rate, not the transfer rate, and the port stays open
    // at that rate afterwards.
    reopenSerial(m_link->baudText());
    const bool answered = m_link->sendOrder_RQ(g_config.curAddr, ORDER_READ, RegisterMap::version.start,
                                               RegisterMap::version.end, 0, nullptr, kRequestPlan.tries,
                                               kRequestPlan.timeout, kRequestPlan.interval);
    qDebug() << "application after the jump" << (answered ? "answers" : "does not answer");
    return answered;
}

// ---- CAN ----------------------------------------------------------------------

bool FirmwareUpgrade::sendCan(uint32_t id, const uint8_t *data, bool wait)
{
    // The length is fixed at kMaxData, so data must point to that many bytes, the key from the
    // profile included.
    return m_link->sendCanData_KYZBootLoadDeal(id, CAN_ID_REPLY, data, CanFrame::kMaxData, wait ? 1 : 0,
                                               kCanBootPlan.timeout, kCanBootPlan.tries, kCanBootPlan.interval);
}

void FirmwareUpgrade::upgradeCan()
{
    m_report.progress(0);
    if (tooManyBlocks(kCanBlockSize))
        return;
    bool ok = m_link->openCanDevice();
    if (ok) {
        const QByteArray key = DeviceProfile::current().canEnterBootKey;
        for (int i = 0; i < kEnterBootFrames; ++i) {
            // The call stands before ok so that the remaining requests still go out after a failed
            // one, while a single failure is enough to end the upgrade.
            ok = sendCan(CAN_ID_ENTER_BOOT, bytesOf(key), false) && ok;
            delayMs(kEnterBootPauseMs);
        }
    }
    if (ok) {
        m_link->closeCanDevice();
        // The new rate index is set between closing and opening, so that the device comes up at
        // the boot loader's rate.
        g_config.canBaudIdx = kCanBootRateIndex;
        ok = m_link->openCanDevice();
    }
    const uint8_t zeros[CanFrame::kMaxData] = {};
    // A block end with number 0, sent before any block, serves as the start handshake.
    if (ok)
        ok = sendCan(CAN_ID_BLOCK_END, zeros, true);
    if (ok)
        ok = send_canUpgrade_Data();
    if (ok) {
        uint8_t jump[CanFrame::kMaxData];
        // The CRC comes before the length here, the reverse of the order in BootFrame::buildJump.
        put32be(jump, m_image.crc);
        put32be(jump + 4, m_image.size());
        ok = sendCan(CAN_ID_JUMP_APP, jump, true);
    }
    // Failures arrive here too, even a failed opening, so the device is closed before the result
    // is reported.
    m_link->closeCanDevice();
    finish(ok, tr("升级失败"));
}

bool FirmwareUpgrade::send_canUpgrade_Data()
{
    const QByteArray &image = m_image.bytes;
    const qint64 size = image.size();
    uint16_t number = 0;
    for (int at = 0; at < size; at += kCanBlockSize) {
        QByteArray block = image.mid(at, kCanBlockSize);
        const bool full = block.size() == kCanBlockSize;
        // Padding comes before the checksum and the split into pieces, since both read
        // kCanBlockSize bytes whatever the image has left.
        block = block.leftJustified(kCanBlockSize, char(0xFF));
        if (!sendCanBlock(number, block))
            return false;
        if (full)
            m_report.progress(int((at + kCanBlockSize) * qint64(99) / size));
        ++number;
    }
    return true;
}

bool FirmwareUpgrade::sendCanBlock(uint16_t number, const QByteArray &block)
{
    uint8_t head[CanFrame::kMaxData] = {};
    put16be(head, number);
    put16be(head + 2, Check_SUM(bytesOf(block), kCanBlockSize));
    uint8_t end[CanFrame::kMaxData] = {};
    put16be(end, number);
    // Only the block end waits for an answer, so a lost piece shows up there at the earliest. Each
    // retry therefore repeats the head, the pieces and the end under the same block number.
    for (int attempt = 0; attempt < kCanBlockAttempts; ++attempt) {
        bool sent = sendCan(CAN_ID_BLOCK_HEAD, head, false);
        // The identifier carries the position of a piece: the first goes out on 0x1BBB0001, the
        // second on 0x1BBB0002. A failed send stops the rest.
        for (int piece = 0; piece < kCanPieces && sent; ++piece)
            sent = sendCan(CAN_ID_BLOCK_DATA + uint32_t(piece), bytesOf(block) + piece * CanFrame::kMaxData, false);
        if (sent && sendCan(CAN_ID_BLOCK_END, end, true))
            return true;
        if (!stillRunning())
            return false;
    }
    return false;
}

// ---- result -------------------------------------------------------------------

// Block numbers count in 16 bits: an image needing more blocks would be
// numbered again from 0 and written over its own start. It ends the upgrade.
bool FirmwareUpgrade::tooManyBlocks(int blockSize)
{
    // Rounds up so that a short tail counts as a block: 300 bytes in blocks of 128 give 427 / 128
    // = 3. blockSize must not be 0. When this returns true, finish has already run and the caller
    // must simply return.
    const qint64 blocks = (qint64(m_image.size()) + blockSize - 1) / blockSize;
    if (blocks <= kMaxBlocks)
        return false;
    finish(false, tr("固件过大：块大小 %1 字节时需要 %2 块，最多 %3 块").arg(blockSize).arg(blocks).arg(kMaxBlocks));
    return true;
}

void FirmwareUpgrade::finish(bool ok, const QString &failText)
{
    // The abort flag is read again here, so an abort after the last step still counts as a
    // failure. An automatic upgrade suppresses only the text; progress and result are reported
    // regardless.
    const bool passed = ok && stillRunning();
    const bool quiet = g_config.f_autoUpgrade.load() == 1;
    m_report.progress(passed ? 100 : 0);
    m_report.result(passed);
    QString text;
    // An abort replaces the failure text only where there is one, so a forced upgrade stays silent
    // when it is aborted as well.
    if (passed)
        text = tr("升级成功");
    else if (!stillRunning() && !failText.isEmpty())
        text = tr("升级已中断");
    else
        text = failText;
    if (!quiet && !text.isEmpty())
        m_report.text(text);
}
