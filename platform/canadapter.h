#ifndef CANADAPTER_H
#define CANADAPTER_H

#include <cstdint>

#include "platform/canbussettings.h"
#include "platform/canframe.h"

// The USB CAN adapter as the firmware upgrade drives it: one adapter (device
// index 0) with two channels, carried by a Qt SerialBus plugin whose plugin and
// per-channel interface names come from CanBusSettings. Every call is made from
// one thread (the worker), which also owns the bus devices; frames arrive while
// that thread processes its events.

// Adapter types the upgrade window offers: 0 Other, 1 PCI5121, 2 PCI9810,
// 3 USBCAN1, 4 USBCAN2, 5 USBCAN2A.
constexpr uint32_t kCanDeviceTypes = 6;

// Set-up of a channel before it is started.
struct CanInitConfig {
    uint32_t acceptCode = 0;           // acceptance code
    uint32_t acceptMask = 0xFFFFFFFF;  // acceptance mask; all bits set lets every frame in
    uint32_t reserved = 0;
    uint8_t filter = 1;
    uint8_t timing0 = 0;            // bus timing bytes, see CanBitRate
    uint8_t timing1 = 0;
    uint8_t mode = 0;               // 0 normal
};

// Nonzero when the adapter of that type is open (opening an open adapter again
// succeeds); 0 for an unknown type, a device index other than 0, another
// adapter already open, or a plugin this system does not have.
uint32_t VCI_OpenDevice(uint32_t devType, uint32_t devIndex, uint32_t reserved);
// Nonzero when the adapter was open; stops both channels.
uint32_t VCI_CloseDevice(uint32_t devType, uint32_t devIndex);
// 1 when the channel takes the set-up: normal mode, every frame let in, and a
// timing pair of the bit-rate table (which sets the bus bit rate); else 0.
// A running channel is stopped first.
uint32_t VCI_InitCAN(uint32_t devType, uint32_t devIndex, uint32_t channel, const CanInitConfig *config);
// Nonzero when the initialised channel is connected to its bus interface.
uint32_t VCI_StartCAN(uint32_t devType, uint32_t devIndex, uint32_t channel);
// 1 when the received frames of a running channel were dropped; else 0.
uint32_t VCI_ClearBuffer(uint32_t devType, uint32_t devIndex, uint32_t channel);
// Frames handed to the bus, in order, stopping at the first that cannot go
// (more than 8 data bytes, a standard identifier above 0x7FF, a bus refusal).
uint32_t VCI_Transmit(uint32_t devType, uint32_t devIndex, uint32_t channel, const CanFrame *frames, uint32_t count);
// Up to capacity received data or remote frames into frames (data bytes beyond
// the length zero); waits at most waitMs for the first when none is there.
// The count, or -1 when the channel is not running.
int VCI_Receive(uint32_t devType, uint32_t devIndex, uint32_t channel, CanFrame *frames, uint32_t capacity,
                int waitMs);

#endif
