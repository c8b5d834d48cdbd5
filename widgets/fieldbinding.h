#ifndef FIELDBINDING_H
#define FIELDBINDING_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/fieldscale.h"

class ParameterModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QObject;
class QWidget;

// One widget of a parameter page as a view of its bytes in a register model:
// it shows what the model holds (nothing while nobody supplied the value, a
// typed text that is no value as typed) and puts each change the user makes
// into the model at once, value and origin together, with the number of
// requests sent so far, so that a read asked for before leaves it. A widget
// is not refilled while its own change is being taken in, nor an edit the
// user types in whose text stands for the value held. Where it keeps what the
// user or a file gave against a unit's answer that differs (a read asked for
// before the typing), it is marked and its tooltip says what the unit holds.
class FieldBinding
{
    Q_DECLARE_TR_FUNCTIONS(FieldBinding)

public:
    // A number through its scale, 2 bytes or a 4-byte total.
    static FieldBinding number(QLineEdit *edit, ParameterModel &model, int reg, int bytes, const FieldScale &scale);
    // A UTF-8 text zero-padded to `bytes`.
    static FieldBinding text(QLineEdit *edit, ParameterModel &model, int reg, int bytes);
    // An item index in a word.
    static FieldBinding choice(QComboBox *combo, ParameterModel &model, int reg);
    // The bits `mask` of the word at `reg`: ticked when they hold `on`, 0 when not.
    static FieldBinding check(QCheckBox *box, ParameterModel &model, int reg, uint16_t mask, uint16_t on);
    // One byte as two hexadecimal digits or as a decimal number.
    static FieldBinding byte(QLineEdit *edit, ParameterModel &model, int reg, bool hex);

    ParameterModel &model() const { return *m_model; }
    int reg() const { return m_reg; }
    int bytes() const { return m_bytes; }

    void show() const;
    // Takes each change the user makes into the model, for as long as `context` lives.
    void follow(QObject *context) const;
    // Why the text typed into the field, named `name`, is no value; empty
    // when the field holds a value or nothing.
    QString refusal(const QString &name) const;
    // A text field: what a write does with the characters U+FFFD of the text
    // the user typed into it (replacement() below); empty for any other field.
    QString replacement(const QString &name) const;
    // What a write does with the characters U+FFFD of the text of `bytes`
    // bytes at `reg`, named `name`, when the user typed it: a text read with
    // bytes that are no UTF-8 shows them as U+FFFD, and once edited it goes
    // out as typed. Empty when the text was not typed or none of its U+FFFD
    // stands for such a byte (one read as that character goes back as read).
    static QString replacement(const ParameterModel &model, int reg, int bytes, const QString &name);

private:
    enum class Kind { Number, Text, Choice, Check, HexByte, DecimalByte };
    FieldBinding(Kind kind, QWidget *widget, ParameterModel &model, int reg, int bytes);

    void take() const;
    void takeNumber(const QString &typed) const;
    void takeText(const QString &typed) const;
    void takeByte(const QString &typed) const;
    QString valueText() const;
    QString textOf(const QByteArray &bytes) const;
    QString keptNote() const;
    bool differs(const QByteArray &bytes) const;
    bool boxKnown() const;
    QString answerText(const QByteArray &bytes) const;
    QByteArray takesTo(const QString &typed) const;
    QLineEdit *edit() const;
    QString textTooLong(const QString &name, const QString &typed) const;

    Kind m_kind;
    QWidget *m_widget;
    ParameterModel *m_model;
    int m_reg;
    int m_bytes;
    FieldScale m_scale;
    uint16_t m_mask = 0;
    uint16_t m_on = 0;
    // A text field: the bytes of the value it last showed that nobody typed
    // (read, written, imported), shared by every copy of the binding, so that
    // a text edited back to what was shown goes out as those bytes.
    std::shared_ptr<QByteArray> m_untyped;
};

#endif
