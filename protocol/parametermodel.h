#ifndef PARAMETERMODEL_H
#define PARAMETERMODEL_H

#include <QBitArray>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "protocol/register_map.h"

// The values of one register block the tool edits (protection 0x1800, pack
// 0x1C00, capacity 0x2000, module 0x2400) together with where each word came
// from: a read of a unit, a file, the user's typing, or nothing. It is the one
// place that holds them: every page that shows a register of the block is a
// view of it, and a read, an import, typing and an answered write change it,
// value and origin at once, and tell the views. The block's record (bmsProInfo,
// packInfo, adjInfo, moduleInfo) follows every change; a page's Set fills the
// register image from it, write-all takes its bytes. Belongs to the GUI
// thread, like the records.
//
// Knowledge is kept per bit: a word is supplied only when every bit of it is
// known (an option word of which one box was ticked, the rest never read, is
// not), and no typed text that is no value stands on it.
//
// What the user typed and what a file carried keep against a read of a unit
// asked for before: each bit of it keeps the number of requests the engine
// had sent when it was given (Task_Bms::exchangesSent()), and only the answer
// to a later request replaces it; the read fills the word's other bits. The
// answer it kept them against is kept too, for a page to say what the unit
// holds.
//
// Every change of a word is counted (one count over all four models): a write
// is made from the models at one count, and its answer replaces only words
// that have not changed since, so what a read, an import or typing brought
// while the write was on its way keeps. A read of the unit written to whose
// request went out before the write did is older than the write's answer,
// wherever it landed: the request engine numbers what it sends, and the
// answer replaces such a read.
class ParameterModel : public QObject
{
    Q_OBJECT

public:
    struct Origin {
        enum Kind : uint8_t { Nothing, Read, Written, File, Typed };
        Kind kind = Nothing;
        // The unit some bits of the word came from (read, or written and
        // answered), with the time; 0: none. A word typed in part keeps it.
        int unit = 0;
        QDateTime at;
        QString file;  // Kind File: the file's name
        // The unit's bits were written to it (and answered), not read from it.
        bool toUnit = false;
        // The unit acknowledged a factory reset or restore-default since:
        // its bits are what it held before, no longer its own.
        bool beforeReset = false;
    };

    static ParameterModel &protection();
    static ParameterModel &pack();
    static ParameterModel &capacity();
    static ParameterModel &module();
    // The model that holds register `reg`, or null.
    static ParameterModel *holding(int reg);
    // The count of changes so far; safe to read from any thread.
    static quint64 changes() { return s_changes.load(); }
    // A write of `bytes` to `reg`, made from the models at the count
    // `madeAt` and sent as the engine's request number `sent`, was answered
    // by `unit`: the model holding the register, if any, takes note.
    static void written(int unit, int reg, const QByteArray &bytes, quint64 madeAt, quint64 sent);
    // `unit` acknowledged a factory reset or restore-default: every word some
    // bits of which came from it (read, or written and answered) is marked as
    // taken before the reset.
    static void unitReset(int unit);
    // Every model back to nothing known, as at start.
    static void clearAll();

    // The registers held: from the block base, as many bytes as the record has.
    const RegisterBlock &registers() const { return m_registers; }
    bool holds(int reg, int bytes) const { return m_registers.contains(reg, bytes); }

    // Register bytes, most significant byte of a word first.
    QByteArray bytes() const { return m_bytes; }
    QByteArray bytes(int reg, int count) const;
    uint16_t word(int reg) const;
    // The bits of the byte at `reg` someone supplied.
    uint8_t knownBits(int reg) const;
    // Whether every bit of the bytes is known (shown as a value).
    bool known(int reg, int count) const;
    // Whether every word the bytes touch is supplied: known whole, no refused text on it.
    bool supplied(int reg, int count) const;
    // One bit per word of the block.
    QBitArray suppliedWords() const;
    // Whether a typed text that is no value stands on any word the bytes touch.
    bool refused(int reg, int count) const;
    QBitArray refusedWords() const;
    // The text typed at `reg` that is no value of its field; null when none.
    QString refusedText(int reg) const;
    Origin origin(int reg) const;
    // The units, ascending, some bits of the words the bytes touch were read
    // from (`written` false) or were written to and answered (true), and
    // which have not been reset since.
    QList<int> units(int reg, int count, bool written) const;
    // The units, ascending, some bits of the words the bytes touch were taken
    // from (read or written) before they were reset.
    QList<int> unitsReset(int reg, int count) const;
    // What a unit holds where the model kept a value typed or imported
    // against the unit's answer (a read asked for before the user gave it, a
    // write made before): the unit, when it answered, and the bytes it
    // answered with, the model's own for a word it took. Unit 0 when no word
    // the bytes touch kept its value against an answer since a read or an
    // answered write last gave it.
    struct KeptAnswer {
        int unit = 0;
        QDateTime at;
        QByteArray bytes;
    };
    KeptAnswer keptAnswer(int reg, int count) const;

    // A whole read of the block from `unit`: the reply's bytes from the block
    // base; a reply too short to hold the block changes nothing. `asked`: the
    // engine's number of the request it answers (0: asked before anything
    // was typed, imported or written). What was typed or imported after the
    // request went out keeps (an emptied field stays empty, a text that is no
    // value stays as typed): the answer is older.
    void setRead(const QByteArray &reply, int unit, quint64 asked = 0);
    // Below, `sentBefore` is the number of requests the engine had numbered
    // (Task_Bms::exchangesSent()) when the file was imported or the user typed.
    // A file carried the bytes at `reg`.
    void setImported(int reg, const QByteArray &bytes, const QString &file, quint64 sentBefore = 0);
    // The user typed the bytes at `reg` whole.
    void setTyped(int reg, const QByteArray &bytes, quint64 sentBefore = 0);
    // The user set the bits `mask` of the word at `reg` to `value`.
    void setTypedBits(int reg, uint16_t mask, uint16_t value, quint64 sentBefore = 0);
    // The user typed `text`, which is no value of the field of `count` bytes at `reg`.
    void setRefused(int reg, int count, const QString &text, quint64 sentBefore = 0);
    // The user emptied the field at `reg`: nobody supplies it now.
    void setUnsupplied(int reg, int count, quint64 sentBefore = 0);
    // `unit` answered a write of `bytes` to `reg`, made from the models at
    // the count `madeAt` and sent as request number `sent`: each word is the
    // unit's now, with the bytes written, whichever page sent it. A word
    // changed after `madeAt` (read, imported or typed while the write was on
    // its way) keeps what came later, but for a read of `unit` asked for
    // before `sent`, which the unit's answer outdates; typing that differs
    // from the bytes (a page's Set of another word would not send it) and a
    // typed text that is no value keep too.
    void setWritten(int reg, const QByteArray &bytes, int unit, quint64 madeAt, quint64 sent);
    void clear();

signals:
    void changed();

private:
    using Decode = void (*)(void *record, const uint8_t *registers);
    ParameterModel(const RegisterBlock &registers, void *record, Decode decode);

    int offset(int reg) const { return reg - m_registers.start; }
    int words() const { return m_bytes.size() / 2; }
    // The words the `count` bytes at `reg` touch: from firstWord to endWord.
    int firstWord(int reg) const { return offset(reg) / 2; }
    int endWord(int reg, int count) const { return (offset(reg) + count + 1) / 2; }
    // Whether the bytes reach word `w` whole.
    bool wholly(int w, int reg, int count) const { return 2 * w >= offset(reg) && 2 * w + 2 <= offset(reg) + count; }
    bool allOf(const QBitArray &words, int reg, int count, bool value) const;
    // Puts the bytes at `reg`, every bit of them known. A word they reach
    // whole takes `origin`; a word they reach in part takes its kind and keeps
    // where its other bits came from.
    void put(int reg, const QByteArray &bytes, const Origin &origin);
    void dropRefusals(int reg, int count);
    // The user or a file gave the bits `mask` of word `w` once `sentBefore`
    // requests had been numbered; give() the bits of the bytes at `reg`.
    void giveBits(int w, uint16_t mask, quint64 sentBefore);
    void give(int reg, int count, quint64 sentBefore);
    // The bits of word `w` given after request number `asked` went out: its answer keeps off them.
    uint16_t givenAfter(int w, quint64 asked) const;
    // Bits of word `w` a read took: what the user or a file gave them no longer counts.
    void takeBits(int w, uint16_t mask);
    // The read `reply` of `unit` fills the bits of word `w` but `kept`.
    void readInto(int w, const QByteArray &reply, uint16_t kept, const Origin &read);
    // Word `w` kept what was given against `unit`'s answer `word`.
    void keepAnswer(int w, int unit, const QDateTime &at, uint16_t word);
    // The units, ascending, of the words the bytes touch whose origin `takes`.
    QList<int> unitsWhere(int reg, int count, const std::function<bool(const Origin &)> &takes) const;
    // Word `w` changes now.
    void stamp(int w)
    {
        m_changed[w].count = ++s_changes;
        m_changed[w].readAsked.reset();
    }
    // Whether word `w` keeps what came after `madeAt` over an answer of `unit`
    // to request number `sent`.
    bool newerThanWrite(int w, quint64 madeAt, int unit, quint64 sent) const;
    void stampAll();
    void markReset(int unit);
    // The record follows, the views are told.
    void commit();

    RegisterBlock m_registers;
    void *m_record;
    Decode m_decode;
    QByteArray m_bytes;
    QByteArray m_known;  // per byte, the bits supplied
    QVector<Origin> m_origins;  // per word
    // Per word, its last change: the count, and for a read the number of the
    // request it answered. Per bit (bit 0 the word's lowest), one more than
    // the number of requests sent before the user or a file gave it; 0 where
    // a read or an answered write gave it since, or nobody did.
    struct Change {
        quint64 count = 0;
        std::optional<quint64> readAsked;
        std::array<quint64, 16> given{};
    };
    QVector<Change> m_changed;
    // Per word, the answer it kept its value against; unit 0 for none.
    struct Answer {
        int unit = 0;
        QDateTime at;
        uint16_t word = 0;
    };
    QVector<Answer> m_keptAnswers;
    // Counted by the GUI thread; the request engine reads it when a write starts.
    static std::atomic<quint64> s_changes;
    struct Refusal {
        int count;
        QString text;
    };
    QMap<int, Refusal> m_refused;  // by register
};

#endif
