#ifndef WRITEALLPLAN_H
#define WRITEALLPLAN_H

#include <QBitArray>
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/globalconfig.h"

// One write-all run as the user started it: for each of the three parameter
// sets the selection mask, the bytes of its write image from the block base,
// and which words are known (someone supplied them: read from a unit,
// carried by an imported file or typed). Only known words are sent, and a
// value only whole: each item of the pack and capacity sets is one value (a
// word, a text, a date, a 32-bit total) and goes out as one write when all
// its words are known, otherwise not at all; the protection block, a word a
// value, goes out as one write per run of known words.
class WriteAllPlan
{
public:
    // One item of the selection, in the order sent: the set and mask bit that
    // select it (-1: any bit of the mask), where it starts and how long it is,
    // the progress emitted after it whether sent or not (0: none), whether a
    // write of it that is not answered ends the run, and its caption (source
    // text of the context "Window_WriteAllConfig").
    struct Item {
        LoadedSet set;
        int bit;
        uint16_t start;
        int bytes;
        int progress;
        bool examined;
        const char *caption;
    };
    struct Frame {
        uint16_t start;
        QByteArray bytes;
    };

    static const QVector<Item> &items();
    // The caption of an item in the language in use.
    static QString caption(const Item &item);

    // The selection and the known words of `set`; `known` has a bit per word of the set's record.
    void select(LoadedSet set, quint32 mask, const QBitArray &known);
    // The set's image bytes from its block base.
    void setImage(LoadedSet set, const QByteArray &image);

    bool selected(const Item &item) const;
    bool wordKnown(LoadedSet set, uint16_t reg) const;
    // Whether every word of the item is known.
    bool whollyKnown(const Item &item) const;
    // The writes of a selected item.
    QVector<Frame> frames(const Item &item) const;
    // Whether the run sends the word at `reg`.
    bool sends(LoadedSet set, uint16_t reg) const;
    // Whether the word at `reg` belongs to a selected item but the run does
    // not send it, because it or another word of its value is not known.
    bool leftOut(LoadedSet set, uint16_t reg) const;
    // One bit per word of the set's record, set for each word the run sends.
    QBitArray sent(LoadedSet set) const;

    // The count of parameter changes (ParameterModel::changes()) the images
    // were taken at: an answered write replaces only words unchanged since.
    void setMadeAt(quint64 madeAt) { m_madeAt = madeAt; }
    quint64 madeAt() const { return m_madeAt; }

private:
    struct Set {
        quint32 mask = 0;
        QByteArray image;
        QBitArray known;
    };
    static int indexOf(LoadedSet set);
    static uint16_t baseOf(LoadedSet set);
    // The selected item that holds the word at `reg`, or null.
    const Item *selectedItemAt(LoadedSet set, uint16_t reg) const;

    Set m_sets[3];
    quint64 m_madeAt = 0;
};

Q_DECLARE_METATYPE(WriteAllPlan)

#endif
