/*
 * Defines the one process-wide instance of each decoded record; clearDeviceRecords assigns an
 * empty value to them one by one, so a new record needs its own line there.
 */
#include "protocol/bms_records.h"

BmsBasicInfo bmsInfo;
BmsProArgData bmsProInfo;
BmsPackArgData packInfo;
BmsAdjData adjInfo;
BmsModuleData moduleInfo;
BmsTimeData timeInfo;
BmsVersionData verInfo;
BmsDebugData debugInfo;
DvDpData dvInfo;
DvDpData dpInfo;
HistoryRecord hisInfo;
MasterInfo masInfo;
SlaveInfo slaInfo;

void clearDeviceRecords()
{
    bmsInfo = {};
    bmsProInfo = {};
    packInfo = {};
    adjInfo = {};
    moduleInfo = {};
    timeInfo = {};
    verInfo = {};
    debugInfo = {};
    dvInfo = {};
    dpInfo = {};
    hisInfo = {};
    masInfo = {};
    slaInfo = {};
}
