/*
 * Defines the one g_config object that the threads share and the start values that reset() puts in
 * it.
 */
#include "core/globalconfig.h"

GlobalConfig g_config;

void GlobalConfig::reset()
{
    lastPageIndex = 0;
    // All 64 bits set; until reset() runs, the member initializer leaves this mask 0.
    pollMask = ~uint64_t(0);
    curAddr = 1;
    linkState = LINK_IDLE;
    takeovers = 0;
    takeoversWaiting = 0;
    f_pollData = 0;
    f_pollRQSlave = 0;
    f_contRead = 0;
    f_comOpen = 0;
    f_fwLoaded = 0;
    f_autoUpgrade = 0;
    f_language = 0;
    f_upgradeWinOpen = 0;
    fwSize = 0;
    fwCrc32 = 0;
    canDevType = 0;
    canBaudIdx = 0;
    canChannel = 0;
    f_bootNegotiated = 0;
    upgradeBaudIdx = 0;
    upgradeBaudCode = 0;
    upgradeBlockSize = 0;
    f_checkTime = 0;
    f_saveReal = 1;
    saveRealMaxNum = kDefaultRecordingFiles;
    f_savePoll = 1;
    savePollMaxNum = kDefaultRecordingFiles;
    f_installDrive = 0;
    f_firstOpenPoll = 1;
    f_openPoll = 1;
    writeAllMaskPerf = ~uint32_t(0);
    writeAllMaskPack = ~uint32_t(0);
    writeAllMaskCap = ~uint32_t(0);
    // No parameter set counts as loaded until its LoadedSet bit is set again.
    loadedArgMask = 0;
}
