/*
 * Carries a handle-free adapter interface over Qt SerialBus devices, with all state in one record
 * at file scope. The order is open, initialise a channel, start it, then send or receive; a call
 * made too early finds no channel, bit rate or device and reports failure. Frames are converted
 * one by one in both directions. Waiting runs a local event loop, so other events of the calling
 * thread are handled meanwhile.
 */
#include "platform/canadapter.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <cstring>

#include "platform/canbitrate.h"

namespace {

// How long starting a channel waits for its bus interface to connect.
constexpr int kConnectWaitMs = 2000;

struct Channel {
    uint32_t bitRate = 0;             // set by initialising; 0: not initialised
    QCanBusDevice *device = nullptr;  // the running bus connection
};

struct Adapter {
    bool open = false;
    uint32_t devType = 0;
    CanBusSettings settings;  // read when the adapter is opened
    Channel channels[kCanChannels];
};

Adapter adapter;

bool isOpen(uint32_t devType, uint32_t devIndex)
{
    return adapter.open && adapter.devType == devType && devIndex == 0;
}

// The channel number is unsigned, so one upper bound is enough. The result points into the
// file-scope record and is null unless the adapter is open under this very type.
Channel *findChannel(uint32_t devType, uint32_t devIndex, uint32_t channel)
{
    if (!isOpen(devType, devIndex) || channel >= uint32_t(kCanChannels))
        return nullptr;
    return &adapter.channels[channel];
}

QCanBusDevice *runningDevice(uint32_t devType, uint32_t devIndex, uint32_t channel)
{
    Channel *c = findChannel(devType, devIndex, channel);
    return c ? c->device : nullptr;
}

// Does nothing on a stopped channel, so callers need not ask first. The bit rate stays set;
// closing the adapter clears it separately.
void stopChannel(Channel &channel)
{
    if (!channel.device)
        return;
    channel.device->disconnectDevice();
    delete channel.device;
    channel.device = nullptr;
}

// Processes the calling thread's events until done() holds, the signal has had
// its chance, or ms have passed.
template <typename Signal>
void waitFor(QCanBusDevice *device, Signal signal, int ms, bool (*done)(QCanBusDevice *))
{
    // Tested before waiting: a connection already made or frames already queued may bring no
    // further signal, and the loop would then sit out the whole time.
    if (done(device) || ms <= 0)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The signal alone is not enough, as a state change may only announce that connecting has
    // begun. With the loop as context object the connection ends when the loop is destroyed, so
    // the captured reference cannot outlive it.
    QObject::connect(device, signal, &loop, [&loop, device, done] {
        if (done(device))
            loop.quit();
    });
    // An error also ends the wait, and nothing is returned, so callers must look at the device
    // afterwards.
    QObject::connect(device, &QCanBusDevice::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
}

// A failed connection counts as settled too; VCI_StartCAN tells it from success by the state.
bool isSettled(QCanBusDevice *device)
{
    return device->state() != QCanBusDevice::ConnectingState;
}

bool hasFrames(QCanBusDevice *device)
{
    return device->framesAvailable() > 0;
}

bool toBusFrame(const CanFrame &frame, QCanBusFrame *out)
{
    if (frame.dataLen > CanFrame::kMaxData)
        return false;
    // A standard frame cannot carry more than 11 identifier bits; Qt would
    // silently make it extended.
    if (!frame.extendedFlag && frame.id > 0x7FF)
        return false;
    QCanBusFrame busFrame(frame.id, QByteArray(reinterpret_cast<const char *>(frame.data), frame.dataLen));
    // Set explicitly because Qt derives the format from the identifier: 0x123 with the extended
    // flag would otherwise go out as a standard frame.
    busFrame.setExtendedFrameFormat(frame.extendedFlag != 0);
    if (frame.remoteFlag)
        busFrame.setFrameType(QCanBusFrame::RemoteRequestFrame);
    *out = busFrame;
    // Qt marks a frame with an identifier above 29 bits as invalid.
    return busFrame.isValid();
}

bool fromBusFrame(const QCanBusFrame &busFrame, CanFrame *out)
{
    // Other kinds, such as error frames, have no counterpart in CanFrame.
    const QCanBusFrame::FrameType type = busFrame.frameType();
    if (type != QCanBusFrame::DataFrame && type != QCanBusFrame::RemoteRequestFrame)
        return false;
    const QByteArray payload = busFrame.payload();
    if (payload.size() > CanFrame::kMaxData)
        return false;
    // Filled locally and copied out at the end, so a refused bus frame leaves the caller's entry
    // untouched.
    CanFrame frame;
    frame.id = busFrame.frameId();
    frame.extendedFlag = busFrame.hasExtendedFrameFormat() ? 1 : 0;
    frame.remoteFlag = type == QCanBusFrame::RemoteRequestFrame ? 1 : 0;
    frame.dataLen = uint8_t(payload.size());
    std::memcpy(frame.data, payload.constData(), size_t(payload.size()));
    *out = frame;
    return true;
}

} // namespace

uint32_t VCI_OpenDevice(uint32_t devType, uint32_t devIndex, uint32_t)
{
    if (devType >= kCanDeviceTypes || devIndex != 0)
        return 0;
    // Opens are not counted: after two successful opens, one close shuts the adapter. The settings
    // are not read again here either.
    if (adapter.open)
        return adapter.devType == devType ? 1 : 0;
    const CanBusSettings settings = CanBusSettings::load();
    if (!QCanBus::instance()->plugins().contains(settings.plugin)) {
        qWarning() << "CAN adapter: no SerialBus plugin" << settings.plugin;
        return 0;
    }
    adapter.open = true;
    adapter.devType = devType;
    adapter.settings = settings;
    return 1;
}

uint32_t VCI_CloseDevice(uint32_t devType, uint32_t devIndex)
{
    if (!isOpen(devType, devIndex))
        return 0;
    // Clearing the bit rates forces each channel to be initialised again after the next open.
    for (Channel &channel : adapter.channels) {
        stopChannel(channel);
        channel.bitRate = 0;
    }
    adapter.open = false;
    return 1;
}

uint32_t VCI_InitCAN(uint32_t devType, uint32_t devIndex, uint32_t channel, const CanInitConfig *config)
{
    Channel *c = findChannel(devType, devIndex, channel);
    if (!c || !config)
        return 0;
    // The bus interfaces offer no hardware filter or silent mode here; a set-up
    // that asks for one is refused rather than ignored.
    if (config->mode != 0 || config->acceptMask != 0xFFFFFFFF) {
        qWarning() << "CAN adapter: only normal mode without acceptance filter is supported";
        return 0;
    }
    // For example 0x00 and 0x1C give 500000. Zero means the pair is not in the table, and in a
    // channel that it is not initialised.
    const uint32_t bitRate = CanBitRate::fromTiming(config->timing0, config->timing1);
    if (bitRate == 0) {
        qWarning() << "CAN adapter: unknown bus timing" << config->timing0 << config->timing1;
        return 0;
    }
    // Comes after the checks, so a refused set-up leaves a running channel as it was. An accepted
    // one leaves it stopped until VCI_StartCAN.
    stopChannel(*c);
    c->bitRate = bitRate;
    qDebug() << "CAN adapter: channel" << channel << "bit rate" << bitRate;
    return 1;
}

uint32_t VCI_StartCAN(uint32_t devType, uint32_t devIndex, uint32_t channel)
{
    Channel *c = findChannel(devType, devIndex, channel);
    if (!c || c->bitRate == 0)
        return 0;
    if (c->device)
        return 1;
    const QString &plugin = adapter.settings.plugin;
    const QString &interfaceName = adapter.settings.interfaces[channel];
    QString error;
    QCanBusDevice *device = QCanBus::instance()->createDevice(plugin, interfaceName, &error);
    if (!device) {
        qWarning() << "CAN adapter:" << plugin << interfaceName << error;
        return 0;
    }
    device->setConfigurationParameter(QCanBusDevice::BitRateKey, QVariant::fromValue(c->bitRate));
    // A plugin may refuse the interface name already when it creates the device.
    if (device->error() == QCanBusDevice::NoError && device->connectDevice())
        waitFor(device, &QCanBusDevice::stateChanged, kConnectWaitMs, isSettled);
    // connectDevice() returning true may only mean that connecting has begun, so the state
    // decides. Only a connected device is stored in the channel; one still connecting when the
    // time is up is deleted.
    if (device->state() != QCanBusDevice::ConnectedState) {
        qWarning() << "CAN adapter:" << plugin << interfaceName << "not connected:" << device->errorString();
        delete device;
        return 0;
    }
    c->device = device;
    return 1;
}

uint32_t VCI_ClearBuffer(uint32_t devType, uint32_t devIndex, uint32_t channel)
{
    QCanBusDevice *device = runningDevice(devType, devIndex, channel);
    if (!device)
        return 0;
    // Only the receive side is cleared; frames waiting to be sent stay queued.
    device->clear(QCanBusDevice::Input);
    return 1;
}

uint32_t VCI_Transmit(uint32_t devType, uint32_t devIndex, uint32_t channel, const CanFrame *frames, uint32_t count)
{
    QCanBusDevice *device = runningDevice(devType, devIndex, channel);
    if (!device || !frames)
        return 0;
    // Serves as index and result: if the third of five frames is refused, 2 is returned and the
    // caller can resume at frames[2]. A frame counts once the device accepts it, which may be
    // before it is on the bus.
    uint32_t sent = 0;
    for (; sent < count; ++sent) {
        QCanBusFrame busFrame;
        if (!toBusFrame(frames[sent], &busFrame) || !device->writeFrame(busFrame))
            break;
    }
    return sent;
}

int VCI_Receive(uint32_t devType, uint32_t devIndex, uint32_t channel, CanFrame *frames, uint32_t capacity,
                int waitMs)
{
    QCanBusDevice *device = runningDevice(devType, devIndex, channel);
    if (!device)
        return -1;
    if (!frames || capacity == 0)
        return 0;
    // With frames queued or waitMs at 0 this returns without running any events.
    waitFor(device, &QCanBusDevice::framesReceived, waitMs, hasFrames);
    uint32_t taken = 0;
    // A frame that cannot be converted is still removed from the queue but takes no slot, so the
    // result can be 0 although something arrived. Frames beyond capacity stay queued for the next
    // call.
    while (taken < capacity && device->framesAvailable() > 0) {
        if (fromBusFrame(device->readFrame(), &frames[taken]))
            ++taken;
    }
    return int(taken);
}
