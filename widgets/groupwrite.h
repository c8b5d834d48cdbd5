#ifndef GROUPWRITE_H
#define GROUPWRITE_H

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

class FieldBinding;
class ParameterModel;
class QWidget;

// The Set of one group of a parameter page: it sends the group as the model
// holds it when the button is clicked, so what goes out is what the page
// shows. A typed text that is no value stops it, and before anything is sent
// the user is asked, in write-all's words, when a value of the group came
// from another unit than the one written to, from a unit before its reset or
// from nowhere, and told what becomes of the U+FFFD of an edited text; a
// write tag the device profile could not give is asked about too.
class GroupWrite
{
    Q_DECLARE_TR_FUNCTIONS(GroupWrite)

public:
    // A value of the group as the user knows it: where it lies, its caption,
    // and the widget that may hold a typed text that is no value (or null).
    struct Field {
        int reg;
        int bytes;
        QString caption;
        const FieldBinding *binding;
    };

    // The Set of the `count` bytes at `reg` to the selected unit: the group
    // as the model holds it now goes into `image` (indexed from the model's
    // base) once the user has said yes where asked and the bus is taken
    // over, then `request` asks for the write. Boxes are titled `title`.
    // False when nothing is sent.
    static bool send(QWidget *page, const QString &title, const ParameterModel &model, int reg, int count,
                     const QVector<Field> &fields, uint8_t *image, const std::function<void()> &request);

    // The words write-all and a Set share: values read from the units
    // `readFrom` or written to the units `writtenTo`, or taken from the units
    // `reset` before they were reset, go to `unit` (a line for each; empty
    // when they are all that unit's own); `count` values nobody supplied.
    static QString copyLine(const QList<int> &readFrom, const QList<int> &writtenTo, const QList<int> &reset,
                            int unit);
    static QString unsuppliedLine(int count);

private:
    // Whether to send the group to `unit`: false when a field refuses its
    // text or the user cancels.
    static bool confirm(QWidget *page, const QString &title, const ParameterModel &model, int reg, int count,
                        const QVector<Field> &fields, int unit);
};

#endif
