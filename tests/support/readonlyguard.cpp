/*
 * Takes write permission from a folder and, for root, lowers the capabilities that would bypass
 * it. Two flags record which of these steps succeeded, and release() undoes just those.
 */
#include "tests/support/readonlyguard.h"

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const quint32 overrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Raises or lowers the permission overrides in the effective set; the
// permitted set keeps them, so they can be raised again.
bool setOverrides(bool on)
{
    // Process id 0 means the calling thread; version 3 of the interface needs two data elements.
    // Both override bits lie below 32, hence in the first.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Only permitted bits are raised, since capset() refuses others.
    if (on)
        data[0].effective |= overrideBits & data[0].permitted;
    else
        data[0].effective &= ~overrideBits;
    return syscall(SYS_capset, &header, data) == 0;
}

const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;

} // namespace

ReadOnlyGuard::ReadOnlyGuard(const QString &folder)
    : m_folder(folder)
{
    m_active = QFile::setPermissions(folder, readOnly);
    m_dropped = geteuid() == 0 && setOverrides(false);
}

ReadOnlyGuard::~ReadOnlyGuard()
{
    release();
}

void ReadOnlyGuard::release()
{
    if (m_dropped)
        setOverrides(true);
    // The folder ends with this fixed mode, whatever it had before.
    if (m_active)
        QFile::setPermissions(m_folder, readOnly | QFile::WriteOwner);
    // Cleared so that the destructor does nothing after an explicit release().
    m_dropped = m_active = false;
}
