#include "widgets/fieldbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPair>
#include <QScopedValueRollback>

#include "core/bytes.h"
#include "core/registertext.h"
#include "protocol/parametermodel.h"
#include "protocol/task_bms.h"

namespace {

// The widget whose change the model is taking in: its own refresh would
// undo the user's text (a "3.60" typed shows back as "3.6").
const QWidget *taking = nullptr;

constexpr FieldScale kDecimalByte = FieldScale::integer(8);

// The text last typed anew into a field, by model and register, with how
// many of its U+FFFD stand for bytes read that were no UTF-8: write-all,
// which knows the models alone, says what the field's own Set says.
struct TypedText {
    QByteArray bytes;
    int unreadable;
};
QHash<QPair<const ParameterModel *, int>, TypedText> typedTexts;

QByteArray bigEndian(quint32 value, int bytes)
{
    uint8_t out[4];
    put32be(out, value);
    return QByteArray(reinterpret_cast<const char *>(out) + 4 - bytes, bytes);
}

bool parseHexByte(const QString &typed, uint8_t *byte)
{
    bool ok = false;
    const uint value = typed.trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFF)
        return false;
    *byte = uint8_t(value);
    return true;
}

// A value no item of the list stands for is shown as its number, in an item
// of its own after the list's, so that the user sees what a Set or write-all
// would send; the item holds the value in this role. It stays to be chosen
// back while the value is the user's choice or what was written since
// (`keepNumber`); a read or an import of a value the list holds takes it away.
constexpr int kValueRole = Qt::UserRole + 1;

void showChoice(QComboBox *combo, int value, bool keepNumber)
{
    const int last = combo->count() - 1;
    const QVariant shown = last >= 0 ? combo->itemData(last, kValueRole) : QVariant();
    if (shown.isValid() && shown.toInt() == value) {
        combo->setCurrentIndex(last);
        return;
    }
    const bool listed = value < (shown.isValid() ? last : combo->count());
    if (shown.isValid() && !(listed && keepNumber))
        combo->removeItem(last);
    if (listed) {
        combo->setCurrentIndex(value);  // -1: no choice
        return;
    }
    combo->addItem(QString::number(value));
    combo->setItemData(combo->count() - 1, value, kValueRole);
    combo->setCurrentIndex(combo->count() - 1);
}

// The value of the item chosen; -1 for none.
int chosenValue(const QComboBox *combo)
{
    const QVariant value = combo->currentData(kValueRole);
    return value.isValid() ? value.toInt() : combo->currentIndex();
}

void showText(QLineEdit *edit, const QString &text)
{
    // Setting the same text again would only lose the edit's undo steps.
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

FieldBinding::FieldBinding(Kind kind, QWidget *widget, ParameterModel &model, int reg, int bytes)
    : m_kind(kind), m_widget(widget), m_model(&model), m_reg(reg), m_bytes(bytes)
{
}

FieldBinding FieldBinding::number(QLineEdit *edit, ParameterModel &model, int reg, int bytes, const FieldScale &scale)
{
    FieldBinding binding(Kind::Number, edit, model, reg, bytes);
    binding.m_scale = scale;
    return binding;
}

FieldBinding FieldBinding::text(QLineEdit *edit, ParameterModel &model, int reg, int bytes)
{
    FieldBinding binding(Kind::Text, edit, model, reg, bytes);
    binding.m_untyped = std::make_shared<QByteArray>();
    return binding;
}

FieldBinding FieldBinding::choice(QComboBox *combo, ParameterModel &model, int reg)
{
    return FieldBinding(Kind::Choice, combo, model, reg, 2);
}

FieldBinding FieldBinding::check(QCheckBox *box, ParameterModel &model, int reg, uint16_t mask, uint16_t on)
{
    FieldBinding binding(Kind::Check, box, model, reg, 2);
    binding.m_mask = mask;
    binding.m_on = on;
    return binding;
}

FieldBinding FieldBinding::byte(QLineEdit *edit, ParameterModel &model, int reg, bool hex)
{
    return FieldBinding(hex ? Kind::HexByte : Kind::DecimalByte, edit, model, reg, 1);
}

QLineEdit *FieldBinding::edit() const
{
    return static_cast<QLineEdit *>(m_widget);
}

void FieldBinding::show() const
{
    if (m_widget == taking)
        return;
    const bool known = m_model->known(m_reg, m_bytes);
    if (m_kind == Kind::Choice) {
        const ParameterModel::Origin::Kind kind = m_model->origin(m_reg).kind;
        showChoice(static_cast<QComboBox *>(m_widget), known ? m_model->word(m_reg) : -1,
                   kind == ParameterModel::Origin::Typed || kind == ParameterModel::Origin::Written);
    } else if (m_kind == Kind::Check) {
        const auto knownBits = uint16_t((m_model->knownBits(m_reg) << 8) | m_model->knownBits(m_reg + 1));
        static_cast<QCheckBox *>(m_widget)->setChecked((knownBits & m_mask) == m_mask
                                                       && (m_model->word(m_reg) & m_mask) == m_on);
    } else {
        const QString refused = m_model->refusedText(m_reg);
        // While the user types in the field, a text for the value held stays
        // as typed ("3." on the way to "3.6"): a read landing meanwhile must
        // not rewrite it under the cursor.
        const bool typedShown = edit()->hasFocus() && refused.isNull() && known
                                && takesTo(edit()->text()) == m_model->bytes(m_reg, m_bytes);
        showText(edit(), !refused.isNull() ? refused : typedShown ? edit()->text() : known ? valueText() : QString());
        if (m_untyped && refused.isNull() && !known)
            m_untyped->clear();
        else if (m_untyped && refused.isNull() && m_model->origin(m_reg).kind != ParameterModel::Origin::Typed)
            *m_untyped = m_model->bytes(m_reg, m_bytes);
    }
}

// The bytes the user's `typed` puts into the model; null for a text that is no value.
QByteArray FieldBinding::takesTo(const QString &typed) const
{
    qint64 raw = 0;
    uint8_t byte = 0;
    switch (m_kind) {
    case Kind::Text:
        return typed.toUtf8().size() > m_bytes ? QByteArray() : RegisterText::toBytes(typed, m_bytes);
    case Kind::HexByte:
        return parseHexByte(typed, &byte) ? QByteArray(1, char(byte)) : QByteArray();
    case Kind::DecimalByte:
        return kDecimalByte.toRaw(typed, &raw) ? QByteArray(1, char(uint8_t(raw))) : QByteArray();
    default:
        return m_scale.toRaw(typed, &raw) ? bigEndian(quint32(raw), m_bytes) : QByteArray();
    }
}

// The text an edit shows for the value the model holds.
QString FieldBinding::valueText() const
{
    const QByteArray bytes = m_model->bytes(m_reg, m_bytes);
    switch (m_kind) {
    case Kind::Text:
        return RegisterText::fromBytes(bytesOf(bytes), m_bytes);
    case Kind::HexByte:
        return QString("%1").arg(uint8_t(bytes.at(0)), 2, 16, QChar('0'));
    case Kind::DecimalByte:
        return QString::number(uint8_t(bytes.at(0)));
    default:
        break;
    }
    const quint32 value = m_bytes == 4 ? get32be(bytesOf(bytes)) : get16be(bytesOf(bytes));
    return m_scale.toText(m_scale.valueOfWord(value));
}

void FieldBinding::follow(QObject *context) const
{
    const FieldBinding binding = *this;
    const auto take = [binding] { binding.take(); };
    switch (m_kind) {
    case Kind::Number:
    case Kind::Text:
    case Kind::HexByte:
    case Kind::DecimalByte:
        QObject::connect(edit(), &QLineEdit::textEdited, context, take);
        break;
    case Kind::Choice:
        QObject::connect(static_cast<QComboBox *>(m_widget), QOverload<int>::of(&QComboBox::activated), context, take);
        break;
    case Kind::Check:
        QObject::connect(static_cast<QCheckBox *>(m_widget), &QCheckBox::clicked, context, take);
        break;
    }
}

void FieldBinding::take() const
{
    const QScopedValueRollback<const QWidget *> holding(taking, m_widget);
    switch (m_kind) {
    case Kind::Number:
        takeNumber(edit()->text());
        break;
    case Kind::Text:
        takeText(edit()->text());
        break;
    case Kind::HexByte:
    case Kind::DecimalByte:
        takeByte(edit()->text());
        break;
    case Kind::Choice: {
        const int value = chosenValue(static_cast<QComboBox *>(m_widget));
        if (value >= 0)
            m_model->setTyped(m_reg, bigEndian(quint32(value), 2), Task_Bms::exchangesSent());
        break;
    }
    case Kind::Check:
        m_model->setTypedBits(m_reg, m_mask, static_cast<QCheckBox *>(m_widget)->isChecked() ? m_on : 0,
                              Task_Bms::exchangesSent());
        break;
    }
}

// An emptied field holds no value: nobody supplies it any more.
void FieldBinding::takeNumber(const QString &typed) const
{
    const quint64 sent = Task_Bms::exchangesSent();
    qint64 raw = 0;
    if (typed.trimmed().isEmpty())
        m_model->setUnsupplied(m_reg, m_bytes, sent);
    else if (m_scale.toRaw(typed, &raw))
        m_model->setTyped(m_reg, bigEndian(quint32(raw), m_bytes), sent);
    else
        m_model->setRefused(m_reg, m_bytes, typed, sent);
}

// A text longer than the field is no value of it: nothing is cut in silence.
// A text nobody edits keeps its bytes as they are (also bytes that are no
// UTF-8, which show as U+FFFD), and so does one edited back to what was
// shown; only a changed text is encoded anew, and its size is what goes out.
void FieldBinding::takeText(const QString &typed) const
{
    const quint64 sent = Task_Bms::exchangesSent();
    if (!m_untyped->isEmpty() && typed == RegisterText::fromBytes(bytesOf(*m_untyped), m_bytes)) {
        m_model->setTyped(m_reg, *m_untyped, sent);
    } else if (typed.toUtf8().size() > m_bytes) {
        m_model->setRefused(m_reg, m_bytes, typed, sent);
    } else {
        const QByteArray bytes = RegisterText::toBytes(typed, m_bytes);
        typedTexts.insert({m_model, m_reg}, {bytes, RegisterText::unreadableKept(*m_untyped, typed)});
        m_model->setTyped(m_reg, bytes, sent);
    }
}

void FieldBinding::takeByte(const QString &typed) const
{
    const quint64 sent = Task_Bms::exchangesSent();
    qint64 raw = 0;
    uint8_t byte = 0;
    if (typed.trimmed().isEmpty()) {
        m_model->setUnsupplied(m_reg, 1, sent);
    } else if (m_kind == Kind::HexByte ? parseHexByte(typed, &byte) : kDecimalByte.toRaw(typed, &raw)) {
        m_model->setTyped(m_reg, QByteArray(1, char(m_kind == Kind::HexByte ? byte : uint8_t(raw))), sent);
    } else {
        m_model->setRefused(m_reg, 1, typed, sent);
    }
}

// The size named as the user can count it: characters as shown, bytes as
// written; a U+FFFD shown for a byte that is no UTF-8 takes three.
QString FieldBinding::textTooLong(const QString &name, const QString &typed) const
{
    QString text = tr("“%1”的文字“%2”太长：%3 个字符共 %4 字节（UTF-8），最多 %5 字节")
                       .arg(name, typed)
                       .arg(typed.toUcs4().size())
                       .arg(typed.toUtf8().size())
                       .arg(m_bytes);
    const int replacements = RegisterText::unreadableKept(*m_untyped, typed);
    if (replacements > 0)
        text += QLatin1Char('\n') + tr("其中 %1 个 � 是读到的无法识别的字节，改动后的文字中每个 � 作为字符 U+FFFD 写入，占 3 字节")
                                       .arg(replacements);
    return text;
}

QString FieldBinding::replacement(const QString &name) const
{
    return m_kind == Kind::Text ? replacement(*m_model, m_reg, m_bytes, name) : QString();
}

QString FieldBinding::replacement(const ParameterModel &model, int reg, int bytes, const QString &name)
{
    if (model.origin(reg).kind != ParameterModel::Origin::Typed)
        return QString();
    const QByteArray text = model.bytes(reg, bytes);
    const auto typed = typedTexts.constFind({&model, reg});
    const int count = typed != typedTexts.cend() && typed->bytes == text ? typed->unreadable : 0;
    if (count == 0)
        return QString();
    return tr("“%1”中的 %2 个 � 将作为字符 U+FFFD 写入（每个 3 字节），\n"
              "读到的无法识别的原字节不会写回；这段文字写入后占 %3 字节（最多 %4 字节）")
        .arg(name)
        .arg(count)
        .arg(text.indexOf('\0') < 0 ? bytes : text.indexOf('\0'))
        .arg(bytes);
}

QString FieldBinding::refusal(const QString &name) const
{
    const QString typed = m_model->refusedText(m_reg);
    if (typed.isNull())
        return QString();
    switch (m_kind) {
    case Kind::Text:
        return textTooLong(name, typed);
    case Kind::HexByte:
        return FieldScale::refusalText(name, typed, QStringLiteral("00"), QStringLiteral("ff"));
    case Kind::DecimalByte:
        return kDecimalByte.refusal(name, typed);
    default:
        return m_scale.refusal(name, typed);
    }
}
