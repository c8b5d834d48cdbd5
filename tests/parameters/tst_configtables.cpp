/*
 * Checks the field tables behind the pack and capacity parameters against the records and register
 * blocks they describe, without a device or a window. The expected layout is kept here a second
 * time, as members with offset and size and as the slices the Set buttons send. The tests walk a
 * table in order with a running address, so a gap, an overlap or a swapped entry fails at the
 * field where it occurs. Further tests cover the keys, the conversion between raw value and text
 * in both directions, and the ownership of the option bits.
 */
#include <QtTest>
#include <cstddef>

#include "parameters/capacitytable.h"
#include "parameters/packtable.h"
#include "protocol/bms_records.h"
#include "protocol/register_map.h"

namespace {

struct Member {
    const char *field;
    size_t offset;
    size_t size;
};

// Name, offset and size come from one token, so an entry cannot name one member and measure
// another.
#define PACK(name) {#name, offsetof(BmsPackArgData, name), sizeof(BmsPackArgData::name)}
// The order matters: entry i is compared with field i of the table.
const Member packMembers[] = {
    PACK(packType), PACK(packManu), PACK(balanceVol), PACK(balanceDiff), PACK(hotOpenTemp),
    PACK(hotCloseTemp), PACK(fullAdjVol), PACK(fullAdjCur), PACK(bmsCode), PACK(bmsYear),
    PACK(bmsMonth), PACK(bmsDay), PACK(snCode), PACK(packYear), PACK(packMonth),
    PACK(packDay), PACK(manuCode), PACK(dealType), PACK(sleepVol), PACK(sleepDelay),
    PACK(balanceMode), PACK(deal485Type), PACK(canBaud), PACK(rs485Baud), PACK(sleepCur),
    PACK(staticSleepDelay), PACK(bmsSoftAdd),
};
#undef PACK

// The size is given by hand here. The two totals are written out without the macro because their
// field name, such as allChg, is not a member: the offset is that of the high word and the 4 bytes
// cover the low word too.
#define CAP(name, bytes) {#name, offsetof(BmsAdjData, name), bytes}
const Member capacityMembers[] = {
    CAP(nomCap, 2), CAP(fullCap, 2), CAP(rmCap, 2), CAP(soc, 2), CAP(soh, 2),
    CAP(cycle, 2), CAP(cycFalloffFac, 2), CAP(cycFac, 2), {"allChg", offsetof(BmsAdjData, allChg_H), 4},
    {"allDsg", offsetof(BmsAdjData, allDsg_H), 4}, CAP(selfPowFac, 2), CAP(ocvAdjVol1, 2),
    CAP(ocvAdjSoc1, 2), CAP(ocvAdjVol2, 2), CAP(ocvAdjSoc2, 2), CAP(ocvAdjVol3, 2), CAP(ocvAdjSoc3, 2),
    CAP(ocvAdjVol4, 2), CAP(ocvAdjSoc4, 2), CAP(chgNeedVol, 2), CAP(chgNeedCur, 2), CAP(dsgNeedVol, 2),
    CAP(dsgNeedCur, 2), CAP(bunch, 2), CAP(rsns, 2), CAP(tempNum, 2), CAP(scVol, 2), CAP(scDelay, 2),
    CAP(socCfg, 2), CAP(functionCfg, 2),
};
#undef CAP

// The Set buttons in the order the page wires them, with what each sends.
struct Slice {
    const char *button;
    int address;
    int bytes;
};
// There are 23 buttons for 27 fields, because each of the two dates sends year, month and day
// together. btnSetBmsData starts at 0x1C2E and sends 6 bytes, so the next slice starts at 0x1C34.
const Slice packSlices[] = {
    {"btnSetPackType", 0x1C00, 2}, {"btnSetPackFirm", 0x1C02, 2}, {"btnSetVolOpenBalance", 0x1C04, 2},
    {"btnSetVolOpenBalanceDiff", 0x1C06, 2}, {"btnSetTempHotOpen", 0x1C08, 2}, {"btnSetTempHotClose", 0x1C0A, 2},
    {"btnSetVolFullAdj", 0x1C0C, 2}, {"btnSetCurFullAdj", 0x1C0E, 2}, {"btnSetBmsBarCode", 0x1C10, 30},
    {"btnSetBmsData", 0x1C2E, 6}, {"btnSetSNCode", 0x1C34, 30}, {"btnSetPackData", 0x1C52, 6},
    {"btnSetFactoryCode", 0x1C58, 30}, {"btnSetDealConfig", 0x1C76, 2}, {"btnSetSleepVol", 0x1C78, 2},
    {"btnSetSleepDelay", 0x1C7A, 2}, {"btnSetBalanceMode", 0x1C7C, 2}, {"btnSet485DealConfig", 0x1C7E, 2},
    {"btnSetCanBaud", 0x1C80, 2}, {"btnSet485Baud", 0x1C82, 2}, {"btnSetSleepCur", 0x1C84, 2},
    {"btnSetStaticSleepDelay", 0x1C86, 2}, {"btnSetBMSSoftAdd", 0x1C88, 2},
};

// A field without a button is left out; the slice of an earlier field has to cover it through
// sendBytes. The accessor is passed as a function pointer so that both tables can use this.
QList<Slice> slicesOf(const ConfigField &(*field)(int), int count)
{
    QList<Slice> out;
    for (int i = 0; i < count; ++i) {
        const ConfigField &f = field(i);
        if (f.button)
            out.append({f.button, f.address, f.sendBytes});
    }
    return out;
}

} // namespace

class TestConfigTables : public QObject
{
    Q_OBJECT
private slots:
    void packFieldsMatchTheRecord();
    void capacityFieldsMatchTheRecord();
    void packSetButtonsCoverTheBlockOnce();
    void capacitySetButtonsCoverTheBlockOnce();
    void keys();
    void scales_data();
    void scales();
    void optionBits();
};

void TestConfigTables::packFieldsMatchTheRecord()
{
    // Checked first, because the loop indexes packMembers by the table's field count.
    QCOMPARE(int(sizeof packMembers / sizeof *packMembers), PackTable::kFields);
    int next = RegisterMap::pack.start;
    for (int i = 0; i < PackTable::kFields; ++i) {
        const ConfigField &f = PackTable::field(i);
        QCOMPARE(QString(f.field), QString(packMembers[i].field));
        QCOMPARE(f.address - RegisterMap::pack.start, int(packMembers[i].offset));
        QCOMPARE(int(f.bytes), int(packMembers[i].size));
        QCOMPARE(int(f.address), next);
        // Holds in both directions: the 30-byte fields are texts, and nothing else is.
        QCOMPARE(f.kind == ConfigKind::Text, f.bytes == 30);
        next += f.bytes;
    }
    // The 24 fields of 2 bytes and 3 texts of 30 bytes make 138 bytes. The record must have the
    // same size, so it can hold no padding.
    QCOMPARE(next - RegisterMap::pack.start, PackTable::kBytes);
    QCOMPARE(int(sizeof(BmsPackArgData)), PackTable::kBytes);
}

void TestConfigTables::capacityFieldsMatchTheRecord()
{
    QCOMPARE(int(sizeof capacityMembers / sizeof *capacityMembers), CapacityTable::kFields);
    int next = RegisterMap::capacity.start;
    for (int i = 0; i < CapacityTable::kFields; ++i) {
        const ConfigField &f = CapacityTable::field(i);
        QCOMPARE(QString(f.field), QString(capacityMembers[i].field));
        QCOMPARE(f.address - RegisterMap::capacity.start, int(capacityMembers[i].offset));
        QCOMPARE(int(f.bytes), int(capacityMembers[i].size));
        QCOMPARE(int(f.address), next);
        // A 32-bit total is one unsigned value over both words.
        QCOMPARE(f.scale.bits(), f.bytes * 8);
        next += f.bytes;
    }
    QCOMPARE(next - RegisterMap::capacity.start, CapacityTable::kBytes);
    QCOMPARE(int(sizeof(BmsAdjData)), CapacityTable::kBytes);
}

void TestConfigTables::packSetButtonsCoverTheBlockOnce()
{
    const QList<Slice> slices = slicesOf(&PackTable::field, PackTable::kFields);
    QCOMPARE(slices.size(), int(sizeof packSlices / sizeof *packSlices));
    int next = RegisterMap::pack.start;
    for (int i = 0; i < slices.size(); ++i) {
        QCOMPARE(QString(slices[i].button), QString(packSlices[i].button));
        QCOMPARE(slices[i].address, packSlices[i].address);
        QCOMPARE(slices[i].bytes, packSlices[i].bytes);
        // Each slice has to start where the one before it ended, so every register of the block is
        // sent by exactly one button.
        QCOMPARE(slices[i].address, next);
        next += slices[i].bytes;
    }
    QCOMPARE(next, 0x1C8A);
}

void TestConfigTables::capacitySetButtonsCoverTheBlockOnce()
{
    const QList<Slice> slices = slicesOf(&CapacityTable::field, CapacityTable::kFields);
    // Here every field has its own button: 28 send one word and 2 send a 4-byte total, 64 bytes in
    // all, which ends the block at 0x2040.
    QCOMPARE(slices.size(), 30);
    int next = RegisterMap::capacity.start;
    for (const Slice &s : slices) {
        QCOMPARE(s.address, next);
        next += s.bytes;
    }
    QCOMPARE(next, 0x2040);
    QCOMPARE(QString(slices[8].button), QString("btnSetCapAllChg"));
    QCOMPARE(slices[8].bytes, 4);
}

void TestConfigTables::keys()
{
    // Pack keys count the items (a text is one item); the two last words have none.
    for (int i = 0; i < PackTable::kFields; ++i) {
        const ConfigField &f = PackTable::field(i);
        // Fields 25 and 26 are staticSleepDelay and bmsSoftAdd.
        if (i >= 25) {
            QCOMPARE(f.key, nullptr);
            continue;
        }
        const QString key = f.key;
        QCOMPARE(key.left(5), QString::asprintf("y%03d_", i));
        // One key departs from its field name: rs485Baud, field 23, has the key y023_485Baud. The
        // QByteArray makes this a comparison of text, not of pointers.
        QCOMPARE(key.mid(5), QString(f.field == QByteArray("rs485Baud") ? "485Baud" : f.field));
    }
    // Capacity keys count the words: a total has one key per word.
    for (int i = 0; i < CapacityTable::kFields; ++i) {
        const ConfigField &f = CapacityTable::field(i);
        // From the first total on, word and field numbers drift apart. allChg is field 8 and takes
        // words 8 and 9, allDsg takes 10 and 11, so selfPowFac is field 10 but has the key
        // z012_selfPowFac.
        const int word = (f.address - RegisterMap::capacity.start) / 2;
        if (f.bytes == 4) {
            QCOMPARE(QString(f.key), QString::asprintf("z%03d_%s_H", word, f.field));
            QCOMPARE(QString(f.lowKey), QString::asprintf("z%03d_%s_L", word + 1, f.field));
        } else {
            QCOMPARE(QString(f.key), QString::asprintf("z%03d_%s", word, f.field));
            QCOMPARE(f.lowKey, nullptr);
        }
    }
}

void TestConfigTables::scales_data()
{
    QTest::addColumn<bool>("pack");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("shown");

    // The temperature is stored in tenths with an offset of 500: (400 - 500) / 10 gives -10.0, and
    // raw 0 gives -50.0.
    QTest::newRow("heating temperature") << true << "hotOpenTemp" << qint64(400) << "-10.0";
    QTest::newRow("heating temperature 0") << true << "hotCloseTemp" << qint64(0) << "-50.0";
    QTest::newRow("full-charge voltage") << true << "fullAdjVol" << qint64(5840) << "58.4";
    QTest::newRow("full-charge voltage whole") << true << "fullAdjVol" << qint64(1000) << "10";
    QTest::newRow("sleep current") << true << "sleepCur" << qint64(25) << "2.5";
    // This scale keeps its decimal, so 20 reads 2.0, while the full-charge voltage above drops it
    // and 1000 reads 10.
    QTest::newRow("sleep current whole") << true << "sleepCur" << qint64(20) << "2.0";
    QTest::newRow("balance voltage") << true << "balanceVol" << qint64(65535) << "65535";
    QTest::newRow("rated capacity") << false << "nomCap" << qint64(65535) << "655.35";
    QTest::newRow("SOC") << false << "soc" << qint64(8650) << "86.5";
    QTest::newRow("charge request") << false << "chgNeedVol" << qint64(564) << "56.4";
    // Capacities in 0.01 Ah, requests in 0.1 V and 0.1 A, shown in the shortest form.
    QTest::newRow("full capacity") << false << "fullCap" << qint64(10050) << "100.5";
    QTest::newRow("remaining capacity") << false << "rmCap" << qint64(8765) << "87.65";
    QTest::newRow("charge request current") << false << "chgNeedCur" << qint64(1005) << "100.5";
    QTest::newRow("discharge request voltage") << false << "dsgNeedVol" << qint64(480) << "48";
    QTest::newRow("discharge request current") << false << "dsgNeedCur" << qint64(2003) << "200.3";
    QTest::newRow("sense resistor") << false << "rsns" << qint64(250) << "0.25";
    QTest::newRow("total, every digit") << false << "allChg" << qint64(1234567) << "123456.7";
    // One more than the largest signed 32-bit value, so a total read as signed would come out
    // negative.
    QTest::newRow("total above 2^31") << false << "allDsg" << qint64(2147483648LL) << "214748364.8";
    QTest::newRow("cells") << false << "bunch" << qint64(16) << "16";
}

void TestConfigTables::scales()
{
    QFETCH(bool, pack);
    QFETCH(QString, field);
    QFETCH(qint64, raw);
    QFETCH(QString, shown);
    const int count = pack ? PackTable::kFields : CapacityTable::kFields;
    for (int i = 0; i < count; ++i) {
        const ConfigField &f = pack ? PackTable::field(i) : CapacityTable::field(i);
        // The field is looked up by name. The first match is checked and ends the test, so a
        // misspelt name in the data reaches the QFAIL below instead of passing unnoticed.
        if (field != f.field)
            continue;
        QCOMPARE(f.kind, ConfigKind::Number);
        QCOMPARE(f.scale.toText(raw), shown);
        // Starts at -1, which no data row uses, so a toRaw that reports success without storing a
        // value is caught. The shown text has to lead back to the exact raw value.
        qint64 back = -1;
        QVERIFY(f.scale.toRaw(shown, &back));
        QCOMPARE(back, raw);
        return;
    }
    QFAIL("no such field");
}

void TestConfigTables::optionBits()
{
    // Each box owns its own bits; together the function boxes own the whole word.
    quint16 functionBits = 0, capacityBits = 0;
    for (int i = 0; i < CapacityTable::kBits; ++i) {
        const ConfigBit &b = CapacityTable::bit(i);
        // 0x203E is the last word of the block, functionCfg. The bits of any other address are
        // gathered in the second word.
        quint16 &word = b.address == 0x203E ? functionBits : capacityBits;
        // The word holds the masks seen so far, so a bit claimed twice shows up here, before the
        // new mask is added.
        QCOMPARE(word & b.mask, 0);
        // The value for a ticked box must lie inside its own mask, or ticking it would change a
        // neighbour's bits.
        QCOMPARE(quint16(b.on & ~b.mask), quint16(0));
        word |= b.mask;
    }
    QCOMPARE(functionBits, quint16(0xFFFF));
    QCOMPARE(capacityBits, quint16(0x00FF));
}

// The tables need no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestConfigTables)
#include "tst_configtables.moc"
