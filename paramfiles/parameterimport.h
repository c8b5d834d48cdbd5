#ifndef PARAMETERIMPORT_H
#define PARAMETERIMPORT_H

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

struct Parameter;

// Reads a parameter file (.cfig) or a parameter workbook into the models. A
// value passes the checks a typed one does: one that is no number, or that its
// word cannot hold, a date, or a text that is no UTF-8 is refused by name and
// its field keeps its value. When a key or code comes more than once, the last
// one counts, in both formats. Only the sets the file carries keys or codes of
// count as loaded, and only the values it carried change, each now the
// file's; a file that carries none changes nothing. A key or code that names
// no parameter (in another case too) is named, and nothing takes its value.
class ParameterImport
{
    Q_DECLARE_TR_FUNCTIONS(ParameterImport)

public:
    enum class Result { Done, FileMissing, OpenFailed, BadContent };

    // Larger than any parameter file could be (the tool's own take under 8 KiB).
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    Result readParameterFile(const QString &path);
    Result readWorkbook(const QString &path);

    // After Done: the loadedArgMask bits of the sets the file carried, and
    // one text per refused value.
    uint8_t loadedSets() const { return m_loadedSets; }
    QStringList refusals() const { return m_refusals; }
    // After Done or BadContent: the keys of a parameter file, or the rows
    // and codes of a workbook, that name no parameter, in file order.
    QStringList unrecognised() const { return m_unrecognised; }
    bool fromWorkbook() const { return m_workbook; }
    // After OpenFailed: why, in the tool's words.
    QString openError() const { return m_openError; }

private:
    // Puts the values found, by parameter, into the models as carried by
    // `file`; BadContent when there are none.
    Result store(const QHash<const Parameter *, QVariant> &found, const QString &file);
    // The register bytes of a value in `*bytes`; else the text that refuses it.
    QString valueBytes(const Parameter &parameter, const QVariant &value, QByteArray *bytes);

    uint8_t m_loadedSets = 0;
    QStringList m_refusals;
    QStringList m_unrecognised;
    bool m_workbook = false;
    QString m_openError;
};

#endif
