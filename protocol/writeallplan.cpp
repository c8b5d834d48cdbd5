/*
 * Holds the fixed table of what a write-all run can send and works out, from the masks, known
 * words and images given to it, which bytes go out in which writes. The table gives each item its
 * register range and mask bit; registers turn into places in the images and known bits through the
 * base of their set. select() and setImage() may fill a set in either order, but frames() yields
 * nothing for it until both have been called. The queries by word apply the same rule on known
 * words as frames(), so they agree with the writes as long as the image covers the item.
 */
#include "protocol/writeallplan.h"

#include <QCoreApplication>

#include "protocol/register_map.h"

namespace {

// The captions of the selection, bit i of a mask at place i.
const char *const perfCaption = QT_TRANSLATE_NOOP("Window_WriteAllConfig", "性能参数");
// packItem() and capItem() index these arrays by bit without a check: the 21 entries here serve
// bits 0 to 20. An item for a new bit needs its caption at that place first.
const char *const packCaptions[] = {
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "电池类型"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "电池厂家"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "均衡开启电压"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "均衡开启压差"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "加热开启温度"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "加热关闭温度"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "满充校准电压"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "满充校准电流"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "BMS条码"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "BMS生产日期"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "SN码"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "PCAK生产日期"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "厂家代号"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "CAN协议配置"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "待机休眠电压"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "待机休眠延时"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "均衡模式"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "RS485协议配置"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "CAN特波特设置"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "RS485波特率设置"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "待机休眠电流"),
};
const char *const capCaptions[] = {
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "标称容量"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "满充容量"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "剩余容量"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "SOC"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "SOH"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "循环次数"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "循环衰减系数"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "循环系数"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "累计充电AH"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "累计放电AH"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "电池自功耗系数"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "OCV校准电压1"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "OCV校准SOC1"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "OCV校准电压2"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "OCV校准SOC2"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "OCV校准电压3"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "OCV校准SOC3"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "OCV校准电压4"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "OCV校准SOC4"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "充电需求电压"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "充电需求电流"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "放电需求电压"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "放电需求电流"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "电池串数"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "采样电阻值"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "温度个数"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "短路电流"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "短路延时档位"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "容量算法配置"),
    QT_TRANSLATE_NOOP("Window_WriteAllConfig", "功能配置"),
};

WriteAllPlan::Item packItem(int bit, uint16_t start, int bytes, int progress)
{
    return {kLoadedPack, bit, start, bytes, progress, true, packCaptions[bit]};
}

WriteAllPlan::Item capItem(int bit, uint16_t start, int bytes, int progress, bool examined = true)
{
    return {kLoadedCapacity, bit, start, bytes, progress, examined, capCaptions[bit]};
}

QVector<WriteAllPlan::Item> buildItems()
{
    // The cell count goes first and alone; the BMS needs a pause after it.
    QVector<WriteAllPlan::Item> items{capItem(23, 0x2032, 2, 5, false),
                                      {kLoadedProtection, -1, 0x1800, 202, 10, true, perfCaption}};
    // Only the last word of the group carries a progress value, so progress moves once, to 30,
    // after all eight.
    for (int k = 0; k <= 7; ++k)
        items.append(packItem(k, uint16_t(0x1C00 + 2 * k), 2, k == 7 ? 30 : 0));
    // Each item starts where the one before ends: 0x1C10 plus 30 bytes is 0x1C2E, plus 6 is
    // 0x1C34.
    items << packItem(8, 0x1C10, 30, 35) << packItem(9, 0x1C2E, 6, 40) << packItem(10, 0x1C34, 30, 45)
          << packItem(11, 0x1C52, 6, 50) << packItem(12, 0x1C58, 30, 55);
    for (int k = 13; k <= 20; ++k)
        items.append(packItem(k, uint16_t(0x1C76 + 2 * (k - 13)), 2, k == 20 ? 60 : 0));
    for (int k = 0; k <= 7; ++k)
        items.append(capItem(k, uint16_t(0x2000 + 2 * k), 2, 0));
    items << capItem(8, 0x2010, 4, 0) << capItem(9, 0x2014, 4, 0);
    // Bits 8 and 9 take two words each, so from bit 10 on the word number is the bit plus 2: bit
    // 10 lies at 0x2018. Bit 23, at 0x2032 by the same sum, is skipped because it already heads
    // the list.
    for (int k = 10; k <= 29; ++k) {
        if (k != 23)
            items.append(capItem(k, uint16_t(0x2000 + 2 * (k + 2)), 2, k == 29 ? 90 : 0));
    }
    return items;
}

} // namespace

const QVector<WriteAllPlan::Item> &WriteAllPlan::items()
{
    // Built on the first call and never changed, so the item pointers selectedItemAt() returns
    // stay valid.
    static const QVector<Item> all = buildItems();
    return all;
}

QString WriteAllPlan::caption(const Item &item)
{
    return QCoreApplication::translate("Window_WriteAllConfig", item.caption);
}

int WriteAllPlan::indexOf(LoadedSet set)
{
    // Any set other than protection and pack counts as capacity. The same index serves m_sets and
    // the bases in baseOf(), so their orders must match.
    return set == kLoadedProtection ? 0 : set == kLoadedPack ? 1 : 2;
}

uint16_t WriteAllPlan::baseOf(LoadedSet set)
{
    const uint16_t bases[] = {RegisterMap::protection.start, RegisterMap::pack.start, RegisterMap::capacity.start};
    return bases[indexOf(set)];
}

void WriteAllPlan::select(LoadedSet set, quint32 mask, const QBitArray &known)
{
    m_sets[indexOf(set)].mask = mask;
    m_sets[indexOf(set)].known = known;
}

void WriteAllPlan::setImage(LoadedSet set, const QByteArray &image)
{
    m_sets[indexOf(set)].image = image;
}

bool WriteAllPlan::selected(const Item &item) const
{
    const quint32 mask = m_sets[indexOf(item.set)].mask;
    // The protection block has no bit of its own: any nonzero mask selects all of it.
    return item.bit < 0 ? mask != 0 : (mask >> item.bit) & 1;
}

bool WriteAllPlan::wordKnown(LoadedSet set, uint16_t reg) const
{
    const QBitArray &known = m_sets[indexOf(set)].known;
    // The division rounds toward zero, so a register one below the base would also give word 0;
    // the comparison with the base keeps it out. Words past the end of the known bits count as
    // unknown, as does everything before select().
    const int word = (reg - baseOf(set)) / 2;
    return reg >= baseOf(set) && word < known.size() && known.testBit(word);
}

bool WriteAllPlan::whollyKnown(const Item &item) const
{
    for (int offset = 0; offset < item.bytes; offset += 2) {
        if (!wordKnown(item.set, uint16_t(item.start + offset)))
            return false;
    }
    return true;
}

QVector<WriteAllPlan::Frame> WriteAllPlan::frames(const Item &item) const
{
    QVector<Frame> frames;
    const QByteArray &image = m_sets[indexOf(item.set)].image;
    const int first = item.start - baseOf(item.set);
    // An image too short for the item yields no write at all, not a shortened one. The mask is not
    // looked at here; selected() answers that separately.
    if (first + item.bytes > image.size() || (item.bit >= 0 && !whollyKnown(item)))
        return frames;
    int runStart = -1;
    // The loop runs one step past the last word, where known is false, to close a run that reaches
    // the end; this needs an even byte count. With 8 bytes whose third word alone is unknown, the
    // frames are 4 bytes at offset 0 and 2 bytes at offset 6.
    for (int offset = 0; offset <= item.bytes; offset += 2) {
        const bool known = offset < item.bytes && wordKnown(item.set, uint16_t(item.start + offset));
        if (known && runStart < 0)
            runStart = offset;
        if (!known && runStart >= 0) {
            frames.append({uint16_t(item.start + runStart), image.mid(first + runStart, offset - runStart)});
            runStart = -1;
        }
    }
    return frames;
}

const WriteAllPlan::Item *WriteAllPlan::selectedItemAt(LoadedSet set, uint16_t reg) const
{
    // The ranges of a set's items do not overlap, so the first match is the only one.
    for (const Item &item : items()) {
        if (item.set == set && reg >= item.start && reg < item.start + item.bytes && selected(item))
            return &item;
    }
    return nullptr;
}

bool WriteAllPlan::sends(LoadedSet set, uint16_t reg) const
{
    const Item *item = selectedItemAt(set, reg);
    // A known word of a pack or capacity value is still held back while another word of that value
    // is unknown; in the protection block each word stands alone.
    return item && wordKnown(set, reg) && (item->bit < 0 || whollyKnown(*item));
}

bool WriteAllPlan::leftOut(LoadedSet set, uint16_t reg) const
{
    // A word outside the selection is neither sent nor left out. For a selected 4-byte total with
    // one unknown word, both words are left out.
    return selectedItemAt(set, reg) && !sends(set, reg);
}

QBitArray WriteAllPlan::sent(LoadedSet set) const
{
    // The size follows the known bits given to select(), so the result is empty before that call.
    QBitArray bits(m_sets[indexOf(set)].known.size());
    for (int word = 0; word < bits.size(); ++word)
        bits.setBit(word, sends(set, uint16_t(baseOf(set) + 2 * word)));
    return bits;
}
