#ifndef RECORD_DECODER_H
#define RECORD_DECODER_H

#include <cstdint>

#include "protocol/bms_records.h"

// Turns the data of one verified reply into a device record. Every decoder takes
// only what the reply holds (a field the reply does not fully reach keeps its
// value) and never writes past its record.

// How much of its block a reply held: nothing of it, a part, or all of it.
enum class Decoded { Nothing, Part, Whole };

// Word-indexed blocks: `offset` is the reply start minus the block base.
Decoded decodeWordBlock(void *record, int recordWords, int offset, const uint8_t *data, int len);

Decoded decodeBasicInfo(BmsBasicInfo &info, const uint8_t *data, int len);
Decoded decodePackArg(BmsPackArgData &pack, const uint8_t *data, int len);
Decoded decodeModule(BmsModuleData &module, const uint8_t *data, int len);
Decoded decodeVersion(BmsVersionData &version, const uint8_t *data, int len);
Decoded decodeHistory(HistoryRecord &record, const uint8_t *data, int len);
Decoded decodeDvDp(DvDpData &reg, uint16_t startAddr, const uint8_t *data, int len);
Decoded decodeMaster(MasterInfo &master, const uint8_t *data, int len);
Decoded decodeSlave(SlaveInfo &slave, const uint8_t *data, int len);

#endif
