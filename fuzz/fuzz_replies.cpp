// What comes off the line, fed through the receive machine in each of its
// modes as the reply to a request of each order, and every frame it completes,
// as well as the raw bytes themselves, handed to every reply decoder the way
// the engine's dispatch hands them, through the copy the GUI thread lays over
// its record. Nothing may read or write out of bounds or overflow.
//
// Input: byte 0 picks the request, byte 1 its bus address, bytes 2-3 its start
// register; the rest is the line.
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/checksum.h"
#include "protocol/bms_records.h"
#include "protocol/receivemachine.h"
#include "protocol/record_decoder.h"
#include "protocol/recordpatch.h"
#include "protocol/register_map.h"

namespace {

struct Request {
    RxMode mode;
    uint8_t order;
};

const Request requests[] = {
    {RX_RQ, ORDER_READ},  {RX_RQ, ORDER_MASTER}, {RX_RQ, ORDER_SLAVE},
    {RX_RQ, ORDER_WRITE}, {RX_DD, ORDER_WRITE},  {RX_BOOT, ORDER_WRITE},
};
constexpr int kRequestKinds = int(sizeof(requests) / sizeof(requests[0]));

// A register request as the link builds it: reads carry no data, the write six bytes.
int buildRequest(uint8_t *tx, uint8_t address, uint8_t order, uint16_t start)
{
    const uint16_t len = order == ORDER_WRITE ? 6 : 0;
    tx[0] = address;
    tx[1] = order;
    put16be(tx + 2, start);
    put16be(tx + 4, uint16_t(start + (len ? 2 : 0xA0)));
    put16be(tx + 6, len);
    for (int i = 0; i < len; ++i)
        tx[8 + i] = uint8_t(0x11 * (i + 1));
    const uint16_t crc = dataCheck_Crc16_Modebus(tx, 8 + len);
    tx[8 + len] = uint8_t(crc);
    tx[9 + len] = uint8_t(crc >> 8);
    return 10 + len;
}

template <class Record, class Decode>
void decodeOver(Record &global, Decode decode)
{
    Decoded result = Decoded::Nothing;
    const RecordPatch<Record> patch([&](Record &record) { result = decode(record); });
    if (result != Decoded::Nothing)
        patch.applyTo(global);
}

// The engine passes a word block the offset of a reply start within its range;
// a start outside the range still exercises every offset the range allows.
int offsetIn(const RegisterBlock &block, uint16_t start)
{
    return block.contains(start) || start == block.end ? start - block.start : start % (block.length() + 1);
}

template <class Record>
void wordBlock(Record &global, const RegisterBlock &block, uint16_t start, const uint8_t *data, int len)
{
    decodeOver(global, [&](Record &r) {
        return decodeWordBlock(&r, int(sizeof(Record) / 2), offsetIn(block, start), data, len);
    });
}

void decodeEverything(uint16_t start, const uint8_t *data, int len)
{
    namespace Map = RegisterMap;
    decodeOver(bmsInfo, [&](BmsBasicInfo &r) { return decodeBasicInfo(r, data, len); });
    wordBlock(bmsProInfo, Map::protection, start, data, len);
    wordBlock(adjInfo, Map::capacity, start, data, len);
    wordBlock(timeInfo, Map::clock, start, data, len);
    wordBlock(debugInfo, Map::debug, start, data, len);
    decodeOver(packInfo, [&](BmsPackArgData &r) { return decodePackArg(r, data, len); });
    decodeOver(moduleInfo, [&](BmsModuleData &r) { return decodeModule(r, data, len); });
    decodeOver(verInfo, [&](BmsVersionData &r) { return decodeVersion(r, data, len); });
    decodeOver(hisInfo, [&](HistoryRecord &r) { return decodeHistory(r, data, len); });
    decodeOver(dvInfo, [&](DvDpData &r) { return decodeDvDp(r, start, data, len); });
    decodeOver(masInfo, [&](MasterInfo &r) { return decodeMaster(r, data, len); });
    decodeOver(slaInfo, [&](SlaveInfo &r) { return decodeSlave(r, data, len); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    if (size < 4)
        return 0;
    const Request &request = requests[input[0] % kRequestKinds];
    static uint8_t tx[ReceiveMachine::kBufferSize];
    const int requestLen = buildRequest(tx, input[1], request.order, get16be(input + 2));
    const uint8_t *line = input + 4;
    const int lineLen = int(size - 4);

    ReceiveMachine rx(tx);
    rx.expect(request.mode, requestLen);
    for (int i = 0; i < lineLen; ++i) {
        if (!rx.feed(line[i]))
            continue;
        const uint8_t *frame = rx.frame();
        if (request.mode == RX_RQ)
            decodeEverything(get16be(frame + 2), frame + 8, get16be(frame + 6));
        rx.expect(request.mode, requestLen);
    }
    // Decoders never trust a length: the raw line as data of any length.
    decodeEverything(get16be(input + 2), line, lineLen);
    return 0;
}
