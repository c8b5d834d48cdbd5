#ifndef XLSXPARTREADER_H
#define XLSXPARTREADER_H

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <memory>

class QuaZip;

namespace QXlsx {

// Reads the parts of a zip package held in memory, treating the package as
// hostile: a bounded number of entries, every part and the sum of all parts
// bounded when inflated (whatever the headers claim), the CRC checked, only
// stored and deflated entries. Nothing touches the disk.
class PartReader
{
public:
    static constexpr qint64 kMaxPackageBytes = 16 * 1024 * 1024;
    static constexpr int kMaxEntries = 4096;
    static constexpr qint64 kMaxPartBytes = 32 * 1024 * 1024;
    static constexpr qint64 kMaxTotalBytes = 64 * 1024 * 1024;

    explicit PartReader(const QByteArray &package);
    ~PartReader();
    PartReader(const PartReader &) = delete;
    PartReader &operator=(const PartReader &) = delete;

    // False when the bytes are no zip the reader accepts.
    bool isOpen() const { return m_open; }
    bool hasPart(const QString &name) const;
    // The part's bytes; false when it is missing, too large, damaged or the
    // package's inflated total would pass its bound.
    bool readPart(const QString &name, QByteArray *bytes);

private:
    QByteArray m_package;
    QBuffer m_buffer;
    std::unique_ptr<QuaZip> m_zip;
    bool m_open = false;
    qint64 m_totalRead = 0;
};

} // namespace QXlsx

#endif
