#include "tests/support/accesslist.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <sys/xattr.h>

namespace {

void addEntry(QByteArray *acl, quint16 tag, quint16 rights, quint32 id)
{
    char entry[8];
    qToLittleEndian<quint16>(tag, entry);
    qToLittleEndian<quint16>(rights, entry + 2);
    qToLittleEndian<quint32>(id, entry + 4);
    acl->append(entry, sizeof entry);
}

} // namespace

bool AccessList::letWrite(const QString &path, uid_t uid, bool masked)
{
    // Tags and rights as Linux numbers them; the entries in its order.
    const quint32 anyone = 0xFFFFFFFF;
    QByteArray acl(4, '\0');
    qToLittleEndian<quint32>(2, acl.data());
    addEntry(&acl, 0x01, 07, anyone);         // the owner
    addEntry(&acl, 0x02, 07, quint32(uid));   // the account named
    addEntry(&acl, 0x04, 05, anyone);         // the owning group
    addEntry(&acl, 0x10, masked ? 05 : 07, anyone);  // the mask
    addEntry(&acl, 0x20, 05, anyone);         // everyone else
    return ::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", acl.constData(),
                      size_t(acl.size()), 0) == 0;
}
