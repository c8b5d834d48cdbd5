#include "widgets/fieldbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPair>
#include <QScopedValueRollback>

#include "core/bytes.h"
#include "core/registertext.h"
#include "core/unitname.h"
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

// A field that keeps a value against a unit's answer is marked with a
// background of its own and says so in its tooltip. The style changes with
// the state only; the form's own style of the field stays beneath.
const char kKeptNote[] = "keptNote";
const char kFormStyle[] = "formStyle";

void mark(QWidget *field, const QString &note)
{
    const QString before = field->property(kKeptNote).toString();
    if (before == note)
        return;
    field->setProperty(kKeptNote, note);
    field->setToolTip(note);
    if (before.isEmpty() == note.isEmpty())
        return;
    if (!field->property(kFormStyle).isValid())
        field->setProperty(kFormStyle, field->styleSheet());
    const QString own = field->property(kFormStyle).toString();
    if (note.isEmpty()) {
        field->setStyleSheet(own);
        return;
    }
    // Declarations without a selector are the field's own, as Qt reads them.
    const bool bare = !own.contains(QLatin1Char('{')) && !own.trimmed().isEmpty();
    const QString rules = bare ? QStringLiteral("* { %1 }").arg(own) : own;
    field->setStyleSheet(rules + QStringLiteral("\n%1 { background-color: rgb(255, 226, 168); }")
                                     .arg(QLatin1String(field->metaObject()->className())));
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
        static_cast<QCheckBox *>(m_widget)->setChecked(boxKnown() && (m_model->word(m_reg) & m_mask) == m_on);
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
    mark(m_widget, keptNote());
}

// Where the field keeps what the user or a file gave against a unit's
// answer that differs, what it shows and what the unit holds; else nothing.
QString FieldBinding::keptNote() const
{
    const ParameterModel::KeptAnswer answer = m_model->keptAnswer(m_reg, m_bytes);
    if (answer.unit == 0 || !differs(answer.bytes))
        return QString();
    const ParameterModel::Origin origin = m_model->origin(m_reg);
    const QString unit = UnitName::of(answer.unit);
    const QString held = answerText(answer.bytes);
    const QString at = answer.at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (origin.kind == ParameterModel::Origin::File)
        return tr("导入自 %1 的值；%2 中的值为 %3（%4）").arg(origin.file, unit, held, at);
    return tr("输入的值；%1 中的值为 %2（%3）").arg(unit, held, at);
}

// Whether the field shows other than the unit's `bytes`: a box its own bits.
bool FieldBinding::differs(const QByteArray &bytes) const
{
    if (m_kind == Kind::Check)
        return !boxKnown() || ((m_model->word(m_reg) ^ get16be(bytesOf(bytes))) & m_mask) != 0;
    return !m_model->refusedText(m_reg).isNull() || !m_model->known(m_reg, m_bytes)
        || m_model->bytes(m_reg, m_bytes) != bytes;
}

// A check box: whether every bit it shows is known.
bool FieldBinding::boxKnown() const
{
    const auto knownBits = uint16_t((m_model->knownBits(m_reg) << 8) | m_model->knownBits(m_reg + 1));
    return (knownBits & m_mask) == m_mask;
}

// The unit's `bytes` as the field would show them: an item's text, a box ticked or not.
QString FieldBinding::answerText(const QByteArray &bytes) const
{
    const uint16_t word = m_bytes == 2 ? get16be(bytesOf(bytes)) : 0;
    if (m_kind == Kind::Check)
        return (word & m_mask) == m_on ? tr("勾选") : tr("不勾选");
    if (m_kind != Kind::Choice)
        return textOf(bytes);
    const auto *combo = static_cast<const QComboBox *>(m_widget);
    const int listed = combo->itemData(combo->count() - 1, kValueRole).isValid() ? combo->count() - 1 : combo->count();
    return word < listed ? combo->itemText(word) : QString::number(word);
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
    return textOf(m_model->bytes(m_reg, m_bytes));
}

// The text an edit shows for the field's `bytes`.
QString FieldBinding::textOf(const QByteArray &bytes) const
{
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
