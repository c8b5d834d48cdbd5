#ifndef SERIALBOOTLOADER_H
#define SERIALBOOTLOADER_H

#include <QByteArray>
#include <cstdint>

// The boot protocol side of a simulated BMS on the serial bus: the register write
// that sends the running firmware into its boot loader (and negotiates rate and
// block size), and the boot loader's handshake, blocks and jump with its CRC-32
// check. Plain state: BmsSimulator calls it under its lock.
class SerialBootLoader
{
public:
    // Status of a boot-loader reply.
    enum Status : uint8_t {
        StatusOk = 0,
        StatusRefused = 1,     // a register write other than the enter-boot request; a wrong jump guard
        StatusBadBlock = 2,    // a block out of order; a jump length beyond the image
        StatusBadCrc = 3,      // the image does not have the CRC-32 of the jump frame
    };
    static constexpr int kEnterBootRegister = 2;

    // How the firmware answers the enter-boot request: with rateIndex (-1: the
    // rate asked for) and blockUnits (block size / 32), or not at all (legacy
    // firmware, which still enters its boot loader).
    void setNegotiation(bool answers, int rateIndex, int blockUnits);
    // Whether the boot loader answers the jump; without an answer it still
    // checks the image and starts the application.
    void setAnswersJump(bool answers) { m_answersJump = answers; }
    // The unit is caught in its boot loader at power-up, in legacy mode.
    void enter();
    bool active() const { return m_active; }
    bool negotiated() const { return m_negotiated; }
    QByteArray receivedImage() const { return m_image; }
    QByteArray flashedImage() const { return m_flashed; }

    // Length of the boot-protocol frame at the start of input: 0 while more bytes
    // are needed, -1 when it cannot be a frame (bad checksum or end byte).
    int frameLength(const QByteArray &input) const;
    // The reply to a register write addressed to a present unit (empty: none).
    QByteArray onRegisterWrite(const QByteArray &frame);
    // The reply to a boot-loader frame (empty: none).
    QByteArray onBootFrame(const QByteArray &frame);

private:
    QByteArray bootReply(uint8_t status, const QByteArray &extra = QByteArray()) const;
    QByteArray onBlock(const uint8_t *data, int m);
    QByteArray onJump(const uint8_t *data, int m);

    bool m_answersNegotiation = true;
    int m_rateIndex = -1;
    int m_blockUnits = 4;
    bool m_answersJump = true;
    bool m_active = false;
    bool m_negotiated = false;
    int m_nextBlock = 0;
    QByteArray m_image;
    QByteArray m_flashed;
};

#endif
