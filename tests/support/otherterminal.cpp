/*
 * Opens a pseudo-terminal pair and keeps both descriptors, plus an inotify descriptor that records
 * openings of the terminal side. Bytes written to one side are read from the other, and all reads
 * go through one helper that drains what is ready. Draining consumes: output and openings already
 * returned do not appear in the next call.
 */
#include "tests/support/otherterminal.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The bytes `fd` holds now, without waiting for more.
QByteArray waiting(int fd)
{
    QByteArray bytes;
    char buffer[256];
    pollfd ready{fd, POLLIN, 0};
    // The zero timeout makes poll() only test for data, so read() is not entered on an empty
    // descriptor.
    while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, int(n));
    }
    return bytes;
}

} // namespace

OtherTerminal::OtherTerminal()
{
    m_window = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_window < 0 || grantpt(m_window) != 0 || unlockpt(m_window) != 0)
        return;
    m_path = QString::fromLocal8Bit(ptsname(m_window));
    // O_NOCTTY keeps this from becoming the test process's controlling terminal.
    m_terminal = ::open(ptsname(m_window), O_RDWR | O_NOCTTY);
    m_openings = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Added after the open above, so the object's own opening is not counted.
    inotify_add_watch(m_openings, ptsname(m_window), IN_OPEN);
}

OtherTerminal::~OtherTerminal()
{
    close();
}

void OtherTerminal::close()
{
    for (int *fd : {&m_openings, &m_terminal, &m_window}) {
        // The -1 lets the destructor run after an explicit close() without closing a reused
        // descriptor number.
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

termios OtherTerminal::settings() const
{
    termios now;
    std::memset(&now, 0, sizeof now);
    tcgetattr(m_terminal, &now);
    return now;
}

bool OtherTerminal::keeps(const termios &before) const
{
    const termios now = settings();
    // Compared field by field, as the structure may also hold padding or fields that don't matter
    // here.
    return now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag && now.c_cflag == before.c_cflag
        && now.c_lflag == before.c_lflag && cfgetispeed(&now) == cfgetispeed(&before)
        && cfgetospeed(&now) == cfgetospeed(&before) && std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) == 0;
}

QByteArray OtherTerminal::written() const
{
    return waiting(m_window);
}

int OtherTerminal::openedByOthers() const
{
    const QByteArray events = waiting(m_openings);
    int count = 0;
    for (int at = 0; at + int(sizeof(inotify_event)) <= events.size();) {
        inotify_event event;
        // Copied out because the byte buffer promises no alignment for the structure.
        std::memcpy(&event, events.constData() + at, sizeof event);
        count += (event.mask & IN_OPEN) != 0;
        // Each event is followed by len bytes of name: with len 0, three 16-byte events start at
        // 0, 16 and 32.
        at += int(sizeof event + event.len);
    }
    return count;
}

QByteArray OtherTerminal::typedAndRead(const QByteArray &line)
{
    if (::write(m_window, line.constData(), size_t(line.size())) != line.size())
        return QByteArray();
    pollfd ready{m_terminal, POLLIN, 0};
    // In line mode the terminal becomes readable only once a full line is in, so text without a
    // newline waits out the 5 seconds and gives an empty result.
    if (::poll(&ready, 1, 5000) <= 0)
        return QByteArray();
    return waiting(m_terminal);
}
