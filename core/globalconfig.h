#ifndef GLOBALCONFIG_H
#define GLOBALCONFIG_H

#include <atomic>
#include <cstdint>

// Values of the bus busy word.
enum LinkState : uint16_t {
    LINK_IDLE = 0,   // no worker request runs
    LINK_BUSY = 1,   // a worker request holds the port
    LINK_ABORT = 2,  // the running request is asked to give up
    // Work a page's take-over does not cut: it is refused at once, told what holds the line.
    LINK_WRITEALL = 3,  // the write-all sequence
    LINK_UPGRADE = 4,   // a firmware upgrade
};

// Recording files each folder keeps unless the user chose another count.
constexpr int kDefaultRecordingFiles = 10;

// Bits of loadedArgMask: the parameter sets read whole or imported.
enum LoadedSet : uint8_t {
    kLoadedProtection = 0x01,
    kLoadedPack = 0x02,
    kLoadedCapacity = 0x04,
};

// Configuration and the small pieces of state the pages, the main window and the
// worker share. Fields touched by both threads are atomics, so neither thread can
// see a half-written value; the others belong to one thread.
struct GlobalConfig {
    int32_t lastPageIndex = 0;
    std::atomic<uint64_t> pollMask{0};
    std::atomic<uint8_t> curAddr{0};
    std::atomic<uint16_t> linkState{LINK_IDLE};
    // Take-overs of the bus that got it so far, and those waiting for it
    // now: the worker drops what the timer posted before either. One refused
    // or given up leaves no mark.
    std::atomic<uint32_t> takeovers{0};
    std::atomic<int32_t> takeoversWaiting{0};
    std::atomic<uint8_t> f_pollData{0};
    std::atomic<uint8_t> f_pollRQSlave{0};
    uint8_t f_contRead = 0;
    uint8_t f_comOpen = 0;
    uint8_t f_fwLoaded = 0;
    std::atomic<uint8_t> f_autoUpgrade{0};
    uint8_t f_language = 0;
    uint8_t f_upgradeWinOpen = 0;
    std::atomic<uint32_t> fwSize{0};
    std::atomic<uint32_t> fwCrc32{0};
    std::atomic<int32_t> canDevType{0};
    std::atomic<int32_t> canBaudIdx{0};
    std::atomic<int32_t> canChannel{0};
    int32_t f_bootNegotiated = 0;
    int32_t upgradeBaudIdx = 0;
    std::atomic<int32_t> upgradeBaudCode{0};
    int32_t upgradeBlockSize = 0;
    std::atomic<uint8_t> f_checkTime{0};
    int32_t f_saveReal = 0;
    int32_t saveRealMaxNum = 0;
    int32_t f_savePoll = 0;
    int32_t savePollMaxNum = 0;
    int32_t f_installDrive = 0;
    std::atomic<uint8_t> f_firstOpenPoll{0};
    int32_t f_openPoll = 0;
    std::atomic<uint32_t> writeAllMaskPerf{0};
    std::atomic<uint32_t> writeAllMaskPack{0};
    std::atomic<uint32_t> writeAllMaskCap{0};
    // Parameter sets read whole or imported (LoadedSet bits).
    std::atomic<uint8_t> loadedArgMask{0};

    // Sets every field to its start value (zero, then the non-zero defaults).
    void reset();
};

extern GlobalConfig g_config;

#endif
