#ifndef RECORD_DECODER_H
#define RECORD_DECODER_H

#include <cstdint>

#include "bms_records.h"

// Turns the data of one verified reply into a device record. Every decoder takes
// only what the reply holds (a field the reply does not fully reach keeps its
// value) and never writes past its record. The result tells whether the reply
// covered the record's whole block.

// Word-indexed blocks: `offset` is the reply start minus the block base.
bool decodeWordBlock(void *record, int recordWords, int offset, const uint8_t *data, int len);

bool decodeBasicInfo(BmsBasicInfo &info, const uint8_t *data, int len);
bool decodePackArg(BmsPackArgData &pack, const uint8_t *data, int len);
bool decodeModule(BmsModuleData &module, const uint8_t *data, int len);
bool decodeVersion(BmsVersionData &version, const uint8_t *data, int len);
bool decodeHistory(HistoryRecord &record, const uint8_t *data, int len);
bool decodeDvDp(DvDpData &reg, uint16_t startAddr, const uint8_t *data, int len);
bool decodeMaster(MasterInfo &master, const uint8_t *data, int len);
bool decodeSlave(SlaveInfo &slave, const uint8_t *data, int len);

#endif
