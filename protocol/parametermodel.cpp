/*
 * Keeps the registers of four parameter records as raw bytes, along with which bits are known,
 * where each word came from and what the user or a file gave. Reads, answered writes, imports and
 * typing enter through the setters; one that changes the state ends in commit(), which decodes the
 * bytes into the program's record and signals the change. Answers can arrive after a newer value
 * was typed, so given bits carry a request number and words a change count. By these a late answer
 * is merged around the newer value or kept beside it. Register numbers count bytes, two to a word.
 */
#include "protocol/parametermodel.h"

#include <algorithm>

#include "protocol/bms_records.h"
#include "protocol/record_decoder.h"

namespace {

// The span is the record's size in bytes, so a 64-byte record takes 64 register numbers, or 32
// words.
template <class Record>
constexpr RegisterBlock recordSpan(uint16_t start)
{
    return {start, uint16_t(start + sizeof(Record))};
}

template <class Record>
void decodeWords(void *record, const uint8_t *registers)
{
    decodeWordBlock(record, int(sizeof(Record) / 2), 0, registers, int(sizeof(Record)));
}

// The cast from void checks nothing: this decoder must be paired with a BmsPackArgData, as pack()
// does.
void decodePack(void *record, const uint8_t *registers)
{
    decodePackArg(*static_cast<BmsPackArgData *>(record), registers, int(sizeof(BmsPackArgData)));
}

void decodeModuleRecord(void *record, const uint8_t *registers)
{
    decodeModule(*static_cast<BmsModuleData *>(record), registers, int(sizeof(BmsModuleData)));
}

const uint8_t *data(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

// High byte first: 0x12, 0x34 gives 0x1234. Without the uint8_t casts a signed char of 0x80 or
// more would spread its sign into the high byte. The caller makes sure that at + 1 is inside the
// array.
uint16_t wordAt(const QByteArray &bytes, int at)
{
    return uint16_t((uint8_t(bytes.at(at)) << 8) | uint8_t(bytes.at(at + 1)));
}

} // namespace

std::atomic<quint64> ParameterModel::s_changes{0};

// Starts with zero bytes and no bit known, so a zero nobody supplied can be told from a real one.
// The record is not decoded until the first commit().
ParameterModel::ParameterModel(const RegisterBlock &registers, void *record, Decode decode)
    : m_registers(registers), m_record(record), m_decode(decode), m_bytes(registers.length(), '\0'),
      m_known(registers.length(), '\0'), m_origins(registers.length() / 2), m_changed(registers.length() / 2),
      m_keptAnswers(registers.length() / 2)
{
}

// Built on the first call and the same object from then on, so its state is shared by whoever
// asks. The other three accessors work alike, each with its own record and decoder.
ParameterModel &ParameterModel::protection()
{
    static ParameterModel model(recordSpan<BmsProArgData>(RegisterMap::protection.start), &bmsProInfo,
                                &decodeWords<BmsProArgData>);
    return model;
}

ParameterModel &ParameterModel::pack()
{
    static ParameterModel model(recordSpan<BmsPackArgData>(RegisterMap::pack.start), &packInfo, &decodePack);
    return model;
}

ParameterModel &ParameterModel::capacity()
{
    static ParameterModel model(recordSpan<BmsAdjData>(RegisterMap::capacity.start), &adjInfo,
                                &decodeWords<BmsAdjData>);
    return model;
}

ParameterModel &ParameterModel::module()
{
    static ParameterModel model(recordSpan<BmsModuleData>(RegisterMap::module.start), &moduleInfo,
                                &decodeModuleRecord);
    return model;
}

ParameterModel *ParameterModel::holding(int reg)
{
    for (ParameterModel *model : {&protection(), &pack(), &capacity(), &module()}) {
        if (model->holds(reg, 1))
            return model;
    }
    return nullptr;
}

// Takes a write only when the block holding its first register holds the whole run; otherwise it
// is dropped without notice.
void ParameterModel::written(int unit, int reg, const QByteArray &bytes, quint64 madeAt, quint64 sent)
{
    ParameterModel *model = holding(reg);
    if (model && model->holds(reg, bytes.size()))
        model->setWritten(reg, bytes, unit, madeAt, sent);
}

void ParameterModel::unitReset(int unit)
{
    for (ParameterModel *model : {&protection(), &pack(), &capacity(), &module()})
        model->markReset(unit);
}

void ParameterModel::clearAll()
{
    for (ParameterModel *model : {&protection(), &pack(), &capacity(), &module()})
        model->clear();
}

QByteArray ParameterModel::bytes(int reg, int count) const
{
    return m_bytes.mid(offset(reg), count);
}

uint16_t ParameterModel::word(int reg) const
{
    return wordAt(m_bytes, offset(reg));
}

// A mask, not a flag: setTypedBits() can make a few bits of a byte known and leave the rest
// unknown.
uint8_t ParameterModel::knownBits(int reg) const
{
    return uint8_t(m_known.at(offset(reg)));
}

bool ParameterModel::known(int reg, int count) const
{
    for (int i = 0; i < count; ++i) {
        if (knownBits(reg + i) != 0xFF)
            return false;
    }
    return true;
}

// Judged by whole words: asking for one byte also needs the other byte of its word to be known.
bool ParameterModel::supplied(int reg, int count) const
{
    return allOf(suppliedWords(), reg, count, true);
}

// One refused word among those touched is enough.
bool ParameterModel::refused(int reg, int count) const
{
    return !allOf(refusedWords(), reg, count, false);
}

bool ParameterModel::allOf(const QBitArray &words, int reg, int count, bool value) const
{
    for (int w = firstWord(reg); w < endWord(reg, count); ++w) {
        if (words.testBit(w) != value)
            return false;
    }
    return true;
}

// The refusal is tested as well as the bytes because setRefused() leaves the old bytes and their
// known bits in place.
QBitArray ParameterModel::suppliedWords() const
{
    const QBitArray refused = refusedWords();
    QBitArray bits(words());
    for (int w = 0; w < words(); ++w)
        bits.setBit(w, !refused.testBit(w) && known(m_registers.start + 2 * w, 2));
    return bits;
}

QBitArray ParameterModel::refusedWords() const
{
    QBitArray bits(words());
    for (auto it = m_refused.cbegin(); it != m_refused.cend(); ++it) {
        for (int w = firstWord(it.key()); w < endWord(it.key(), it->count); ++w)
            bits.setBit(w);
    }
    return bits;
}

// Found only by the register the refused run starts at; a register further into the run gives an
// empty string.
QString ParameterModel::refusedText(int reg) const
{
    const auto it = m_refused.constFind(reg);
    return it == m_refused.cend() ? QString() : it->text;
}

ParameterModel::Origin ParameterModel::origin(int reg) const
{
    return m_origins.at(firstWord(reg));
}

QList<int> ParameterModel::units(int reg, int count, bool written) const
{
    return unitsWhere(reg, count, [written](const Origin &origin) {
        return !origin.beforeReset && origin.toUnit == written;
    });
}

QList<int> ParameterModel::unitsReset(int reg, int count) const
{
    return unitsWhere(reg, count, [](const Origin &origin) { return origin.beforeReset; });
}

// Unit 0 stands for no unit, as in typed and imported origins, and is skipped. The result is
// sorted and without duplicates.
QList<int> ParameterModel::unitsWhere(int reg, int count, const std::function<bool(const Origin &)> &takes) const
{
    QList<int> units;
    for (int w = firstWord(reg); w < endWord(reg, count); ++w) {
        const Origin &origin = m_origins.at(w);
        if (origin.unit != 0 && takes(origin) && !units.contains(origin.unit))
            units << origin.unit;
    }
    std::sort(units.begin(), units.end());
    return units;
}

// Gives what the units last answered where the model shows something else. Words with no kept
// answer are filled from the model's own bytes; with no kept answer in the range, unit stays 0 and
// bytes stays empty. Where several are kept, unit and time are those of the newest.
ParameterModel::KeptAnswer ParameterModel::keptAnswer(int reg, int count) const
{
    KeptAnswer answer;
    const int first = firstWord(reg);
    QByteArray words = m_bytes.mid(2 * first, 2 * (endWord(reg, count) - first));
    for (int w = first; w < endWord(reg, count); ++w) {
        const Answer &kept = m_keptAnswers.at(w);
        if (kept.unit == 0)
            continue;
        words[2 * (w - first)] = char(kept.word >> 8);
        words[2 * (w - first) + 1] = char(kept.word);
        if (answer.unit == 0 || answer.at < kept.at) {
            answer.unit = kept.unit;
            answer.at = kept.at;
        }
    }
    // Cuts the whole words back to the bytes asked for: at offset 3, count 2, the words start at
    // offset 2, so the cut starts at 1.
    if (answer.unit != 0)
        answer.bytes = words.mid(offset(reg) - 2 * first, count);
    return answer;
}

// Merges a read of the whole block, asked for as request `asked`. Bits given after that request
// stay; the rest take the reply.
void ParameterModel::setRead(const QByteArray &reply, int unit, quint64 asked)
{
    // A short reply is dropped whole, so the loop never reads past its end.
    if (reply.size() < m_registers.length())
        return;
    const Origin read{Origin::Read, unit, QDateTime::currentDateTime(), QString()};
    for (int w = 0; w < words(); ++w) {
        const uint16_t kept = givenAfter(w, asked);
        if (kept != 0) {
            // The unit's full word is kept even when some of its bits are merged below, so
            // keptAnswer() can still show it.
            keepAnswer(w, unit, read.at, wordAt(reply, 2 * w));
            if (kept != 0xFFFF)
                readInto(w, reply, kept, read);
            continue;
        }
        // From here the model itself holds the unit's word, so nothing needs keeping beside it.
        m_keptAnswers[w] = Answer();
        const int reg = m_registers.start + 2 * w;
        dropRefusals(reg, 2);
        m_bytes.replace(2 * w, 2, reply.mid(2 * w, 2));
        m_known[2 * w] = m_known[2 * w + 1] = char(0xFF);
        m_origins[w] = read;
        stamp(w);
        m_changed[w].readAsked = asked;
        takeBits(w, 0xFFFF);
    }
    commit();
}

// No change of the word's value: the count of changes stays.
void ParameterModel::keepAnswer(int w, int unit, const QDateTime &at, uint16_t word)
{
    m_keptAnswers[w] = {unit, at, word};
}

// The word keeps its kind (typed, a file's) and takes the unit its other bits
// came from. It is no read of the unit as a whole: an answered write still
// leaves what the user gave.
void ParameterModel::readInto(int w, const QByteArray &reply, uint16_t kept, const Origin &read)
{
    const uint8_t masks[] = {uint8_t(kept >> 8), uint8_t(kept)};
    for (int i = 0; i < 2; ++i) {
        const int at = 2 * w + i;
        // Mask bits set keep the model's value, the others take the reply's. With kept 0x000F,
        // model 0x1234 and reply 0xABCD the word becomes 0xABC4. The known mask follows: kept bits
        // stay as known as they were, the others become known.
        m_bytes[at] = char((uint8_t(m_bytes.at(at)) & masks[i]) | (uint8_t(reply.at(at)) & ~masks[i]));
        m_known[at] = char((uint8_t(m_known.at(at)) & masks[i]) | uint8_t(~masks[i]));
    }
    Origin &origin = m_origins[w];
    if (origin.kind == Origin::Nothing)
        origin.kind = Origin::Read;
    origin.unit = read.unit;
    origin.at = read.at;
    origin.toUnit = false;
    origin.beforeReset = false;
    stamp(w);
    takeBits(w, uint16_t(~kept));
}

// `sentBefore` is the number of the last request sent when the value was given; answers to
// requests up to it must not overwrite the value.
void ParameterModel::setImported(int reg, const QByteArray &bytes, const QString &file, quint64 sentBefore)
{
    put(reg, bytes, {Origin::File, 0, QDateTime(), file});
    give(reg, bytes.size(), sentBefore);
    commit();
}

void ParameterModel::setTyped(int reg, const QByteArray &bytes, quint64 sentBefore)
{
    put(reg, bytes, {Origin::Typed, 0, QDateTime(), QString()});
    give(reg, bytes.size(), sentBefore);
    commit();
}

// Changes only the masked bits: mask 0x0300 with value 0x0100 sets the high byte's lowest two bits
// to 01 and leaves the low byte alone. `reg` must be the first byte of a word, since only one word
// is stamped and marked as given.
void ParameterModel::setTypedBits(int reg, uint16_t mask, uint16_t value, quint64 sentBefore)
{
    const int at = offset(reg);
    const uint8_t masks[] = {uint8_t(mask >> 8), uint8_t(mask)};
    const uint8_t values[] = {uint8_t(value >> 8), uint8_t(value)};
    for (int i = 0; i < 2; ++i) {
        m_bytes[at + i] = char((uint8_t(m_bytes.at(at + i)) & ~masks[i]) | (values[i] & masks[i]));
        m_known[at + i] = char(uint8_t(m_known.at(at + i)) | masks[i]);
    }
    m_origins[at / 2].kind = Origin::Typed;
    stamp(at / 2);
    giveBits(at / 2, mask, sentBefore);
    commit();
}

// A text that is no value stands on every word it touches, whole.
void ParameterModel::setRefused(int reg, int count, const QString &text, quint64 sentBefore)
{
    // Overlapping refusals go first, so the runs in m_refused never overlap. The bytes are left as
    // they were.
    dropRefusals(reg, count);
    m_refused.insert(reg, {count, text});
    for (int w = firstWord(reg); w < endWord(reg, count); ++w) {
        m_origins[w].kind = Origin::Typed;
        stamp(w);
        giveBits(w, 0xFFFF, sentBefore);
    }
    commit();
}

void ParameterModel::setUnsupplied(int reg, int count, quint64 sentBefore)
{
    dropRefusals(reg, count);
    for (int i = offset(reg); i < offset(reg) + count; ++i) {
        m_bytes[i] = 0;
        m_known[i] = 0;
    }
    // A word emptied whole came from nowhere; one emptied in part keeps
    // where its other byte came from.
    for (int w = firstWord(reg); w < endWord(reg, count); ++w) {
        if (wholly(w, reg, count))
            m_origins[w] = Origin();
        stamp(w);
    }
    // Emptying counts as giving: the answer to a read asked for earlier is kept aside and does not
    // refill these bits.
    give(reg, count, sentBefore);
    commit();
}

// Records what a unit accepted. `madeAt` is the change count the write was made at, `sent` its
// request number. Words are judged one by one, so part of a write may be taken and part kept
// aside.
void ParameterModel::setWritten(int reg, const QByteArray &bytes, int unit, quint64 madeAt, quint64 sent)
{
    const QBitArray refused = refusedWords();
    const Origin origin{Origin::Written, unit, QDateTime::currentDateTime(), QString(), true};
    for (int i = 0; i + 2 <= bytes.size(); i += 2) {
        const int w = (offset(reg) + i) / 2;
        // A typed value equal to the written one becomes Written; a typed value that differs stays
        // as the user's.
        const bool same = m_bytes.mid(2 * w, 2) == bytes.mid(i, 2);
        const Origin::Kind kind = m_origins.at(w).kind;
        if (newerThanWrite(w, madeAt, unit, sent) || refused.testBit(w) || (!same && kind == Origin::Typed)) {
            // What the user or a file gave keeps; the unit holds what it took.
            if (kind != Origin::Read && kind != Origin::Written)
                keepAnswer(w, unit, origin.at, wordAt(bytes, i));
            continue;
        }
        m_keptAnswers[w] = Answer();
        m_bytes.replace(2 * w, 2, bytes.mid(i, 2));
        m_known[2 * w] = m_known[2 * w + 1] = char(0xFF);
        m_origins[w] = origin;
        stamp(w);
        takeBits(w, 0xFFFF);
    }
    commit();
}

// The unit answered after every request sent before the write: a read of it
// asked for then holds what the unit held before the write landed.
bool ParameterModel::newerThanWrite(int w, quint64 madeAt, int unit, quint64 sent) const
{
    // A word unchanged since the write was made can take the written value.
    const Change &change = m_changed.at(w);
    if (change.count <= madeAt)
        return false;
    // A later change still gives way when it was a read of the same unit asked for before the
    // write. With the write sent as 5, a read asked as 4 is older and one asked as 6 is newer.
    const bool olderRead = change.readAsked && *change.readAsked < sent && m_origins.at(w).unit == unit;
    return !olderRead;
}

void ParameterModel::clear()
{
    m_bytes = QByteArray(m_registers.length(), '\0');
    m_known = QByteArray(m_registers.length(), '\0');
    m_origins = QVector<Origin>(words());
    m_changed = QVector<Change>(words());
    m_keptAnswers = QVector<Answer>(words());
    m_refused.clear();
    // Comes after m_changed is replaced, as stamps made earlier would be lost with the old array.
    stampAll();
    commit();
}

void ParameterModel::stampAll()
{
    for (int w = 0; w < words(); ++w)
        stamp(w);
}

// What the unit answered before the reset is no longer known to be what it holds.
void ParameterModel::markReset(int unit)
{
    bool marked = false;
    for (Origin &origin : m_origins) {
        // The bytes stay on show and only their origin is marked; units() then leaves them out and
        // unitsReset() lists them. Kept answers are dropped outright.
        if (origin.unit == unit && !origin.beforeReset) {
            origin.beforeReset = true;
            marked = true;
        }
    }
    for (Answer &answer : m_keptAnswers) {
        if (answer.unit == unit) {
            answer = Answer();
            marked = true;
        }
    }
    // A reset of a unit nothing came from, or one already marked, signals no change.
    if (marked)
        commit();
}

void ParameterModel::put(int reg, const QByteArray &bytes, const Origin &origin)
{
    dropRefusals(reg, bytes.size());
    m_bytes.replace(offset(reg), bytes.size(), bytes);
    m_known.replace(offset(reg), bytes.size(), QByteArray(bytes.size(), char(0xFF)));
    for (int w = firstWord(reg); w < endWord(reg, bytes.size()); ++w) {
        // A word covered in part takes only the new kind; its unit, time and file still describe
        // the other byte.
        if (wholly(w, reg, bytes.size()))
            m_origins[w] = origin;
        else
            m_origins[w].kind = origin.kind;
        stamp(w);
    }
}

// Stores the number plus one, so that 0 can mean not given. Given after request 7, a bit stores 8:
// givenAfter() keeps it from the answer to 7, and lets the answer to 8 replace it.
void ParameterModel::giveBits(int w, uint16_t mask, quint64 sentBefore)
{
    for (int bit = 0; bit < 16; ++bit) {
        if (mask & (1u << bit))
            m_changed[w].given[size_t(bit)] = sentBefore + 1;
    }
}

// A byte at an even offset is the word's high byte.
void ParameterModel::give(int reg, int count, quint64 sentBefore)
{
    // One byte at offset 5 marks the low half of word 2.
    for (int i = offset(reg); i < offset(reg) + count; ++i)
        giveBits(i / 2, i % 2 == 0 ? 0xFF00 : 0x00FF, sentBefore);
}

// Request number 0 was asked for before anything was given.
uint16_t ParameterModel::givenAfter(int w, quint64 asked) const
{
    // When `asked` is 0 the mask stays empty, so setRead() takes the reply whole.
    uint16_t bits = 0;
    for (int bit = 0; bit < 16; ++bit) {
        if (asked != 0 && asked < m_changed.at(w).given[size_t(bit)])
            bits |= uint16_t(1u << bit);
    }
    return bits;
}

// Clears the marks, so later replies may replace these bits.
void ParameterModel::takeBits(int w, uint16_t mask)
{
    for (int bit = 0; bit < 16; ++bit) {
        if (mask & (1u << bit))
            m_changed[w].given[size_t(bit)] = 0;
    }
}

void ParameterModel::dropRefusals(int reg, int count)
{
    for (auto it = m_refused.begin(); it != m_refused.end();) {
        // Both ranges exclude their end: a refusal at 100 of 4 bytes meets a run starting at 103,
        // not one at 104. A refusal met in part is removed whole.
        if (it.key() < reg + count && reg < it.key() + it->count)
            it = m_refused.erase(it);
        else
            ++it;
    }
}

void ParameterModel::commit()
{
    // Decoded before the signal, so a slot called directly finds the new values in the record.
    // Setters call this once, after their last word, so that no half-made change is seen.
    m_decode(m_record, data(m_bytes));
    emit changed();
}
