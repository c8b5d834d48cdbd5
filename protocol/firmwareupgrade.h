#ifndef FIRMWAREUPGRADE_H
#define FIRMWAREUPGRADE_H

#include <QCoreApplication>
#include <QString>
#include <functional>

#include "core/deviceprofile.h"
#include "core/firmwareimage.h"

class Serial_BMS;

// The firmware upgrade sequences of the request engine: over the serial bus
// through the boot loader (normal mode with the enter-boot request and rate
// negotiation, forced mode for a unit already in its boot loader) and over a
// CAN adapter. Runs in the worker thread while the engine holds the bus; every
// run ends with a result, also when it was asked to give up.
class FirmwareUpgrade
{
    Q_DECLARE_TR_FUNCTIONS(FirmwareUpgrade)

public:
    // The boot loader's block buffer holds the 2-byte block number and the block.
    static constexpr int kBlockBufferSize = 1100;
    static constexpr int kMaxBlockSize = kBlockBufferSize - 2;
    static constexpr int kLegacyBlockSize = 128;
    static constexpr int kCanBlockSize = 128;
    // Blocks an image may take: their numbers count in 16 bits.
    static constexpr int kMaxBlocks = 65536;
    // Pause after each whole serial block.
    static constexpr int kBlockPauseMs = 5;
    // Error code of a serial upgrade that ended before the jump frame.
    static constexpr int kErrorBeforeJump = 253;
    // Error code of a jump that got no reply from a unit that then did not answer either.
    static constexpr int kErrorNoJumpReply = -1;

    // The three sequences, and the device-profile values each puts on the line.
    enum class Way { Serial, Forced, Can };
    static DeviceProfile::Values profileValues(Way way);

    struct Reporter {
        std::function<void(int)> progress;
        std::function<void(bool passed)> result;
        std::function<void(const QString &)> text;
    };

    FirmwareUpgrade(Serial_BMS *link, const FirmwareImage &image, const Reporter &reporter);

    // The serial sequences start on the port opened at the ordinary rate.
    void upgradeSerial();
    void forceUpgradeSerial();
    // Works on the CAN adapter only.
    void upgradeCan();

    // The image in blocks of upgradeBlockSize; false once a block is not taken.
    bool send_Upgrade_Data();
    // The image in 128-byte CAN blocks; false once a block fails three times.
    bool send_canUpgrade_Data();

private:
    // Asks the running firmware to enter its boot loader and sets the transfer
    // settings from its answer (legacy ones without). False when the answer
    // gives a block size the buffers cannot take.
    bool negotiate();
    void setTransferRate();
    void reopenSerial(const QString &baud);
    bool handshake(bool forced);
    // The jump and its judgement; the error code, 0 for a started application.
    int jumpToApplication();
    bool applicationAnswers();
    bool sendCanBlock(uint16_t number, const QByteArray &block);
    bool sendCan(uint32_t id, const uint8_t *data, bool wait);
    // True, after reporting the failure, when the image needs more blocks of
    // blockSize than their numbers can count.
    bool tooManyBlocks(int blockSize);
    // Reports the end: pass only when ok and nobody asked the upgrade to give up.
    void finish(bool ok, const QString &failText);

    Serial_BMS *m_link;
    FirmwareImage m_image;
    Reporter m_report;
};

#endif
