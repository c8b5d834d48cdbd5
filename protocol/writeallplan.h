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
// and which words are known (read from the unit written to, or carried by an
// imported file). Only known words are sent: an item whose words are all
// known goes out as one write, one with unknown words as one write per run
// of known words, one without any known word not at all.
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
    // The writes of a selected item: its runs of known words.
    QVector<Frame> frames(const Item &item) const;
    // Whether the word at `reg` belongs to a selected item but is not known,
    // so the run leaves it out.
    bool leftOut(LoadedSet set, uint16_t reg) const;

private:
    struct Set {
        quint32 mask = 0;
        QByteArray image;
        QBitArray known;
    };
    static int indexOf(LoadedSet set);
    static uint16_t baseOf(LoadedSet set);

    Set m_sets[3];
};

Q_DECLARE_METATYPE(WriteAllPlan)

#endif
