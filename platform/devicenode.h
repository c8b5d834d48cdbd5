#ifndef DEVICENODE_H
#define DEVICENODE_H

#include <QString>
#include <sys/types.h>

// The character device a serial port opened, held by its node in the file
// system without opening the device (nothing of it is touched), so that an
// opening the tool makes by itself later can tell whether a path still leads
// to that device. An adapter plugged in again comes back under its device
// number; a pseudo-terminal's number goes to the next program that asks for
// one, so there only the very terminal held, still there, is the same.
class DeviceNode
{
public:
    DeviceNode() = default;
    ~DeviceNode();
    DeviceNode(const DeviceNode &) = delete;
    DeviceNode &operator=(const DeviceNode &) = delete;
    DeviceNode(DeviceNode &&other) noexcept;
    DeviceNode &operator=(DeviceNode &&other) noexcept;

    // The device an open handle is (a port just opened).
    static DeviceNode ofHandle(int fd);
    // The device `path` leads to now, its links followed as opening it follows them.
    static DeviceNode at(const QString &path);

    // A character device was found.
    bool isDevice() const { return m_known; }
    bool isPseudoTerminal() const;
    // Whether `now` (what a path leads to now) is this device: the same
    // device number and, for a pseudo-terminal, the node held, not removed
    // since (its other side closed) and so not another program's terminal.
    bool reachedBy(const DeviceNode &now) const;

private:
    static DeviceNode fromStat(int fd, int heldFd);

    bool m_known = false;
    int m_held = -1;  // the node, opened as a path only (O_PATH)
    dev_t m_number = 0;
    dev_t m_fileSystem = 0;
    ino_t m_inode = 0;
};

#endif
