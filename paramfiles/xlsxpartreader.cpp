/*
 * Opens a zip package from memory and inflates its parts one by one within fixed bounds. The
 * constructor decides once whether the package is accepted; hasPart() moves the zip to an entry,
 * and readPart() then works on that current entry. m_totalRead carries over from part to part, so
 * the total bound covers the reader's whole life.
 */
#include "paramfiles/xlsxpartreader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>

namespace QXlsx {

namespace {
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;
constexpr qint64 kChunk = 64 * 1024;

// A part name as the package stores it: no leading slash.
QString entryName(const QString &name)
{
    return name.startsWith(QLatin1Char('/')) ? name.mid(1) : name;
}
} // namespace

PartReader::PartReader(const QByteArray &package)
    : m_package(package), m_buffer(&m_package)
{
    if (m_package.size() > kMaxPackageBytes || !m_buffer.open(QIODevice::ReadOnly))
        return;
    m_zip = std::make_unique<QuaZip>(&m_buffer);
    // A negative count is QuaZip's sign of an error.
    m_open = m_zip->open(QuaZip::mdUnzip) && m_zip->getEntriesCount() >= 0
        && m_zip->getEntriesCount() <= kMaxEntries;
}

PartReader::~PartReader()
{
    if (m_zip && m_zip->isOpen())
        m_zip->close();
}

bool PartReader::hasPart(const QString &name) const
{
    // Although const, this changes the zip's current entry. Names match without regard to case.
    return m_open && m_zip->setCurrentFile(entryName(name), QuaZip::csInsensitive);
}

bool PartReader::readPart(const QString &name, QByteArray *bytes)
{
    if (!hasPart(name))
        return false;
    QuaZipFileInfo64 info;
    // Checked before anything is inflated, and it keeps the reserve() below small. With 40 MiB
    // already read, a part claiming 30 MiB is refused, as 70 exceeds 64.
    if (!m_zip->getCurrentFileInfo(&info) || (info.method != kStored && info.method != kDeflated)
        || info.uncompressedSize > quint64(kMaxPartBytes)
        || m_totalRead + qint64(info.uncompressedSize) > kMaxTotalBytes)
        return false;
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The header's size may lie: stop at the bounds, not at what it claims.
    const qint64 limit = std::min(kMaxPartBytes, kMaxTotalBytes - m_totalRead);
    QByteArray data;
    data.reserve(int(info.uncompressedSize));
    char chunk[kChunk];
    qint64 got = 0;
    while ((got = file.read(chunk, kChunk)) > 0) {
        if (data.size() + got > limit) {
            file.close();
            return false;
        }
        data.append(chunk, int(got));
    }
    // read() ends with 0 at the end of the data and a negative number on an error; a part shorter
    // or longer than its header says is refused too.
    const bool whole = got == 0 && quint64(data.size()) == info.uncompressedSize;
    file.close(); // checks the CRC once everything was read
    if (!whole || file.getZipError() != UNZ_OK)
        return false;
    // Only parts read whole are counted, and a part read twice counts twice.
    m_totalRead += data.size();
    *bytes = data;
    return true;
}

} // namespace QXlsx
