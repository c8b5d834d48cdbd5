#ifndef PARAMETERTABLE_H
#define PARAMETERTABLE_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/fieldscale.h"
#include "core/globalconfig.h"

class ParameterModel;

// Which record and register block a parameter lives in.
enum class ParameterBlock { Protection, Pack, Capacity };

// One keyed parameter of the three parameter sets: a 16-bit word, or a
// 30-byte text of the pack block.
struct Parameter {
    QString key;         // parameter-file key, "a1_cellOV_alarmValue"
    QString code;        // workbook code, the key up to its first underscore
    ParameterBlock block;
    uint16_t address;    // register byte address
    bool isText;
    FieldScale scale;    // the workbook's value text, as the page shows it
    bool isChoice;       // an index: the workbook takes whole numbers only
    int workbookRow;     // row of the workbook export; 0: not exported there
    const char *caption; // as its page names it: source text of `captionContext`
    const char *captionContext;
};

// One line of the workbook export below its header rows: a parameter, or a
// blank line between two groups.
struct WorkbookLine {
    const Parameter *parameter; // null for a blank line
    const char *name;           // source text of the context "Window_Main"
    const char *unit;           // source text of the context "Window_Main"
};

// The 161 keyed parameters of the protection, pack and capacity sets in
// record order, built from the tables the parameter pages edit with, and the
// workbook's 117 lines. The parameter file, the workbook, the import and
// write-all all take their rows from here.
class ParameterTable
{
public:
    static constexpr int kParameters = 161;
    static constexpr int kWorkbookLines = 117;
    static constexpr int kFirstWorkbookRow = 3;
    static constexpr int kTextBytes = 30;

    static const QVector<Parameter> &parameters();
    static const QVector<WorkbookLine> &workbookLines();
    static const Parameter *byKey(const QString &key);
    static const Parameter *byCode(const QString &code);

    // The parameter set a parameter belongs to, and how many register bytes it holds.
    static LoadedSet setOf(const Parameter &parameter);
    static int bytesOf(const Parameter &parameter) { return parameter.isText ? kTextBytes : 2; }
    // Its caption in the language in use.
    static QString caption(const Parameter &parameter);

    // The model that holds a parameter's value and where it came from.
    static ParameterModel &modelOf(const Parameter &parameter);
    static uint16_t word(const Parameter &parameter);
    static QByteArray textBytes(const Parameter &parameter); // all 30 bytes
    // Whether someone supplied its value whole, and no typed text that is no value stands on it.
    static bool supplied(const Parameter &parameter);
    static bool refused(const Parameter &parameter);

private:
    static QHash<QString, const Parameter *> indexBy(QString Parameter::*name);
};

#endif
