/*
 * Writes the dump in a single forward pass: file header, then signal, registers, stack and maps,
 * with no seeking back. Since a section's length goes out ahead of its payload, each writer works
 * out the size first and must then deliver exactly that many bytes. The writers return false at
 * the first failed write, and that stops the sections after it.
 */
#include "platform/crashdump.h"

#include "platform/cpucontext.h"
#include "platform/crashfile.h"
#include "platform/d_crashstack.h"
#include "platform/processmaps.h"

#include <QtEndian>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const char kMagic[8] = {'K', 'Y', 'Z', 'C', 'R', 'A', 'S', 'H'};
// Must equal the number of section writers that CrashDump::write calls.
const uint32_t kSectionCount = 4;
const size_t kRegisterNameBytes = 8;

bool writeSectionHead(CrashFile &file, const char tag[4], size_t length)
{
    uint8_t head[8];
    for (int i = 0; i < 4; ++i)
        head[i] = uint8_t(tag[i]);
    qToBigEndian<quint32>(uint32_t(length), head + 4);
    return file.write(head, sizeof(head));
}

bool writeHeader(CrashFile &file)
{
    uint8_t header[16];
    for (size_t i = 0; i < sizeof(kMagic); ++i)
        header[i] = uint8_t(kMagic[i]);
    qToBigEndian<quint32>(CrashDump::kVersion, header + 8);
    qToBigEndian<quint32>(kSectionCount, header + 12);
    return file.write(header, sizeof(header));
}

bool writeSignal(CrashFile &file, const siginfo_t &info, int64_t time)
{
    uint8_t payload[32];
    qToBigEndian<quint32>(uint32_t(info.si_signo), payload);
    qToBigEndian<quint32>(uint32_t(info.si_code), payload + 4);
    qToBigEndian<quint32>(uint32_t(getpid()), payload + 8);
    qToBigEndian<quint32>(uint32_t(syscall(SYS_gettid)), payload + 12);
    // si_addr shares its storage with the sender's process and user id, so for a sent signal,
    // whose si_code is not positive, it would give a meaningless address.
    qToBigEndian<quint64>(info.si_code > 0 ? uint64_t(uintptr_t(info.si_addr)) : 0, payload + 16);
    qToBigEndian<quint64>(uint64_t(time), payload + 24);
    return writeSectionHead(file, "SIGN", sizeof(payload)) && file.write(payload, sizeof(payload));
}

bool writeRegisters(CrashFile &file, const CpuContext &cpu)
{
    const int count = CpuContext::registerCount();
    uint8_t countBytes[4];
    qToBigEndian<quint32>(uint32_t(count), countBytes);
    // With 18 registers the payload is 4 + 18 * 16 = 292 bytes.
    if (!writeSectionHead(file, "REGS", 4 + size_t(count) * (kRegisterNameBytes + 8))
        || !file.write(countBytes, sizeof(countBytes)))
        return false;
    for (int i = 0; i < count; ++i) {
        uint8_t entry[kRegisterNameBytes + 8] = {};
        const char *name = CpuContext::registerName(i);
        // A name of eight characters fills the field without a NUL; shorter ones keep the zeros
        // from the initializer.
        for (size_t c = 0; c < kRegisterNameBytes && name[c] != '\0'; ++c)
            entry[c] = uint8_t(name[c]);
        qToBigEndian<quint64>(cpu.registerValue(i), entry + kRegisterNameBytes);
        if (!file.write(entry, sizeof(entry)))
            return false;
    }
    return true;
}

// Bytes from the stack pointer to the end of its mapping, capped at 65536: with 0x1000 left the
// result is 4096. Zero leaves a section holding just the start address.
size_t stackLength(uintptr_t stackPointer)
{
    ProcessMaps::Mapping mapping;
    if (!ProcessMaps::find(stackPointer, mapping) || !mapping.readable)
        return 0;
    const uintptr_t available = mapping.end - stackPointer;
    return available < CrashDump::kStackBytes ? size_t(available) : size_t(CrashDump::kStackBytes);
}

bool writeStack(CrashFile &file, uintptr_t stackPointer)
{
    const size_t length = stackLength(stackPointer);
    uint8_t start[8];
    qToBigEndian<quint64>(stackPointer, start);
    return writeSectionHead(file, "STAK", sizeof(start) + length) && file.write(start, sizeof(start))
        && file.writeMemory(stackPointer, length);
}

bool writeMaps(CrashFile &file)
{
    return writeSectionHead(file, "MAPS", ProcessMaps::size()) && file.write(ProcessMaps::text(), ProcessMaps::size());
}

} // namespace

bool CrashDump::write(CrashFile &file, const CrashPointers &pointers, int64_t time)
{
    const CpuContext cpu(pointers.context);
    return writeHeader(file) && writeSignal(file, *pointers.info, time) && writeRegisters(file, cpu)
        && writeStack(file, cpu.stackPointer()) && writeMaps(file);
}
