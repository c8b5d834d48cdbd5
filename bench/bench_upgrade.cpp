// A 256 KiB serial firmware upgrade at 115200 baud against the simulator
// answering at the line rate: total time beside the wire time of all frames and
// beside the protocol's own floor (its fixed waits: the pause after each block
// and the handshake's settle time; the reply waits end with the reply).
// Then the HEX loader on a 1 MiB image beside objcopy reading the same file, and
// a 103 MB HEX file of blank lines: time, peak memory, memory kept afterwards.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/benchfigures.h"
#include "bench/benchsetup.h"
#include "core/checksum.h"
#include "core/firmwarefile.h"
#include "core/firmwareimage.h"
#include "core/global_function.h"
#include "core/intelhex.h"
#include "protocol/bootframe.h"
#include "protocol/ddframe.h"
#include "protocol/firmwareupgrade.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/processstats.h"
#include "tools/bmssim/bmssimulator.h"
#include "tools/bmssim/simdevice.h"

namespace {

// Fills the buffer from a linear congruential generator with a fixed seed, so each call with the
// same size gives the same bytes and runs stay comparable.
QByteArray randomImage(int size)
{
    QByteArray bytes(size, 0);
    quint32 x = 12345;
    for (char &b : bytes) {
        // Unsigned arithmetic wraps at 2^32, which is the generator's modulus. The low bits of
        // such a generator repeat after short periods, so the top byte is taken.
        x = x * 1103515245u + 12345u;
        b = char(x >> 24);
    }
    return bytes;
}

// Runs one upgrade on the calling thread and prints it beside the computed times. `blockUnits`
// counts 32-byte units: 4 gives 2048 blocks of 128 bytes, 32 gives 256 blocks of 1024.
void serialUpgrade(QTextStream &out, int blockUnits)
{
    constexpr int kBaud = 115200;
    constexpr int kImage = 256 * 1024;
    BmsSimulator sim;
    if (!sim.start())
        return;
    SimDevice::install(sim, 1);
    sim.setPacingBaud(kBaud);
    sim.setBootNegotiation(true, 6, blockUnits);
    const QByteArray image = randomImage(kImage);
    // task_upgradeFirm takes no arguments, so the image with its CRC, the address and the baud
    // code have to be in place before the call.
    FirmwareImage::handOver({image, crc32(reinterpret_cast<const uint8_t *>(image.constData()), image.size())});
    g_config.curAddr = 1;
    g_config.upgradeBaudCode = 6;

    Task_Bms engine;
    engine.serial()->setPortSettings(sim.portName(), QString::number(kBaud));
    bool passed = false;
    // Without a receiver object the lambda runs directly in the emitting thread, so no event loop
    // is needed. `passed` stays false unless the signal comes, and the line then prints FAILED.
    QObject::connect(&engine, &Task_Bms::sig_upgradePass, [&] { passed = true; });
    QElapsedTimer clock;
    clock.start();
    engine.task_upgradeFirm();
    const double total = clock.nsecsElapsed() / 1e6;

    const int blockSize = blockUnits * 32;
    // Rounds up, so a partly filled last block would count as a whole one.
    const int blocks = (kImage + blockSize - 1) / blockSize;
    const int blockFrame = blockSize + 2 + BootFrame::kOverhead;
    const int blockReply = 3 + BootFrame::kOverhead;
    // Payload plus overhead of the frames in both directions. Smaller blocks cost more: 256 *
    // (1026 + 3) = 263424 payload bytes with 1024-byte blocks, 2048 * (130 + 3) = 272384 with
    // 128-byte ones, and eight times the frame overhead.
    const int wireBytes = (DdFrame::kOverhead + 2) + (DdFrame::kOverhead + 7)  // negotiation
                          + 2 * (1 + BootFrame::kOverhead)                   // handshake
                          + blocks * (blockFrame + blockReply)               // blocks
                          + (10 + BootFrame::kOverhead) + (1 + BootFrame::kOverhead);  // jump
    const double wire = wireMs(wireBytes, kBaud);
    constexpr int kHandshakeSettleMs = 20;
    // One pause per block, so 128-byte blocks wait 2048 times and 1024-byte blocks 256 times. Both
    // sizes divide the image evenly.
    const double floor = kHandshakeSettleMs + (kImage / blockSize) * FirmwareUpgrade::kBlockPauseMs;
    out << QString("serial upgrade, 256 KiB at %1 baud, %2-byte blocks (%3): total %4 s, wire time %5 s, "
                   "fixed waits %6 s, wire + waits %7 s\n")
               .arg(kBaud)
               .arg(blockSize)
               .arg(passed ? "passed" : "FAILED")
               .arg(total / 1000, 0, 'f', 2)
               .arg(wire / 1000, 0, 'f', 2)
               .arg(floor / 1000, 0, 'f', 2)
               .arg((wire + floor) / 1000, 0, 'f', 2);
    out.flush();
}

// objcopy first turns a random binary into the HEX text, then both sides convert that text back;
// each figure is the mean of kRounds passes.
void hexLoad(QTextStream &out)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath("image.bin");
    const QString hex = dir.filePath("image.hex");
    QFile file(bin);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(randomImage(1024 * 1024));
    // Closing writes out what QFile still buffers; objcopy would otherwise read a truncated image.
    file.close();
    if (QProcess::execute("objcopy", {"-I", "binary", "-O", "ihex", "--change-addresses", "0x08000000", bin, hex})
        != 0) {
        out << "objcopy not available\n";
        return;
    }
    QFile text(hex);
    if (!text.open(QIODevice::ReadOnly))
        return;
    // Read before the clock starts: the loader's figure covers parsing from memory, while
    // objcopy's includes its process start and file access.
    const QByteArray content = text.readAll();
    constexpr int kRounds = 5;
    QElapsedTimer clock;
    clock.start();
    QByteArray image;
    QString error;
    for (int i = 0; i < kRounds; ++i)
        IntelHex::toImage(content, &image, &error);
    const double ours = clock.nsecsElapsed() / 1e6 / kRounds;
    clock.restart();
    for (int i = 0; i < kRounds; ++i)
        QProcess::execute("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill", "0xff", hex, dir.filePath("o.bin")});
    const double theirs = clock.nsecsElapsed() / 1e6 / kRounds;
    out << QString("HEX load of 1 MiB (%1 KiB of text): loader %2 ms, objcopy %3 ms (a process each)\n")
               .arg(content.size() / 1024)
               .arg(ours, 0, 'f', 1)
               .arg(theirs, 0, 'f', 1);
}

void blankLinesLoad(QTextStream &out)
{
    constexpr qint64 kSize = 103 * 1000 * 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath("blank.hex");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray lines = QByteArray("\r\n").repeated(1 << 20);
    // Whole 2 MiB chunks are written until kSize is reached: 50 chunks, 104857600 bytes, so the
    // report shows 104 MB and 100 MiB.
    for (qint64 written = 0; written < kSize; written += lines.size())
        file.write(lines);
    file.close();
    // Taken while `lines` is already allocated, so that buffer does not count as growth.
    const long before = residentKiB();
    // VmHWM is the highest resident size of the process so far, including what hexLoad reached, so
    // only a rise above it shows up as peak.
    const long peakBefore = statusField("VmHWM:");
    QElapsedTimer clock;
    clock.start();
    FirmwareImage image;
    QString error;
    const bool loaded = FirmwareFile::read(path, true, &image, &error);
    const double ms = clock.nsecsElapsed() / 1e6;
    const long peak = statusField("VmHWM:");
    out << QString("HEX file of %1 MB blank lines (%2): %3 s (bound 1 s), peak resident +%4 MiB "
                   "(bound: the file, %5 MiB), kept afterwards %6 MiB (bound 0)\n")
               .arg(file.size() / 1000000)
               .arg(loaded ? "loaded" : "refused")
               .arg(ms / 1000, 0, 'f', 2)
               .arg(qMax(0L, peak - qMax(peakBefore, before)) / 1024)
               .arg(file.size() / (1024 * 1024))
               .arg(qMax(0L, residentKiB() - before) / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    prepareEngine();
    QTextStream out(stdout);
    hexLoad(out);
    blankLinesLoad(out);
    // Shows the first figures before the upgrades, each of which needs over 18 s for the image
    // bits alone at 115200 baud.
    out.flush();
    for (int units : {4, 32})
        serialUpgrade(out, units);
    return 0;
}
