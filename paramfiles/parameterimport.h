#ifndef PARAMETERIMPORT_H
#define PARAMETERIMPORT_H

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

struct Parameter;

// Reads a parameter file (.cfig) or a parameter workbook (.xls) into the
// records. A value passes the checks a typed one does: one that is no number,
// or that its word cannot hold, is refused by name and its field keeps its
// value. Only the sets the file carries keys or codes of count as loaded; a
// file that carries none changes nothing.
class ParameterImport
{
public:
    enum class Result { Done, FileMissing, OpenFailed, BadContent };

    Result readParameterFile(const QString &path);
    Result readWorkbook(const QString &path);

    // After Done: the loadedArgMask bits of the sets the file carried, and
    // one text per refused value.
    uint8_t loadedSets() const { return m_loadedSets; }
    QStringList refusals() const { return m_refusals; }

private:
    // Stores the values found, by parameter; BadContent when there are none.
    Result store(const QHash<const Parameter *, QVariant> &found);
    bool storeValue(const Parameter &parameter, const QVariant &value);

    uint8_t m_loadedSets = 0;
    QStringList m_refusals;
};

#endif
