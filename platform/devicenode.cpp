#include "platform/devicenode.h"

#include <QFile>
#include <fcntl.h>
#include <linux/major.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

DeviceNode::~DeviceNode()
{
    if (m_held >= 0)
        ::close(m_held);
}

DeviceNode::DeviceNode(DeviceNode &&other) noexcept
    : m_known(other.m_known), m_held(std::exchange(other.m_held, -1)), m_number(other.m_number),
      m_fileSystem(other.m_fileSystem), m_inode(other.m_inode)
{
}

DeviceNode &DeviceNode::operator=(DeviceNode &&other) noexcept
{
    if (this != &other) {
        if (m_held >= 0)
            ::close(m_held);
        m_known = other.m_known;
        m_held = std::exchange(other.m_held, -1);
        m_number = other.m_number;
        m_fileSystem = other.m_fileSystem;
        m_inode = other.m_inode;
    }
    return *this;
}

DeviceNode DeviceNode::fromStat(int fd, int heldFd)
{
    DeviceNode node;
    node.m_held = heldFd;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return node;
    node.m_known = true;
    node.m_number = st.st_rdev;
    node.m_fileSystem = st.st_dev;
    node.m_inode = st.st_ino;
    return node;
}

// The node itself, whatever path the port was opened by: the process's own
// link to the open file leads to it.
DeviceNode DeviceNode::ofHandle(int fd)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return fromStat(fd, ::open(self.constData(), O_PATH | O_CLOEXEC));
}

// Opened as a path only: the device behind the node is not opened.
DeviceNode DeviceNode::at(const QString &path)
{
    const int held = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    return held < 0 ? DeviceNode() : fromStat(held, held);
}

// Both sides of the Unix 98 pseudo-terminals, and the legacy ones.
bool DeviceNode::isPseudoTerminal() const
{
    const unsigned int kind = major(m_number);
    return m_known
        && ((kind >= UNIX98_PTY_MASTER_MAJOR && kind < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT)
            || kind == PTY_MASTER_MAJOR || kind == PTY_SLAVE_MAJOR);
}

// A pseudo-terminal's node is removed when its other side closes, and a new
// one of the same number (in another instance of the pseudo-terminals' file
// system, even a live one) is another node.
bool DeviceNode::reachedBy(const DeviceNode &now) const
{
    if (!m_known || !now.m_known || now.m_number != m_number)
        return false;
    if (!isPseudoTerminal())
        return true;
    struct stat held;
    return m_held >= 0 && ::fstat(m_held, &held) == 0 && held.st_nlink > 0 && now.m_fileSystem == m_fileSystem
        && now.m_inode == m_inode;
}
