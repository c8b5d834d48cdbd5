/*
 * Checks the protection parameter table against an independent hand-written copy of its 104 words,
 * then checks the groups, value conversions and translations built on it. The copy is indexed by
 * word number, so its order is itself part of the expectation: word i must sit at 0x1800 + 2 * i.
 * The tests share no mutable state and can run in any order. Conversions go through the scale that
 * ProtectionTable::scale() returns for a word, so a kind is tested by picking the number of a word
 * that has it. Catalogue texts are looked up in translators that are loaded but not installed.
 */
#include <QtTest>

#include <QTranslator>

#include "core/catalogue.h"
#include "parameters/protectiontable.h"
#include "protocol/bms_records.h"

// QTest::addColumn and QFETCH carry values in QVariant, which needs each enum declared as a
// metatype. The macro has to stand at global scope and before the first use as a column type.
Q_DECLARE_METATYPE(ProtectionKind)
Q_DECLARE_METATYPE(ProtectionVisibility)

namespace {

// One row of the expectation. It repeats the table's facts in literal form instead of computing
// them, so a slip in the table cannot also change what it is compared with.
struct Expected {
    int address;
    const char *key;
    const char *box;
    ProtectionKind kind;
    ProtectionVisibility visibility;
};

// The block as the BMS documents it, word by word.
const Expected expected[] = {
    {0x1800, "a1_cellOV_alarmValue", "groupBox", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1802, "a2_cellOV_alarmRValue", "groupBox", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1804, "a3_cellOV_alarmDelay", "groupBox", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1806, "a4_cellOV_protectValue", "groupBox", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1808, "a5_cellOV_protectRValue", "groupBox", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x180A, "a6_cellOV_protectDelay", "groupBox", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x180C, "b1_cellUV_alarmValue", "groupBox_2", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x180E, "b2_cellUV_alarmRValue", "groupBox_2", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1810, "b3_cellUV_alarmDelay", "groupBox_2", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1812, "b4_cellUV_protectValue", "groupBox_2", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1814, "b5_cellUV_protectRValue", "groupBox_2", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1816, "b6_cellUV_protectDelay", "groupBox_2", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1818, "c1_packOV_alarmValue", "groupBox_3", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {0x181A, "c2_packOV_alarmRValue", "groupBox_3", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {0x181C, "c3_packOV_alarmDelay", "groupBox_3", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x181E, "c4_packOV_protectValue", "groupBox_3", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {0x1820, "c5_packOV_protectRValue", "groupBox_3", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {0x1822, "c6_packOV_protectDelay", "groupBox_3", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1824, "d1_packUV_alarmValue", "groupBox_4", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {0x1826, "d2_packUV_alarmRValue", "groupBox_4", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {0x1828, "d3_packUV_alarmDelay", "groupBox_4", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x182A, "d4_packUV_protectValue", "groupBox_4", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {0x182C, "d5_packUV_protectRValue", "groupBox_4", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {0x182E, "d6_packUV_protectDelay", "groupBox_4", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1830, "e1_chgOC_alarmValue", "groupBox_5", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {0x1832, "e2_chgOC_alarmRValue", "groupBox_5", ProtectionKind::Amps, ProtectionVisibility::HiddenRow},
    {0x1834, "e3_chgOC_alarmDelay", "groupBox_5", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1836, "e4_chgOC_protectValue", "groupBox_5", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {0x1838, "e5_chgOC_protectDelay", "groupBox_5", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x183A, "e6_chgOC_protectRDelay", "groupBox_5", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x183C, "e7_chgOC_lockNum", "groupBox_5", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x183E, "f1_chgOC2_protectValue", "groupBox_6", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {0x1840, "f2_chgOC2_protectDelay", "groupBox_6", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1842, "f3_chgOC2_protectRDelay", "groupBox_6", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1844, "g1_dsgOC1_alarmValue", "groupBox_8", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {0x1846, "g2_dsgOC1_alarmRValue", "groupBox_8", ProtectionKind::Amps, ProtectionVisibility::HiddenRow},
    {0x1848, "g3_dsgOC1_alarmDelay", "groupBox_8", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x184A, "g4_dsgOC1_protectValue", "groupBox_8", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {0x184C, "g5_dsgOC1_protectDelay", "groupBox_8", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x184E, "g6_dsgOC1_protectRDelay", "groupBox_8", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1850, "g7_dsgOC1_lockNum", "groupBox_8", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1852, "h1_dsgOC2_protectValue", "groupBox_7", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {0x1854, "h2_dsgOC2_protectDelay", "groupBox_7", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1856, "h3_dsgOC2_protectRDelay", "groupBox_7", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x1858, "i1_chgOT_alarmValue", "groupBox_9", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x185A, "i2_chgOT_alarmRValue", "groupBox_9", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x185C, "i3_chgOT_alarmDelay", "groupBox_9", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x185E, "i4_chgOT_protectValue", "groupBox_9", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1860, "i5_chgOT_protectRValue", "groupBox_9", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1862, "i6_chgOT_protectDelay", "groupBox_9", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x1864, "j1_chgUT_alarmValue", "groupBox_10", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1866, "j2_chgUT_alarmRValue", "groupBox_10", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1868, "j3_chgUT_alarmDelay", "groupBox_10", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x186A, "j4_chgUT_protectValue", "groupBox_10", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x186C, "j5_chgUT_protectRValue", "groupBox_10", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x186E, "j6_chgUT_protectDelay", "groupBox_10", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x1870, "k1_dsgOT_alarmValue", "groupBox_12", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1872, "k2_dsgOT_alarmRValue", "groupBox_12", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1874, "k3_dsgOT_alarmDelay", "groupBox_12", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x1876, "k4_dsgOT_protectValue", "groupBox_12", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1878, "k5_dsgOT_protectRValue", "groupBox_12", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x187A, "k6_dsgOT_protectDelay", "groupBox_12", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x187C, "l1_dsgUT_alarmValue", "groupBox_11", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x187E, "l2_dsgUT_alarmRValue", "groupBox_11", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1880, "l3_dsgUT_alarmDelay", "groupBox_11", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x1882, "l4_dsgUT_protectValue", "groupBox_11", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1884, "l5_dsgUT_protectRValue", "groupBox_11", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1886, "l6_dsgUT_protectDelay", "groupBox_11", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x1888, "m1_mosOT_alarmValue", "groupBox_13", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x188A, "m2_mosOT_alarmRValue", "groupBox_13", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x188C, "m3_mosOT_alarmDelay", "groupBox_13", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x188E, "m4_mosOT_protectValue", "groupBox_13", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1890, "m5_mosOT_protectRValue", "groupBox_13", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1892, "m6_mosOT_protectDelay", "groupBox_13", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x1894, "n1_airOT_alarmValue", "groupBox_15", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1896, "n2_airOT_alarmRValue", "groupBox_15", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x1898, "n3_airOT_alarmDelay", "groupBox_15", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x189A, "n4_airOT_protectValue", "groupBox_15", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x189C, "n5_airOT_protectRValue", "groupBox_15", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {0x189E, "n6_airOT_protectDelay", "groupBox_15", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x18A0, "o1_airUT_alarmValue", "box_airUT_alarmDelay", ProtectionKind::Temperature, ProtectionVisibility::HiddenGroup},
    {0x18A2, "o2_airUT_alarmRValue", "box_airUT_alarmDelay", ProtectionKind::Temperature, ProtectionVisibility::HiddenGroup},
    {0x18A4, "o3_airUT_alarmDelay", "box_airUT_alarmDelay", ProtectionKind::Plain, ProtectionVisibility::HiddenGroup},
    {0x18A6, "o4_airUT_protectValue", "box_airUT_alarmDelay", ProtectionKind::Temperature, ProtectionVisibility::HiddenGroup},
    {0x18A8, "o5_airUT_protectRValue", "box_airUT_alarmDelay", ProtectionKind::Temperature, ProtectionVisibility::HiddenGroup},
    {0x18AA, "o6_airUT_protectDelay", "box_airUT_alarmDelay", ProtectionKind::Plain, ProtectionVisibility::HiddenGroup},
    {0x18AC, "p1_tempDiff_alarmValue", "box_tempDiff_alarmValue", ProtectionKind::TemperatureDiff, ProtectionVisibility::HiddenGroup},
    {0x18AE, "p2_tempDiff_alarmRValue", "box_tempDiff_alarmValue", ProtectionKind::TemperatureDiff, ProtectionVisibility::HiddenGroup},
    {0x18B0, "p3_tempDiff_alarmDelay", "box_tempDiff_alarmValue", ProtectionKind::Plain, ProtectionVisibility::HiddenGroup},
    {0x18B2, "p4_tempDiff_protectValue", "box_tempDiff_alarmValue", ProtectionKind::TemperatureDiff, ProtectionVisibility::HiddenGroup},
    {0x18B4, "p5_tempDiff_protectRValue", "box_tempDiff_alarmValue", ProtectionKind::TemperatureDiff, ProtectionVisibility::HiddenGroup},
    {0x18B6, "p6_tempDiff_protectDelay", "box_tempDiff_alarmValue", ProtectionKind::Plain, ProtectionVisibility::HiddenGroup},
    {0x18B8, "q1_volDiff_alarmValue", "groupBox_17", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x18BA, "q2_volDiff_alarmRValue", "groupBox_17", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x18BC, "q3_volDiff_alarmDelay", "groupBox_17", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x18BE, "q4_volDiff_protectValue", "groupBox_17", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x18C0, "q5_volDiff_protectRValue", "groupBox_17", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x18C2, "q6_volDiff_protectDelay", "groupBox_17", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x18C4, "r1_socLow_alarmValue", "groupBox_18", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x18C6, "r2_socLow_alarmRValue", "groupBox_18", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {0x18C8, "r3_socLow_alarmDelay", "groupBox_18", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x18CA, "r4_socLow_protectValue", "groupBox_18", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x18CC, "r5_socLow_protectRValue", "groupBox_18", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {0x18CE, "r6_socLow_protectDelay", "groupBox_18", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
};

// Item names by row within a group, in register order. fieldNamesFollowTheGroupItems() indexes
// these lists with the row's offset from the group's first word, so reordering an entry changes
// which word it is compared with.
const char *const sixItems[] = {"alarmValue", "alarmRValue", "alarmDelay", "protectValue", "protectRValue",
                                "protectDelay"};
// Seven rows: there is no release value for the protection, but a release delay and a lock count
// follow its delay. Groups e and g have this shape.
const char *const overCurrentItems[] = {"alarmValue", "alarmRValue", "alarmDelay", "protectValue",
                                        "protectDelay", "protectRDelay", "lockNum"};
// Three rows and no alarm stage, as in groups f and h.
const char *const secondLevelItems[] = {"protectValue", "protectDelay", "protectRDelay"};

} // namespace

// Qt Test calls each slot whose name ends in _data first, then runs the slot of the same name
// without that ending once for each row it added.
class TestProtectionTable : public QObject
{
    Q_OBJECT
private slots:
    void everyWord_data();
    void everyWord();
    void groupsCoverTheBlockInOrder();
    void fieldNamesFollowTheGroupItems();
    void hiddenRows();
    void kindsConvert_data();
    void kindsConvert();
    void voltAndAmpRowsRoundTripEveryWord_data();
    void voltAndAmpRowsRoundTripEveryWord();
    void catalogueTexts();
};

// Turns each expected row into a test row of its own, so one wrong word is reported by its number
// and key and the other words are still checked.
void TestProtectionTable::everyWord_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("box");
    QTest::addColumn<ProtectionKind>("kind");
    QTest::addColumn<ProtectionVisibility>("visibility");
    // Has to come before the loop, which runs to kWords and would read past the array if the table
    // were longer. A mismatch returns here, before a row is added.
    QCOMPARE(int(sizeof expected / sizeof *expected), ProtectionTable::kWords);
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const Expected &e = expected[i];
        // The word number leads the tag, for example "12 c1_packOV_alarmValue", so a failure can
        // be matched with the numbers used in the conversion tests below.
        QTest::addRow("%d %s", i, e.key) << i << e.address << QString(e.key) << QString(e.box) << e.kind
                                         << e.visibility;
    }
}

// Reads each property of one word through the table's own lookups. The box is not stored with the
// word here but found through its group, which tests groupOf() as well.
void TestProtectionTable::everyWord()
{
    QFETCH(int, word);
    QFETCH(int, address);
    QFETCH(QString, key);
    QFETCH(QString, box);
    QFETCH(ProtectionKind, kind);
    QFETCH(ProtectionVisibility, visibility);

    QCOMPARE(int(ProtectionTable::address(word)), address);
    QCOMPARE(ProtectionTable::key(word), key);
    // Word 31, for example, must lead to group f and so to groupBox_6. An off-by-one at a group
    // boundary shows up here as the neighbour's box.
    QCOMPARE(QString(ProtectionTable::group(ProtectionTable::groupOf(word)).box), box);
    QCOMPARE(ProtectionTable::word(word).kind, kind);
    QCOMPARE(ProtectionTable::word(word).visibility, visibility);
    // The key ends in the record field of the word.
    QVERIFY(key.endsWith(QString("_") + ProtectionTable::word(word).field));
}

// Proves that the groups partition the block: each one starts where the one before ended, with no
// gap and no overlap.
void TestProtectionTable::groupsCoverTheBlockInOrder()
{
    int next = 0;
    for (int g = 0; g < ProtectionTable::kGroups; ++g) {
        const ProtectionGroup &group = ProtectionTable::group(g);
        // The sum of the sizes so far. Groups a to d hold six words each, so e must start at 24; e
        // holds seven, so f must start at 31.
        QCOMPARE(group.firstWord, next);
        // Letters follow the group's index without skipping one: group 4 is 'e', group 17 is 'r'.
        QCOMPARE(group.keyLetter, char('a' + g));
        next += group.words;
    }
    // Catches a last group that stops short of the table's end or runs past it, which the check of
    // each start cannot see.
    QCOMPARE(next, ProtectionTable::kWords);
    // The record holds the words in the same order.
    QCOMPARE(int(sizeof(BmsProArgData)), 2 * ProtectionTable::kWords);
    // The last word: 0x1800 + 2 * 103 = 0x18CE. Addresses advance by two because they count bytes
    // and a word has two.
    QCOMPARE(int(ProtectionTable::address(103)), 0x18CE);
}

// Builds each field name from the group's prefix and the item at the row's position, then compares
// it with the name in the table. A swapped pair of rows inside a group fails here.
void TestProtectionTable::fieldNamesFollowTheGroupItems()
{
    for (int g = 0; g < ProtectionTable::kGroups; ++g) {
        const ProtectionGroup &group = ProtectionTable::group(g);
        // The size alone picks the list. A group of a new size needs a list of its own, because
        // any size other than 7 or 3 falls through to the six-row names.
        const char *const *items = group.words == 7 ? overCurrentItems
                                 : group.words == 3 ? secondLevelItems
                                                    : sixItems;
        for (int r = 0; r < group.words; ++r) {
            const QString field = ProtectionTable::word(group.firstWord + r).field;
            // Both placeholders are filled in one call, so text in the prefix is not itself
            // searched for a marker. The first word gives "cellOV" and "alarmValue", hence
            // "cellOV_alarmValue".
            QCOMPARE(field, QString("%1_%2").arg(group.prefix, items[r]));
        }
    }
}

// Pins the totals of hidden words, so that hiding or revealing a row has to be a deliberate change
// in both the table and this test.
void TestProtectionTable::hiddenRows()
{
    int rows = 0, inGroups = 0;
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const ProtectionVisibility v = ProtectionTable::word(i).visibility;
        // A comparison adds 1 when true and 0 when false. A word has a single visibility, so it is
        // counted in at most one of the two sums.
        rows += v == ProtectionVisibility::HiddenRow;
        inGroups += v == ProtectionVisibility::HiddenGroup;
    }
    // Two release values in groups e and g, fourteen delays in the temperature groups i to n and
    // in q, two for each, and four rows of group r: 2 + 14 + 4 = 20.
    QCOMPARE(rows, 20);
    // The whole of groups o and p, six words each. Their words are marked HiddenGroup and not
    // HiddenRow, so they do not add to the count above.
    QCOMPARE(inGroups, 12);
    // Rows without a catalogue entry show their source in every language.
    QCOMPARE(QString(ProtectionTable::word(101).english), QString("SOC Low Protect"));
    // Group j starts at word 50, so this is its first row, the alarm value.
    QCOMPARE(QString(ProtectionTable::word(50).english), QString("CHG UT Alarm"));
    // Group m starts at word 68, so 71 is its fourth row, the protection value.
    QCOMPARE(QString(ProtectionTable::word(71).traditional), QString("MOS高溫保護值"));
}

// Each row names a word only to select its kind: 0 is plain, 12 volts, 24 amps, 44 temperature and
// 86 temperature difference. In refused rows the last two columns are fillers that kindsConvert()
// does not read.
void TestProtectionTable::kindsConvert_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("shown");

    // A volt word counts hundredths: 4.2 becomes 420, and the text comes back with two decimals
    // whatever was typed.
    QTest::newRow("V row 4.2") << 12 << "4.2" << true << 420 << "4.20";
    QTest::newRow("V row 3.65") << 12 << "3.65" << true << 365 << "3.65";
    // The largest 16-bit value. 655.35 has no exact binary form, so a conversion that simply cuts
    // off the scaled product risks losing a count; this row demands 65535.
    QTest::newRow("V row 655.35 (double precision)") << 12 << "655.35" << true << 65535 << "655.35";
    // One hundredth more would need 65536, which does not fit the word. It must be refused and not
    // wrapped round to 0.
    QTest::newRow("V row 655.36 refused") << 12 << "655.36" << false << 0 << "";
    QTest::newRow("V row 256.02 comes back") << 12 << "256.02" << true << 25602 << "256.02";
    // An amp word counts tenths although its text has two decimals. 100.05 gives 1000.5, the half
    // is dropped, and the page then shows 100.00, the value really held.
    QTest::newRow("A row 100.05 truncates") << 24 << "100.05" << true << 1000 << "100.00";
    QTest::newRow("A row 256.30 comes back") << 24 << "256.30" << true << 2563 << "256.30";
    QTest::newRow("A row 6553.6 refused") << 24 << "6553.6" << false << 0 << "";
    // Temperatures are tenths of a degree above -50, so the word never has to be negative: (-20 +
    // 50) * 10 = 300.
    QTest::newRow("temperature -20") << 44 << "-20" << true << 300 << "-20.0";
    // The bottom of the range is raw 0; anything colder, such as the -60 below, would be negative
    // and is refused.
    QTest::newRow("temperature -50") << 44 << "-50" << true << 0 << "-50.0";
    QTest::newRow("temperature -60 refused") << 44 << "-60" << false << 0 << "";
    // An empty field is refused and does not pass as a number. A typed 0 would be a real
    // temperature here, raw 500.
    QTest::newRow("temperature empty refused") << 44 << "" << false << 0 << "";
    // A difference has no offset, only the factor of ten. With the offset of the temperature kind,
    // 25 would wrongly become 750.
    QTest::newRow("temperature difference 25") << 86 << "25" << true << 250 << "25.0";
    QTest::newRow("mV 70000 refused") << 0 << "70000" << false << 0 << "";
    // Far beyond 16 bits, and beyond 32 bits too, so a conversion that narrowed before its range
    // check could let it through.
    QTest::newRow("mV 1e10 refused") << 0 << "1e10" << false << 0 << "";
    QTest::newRow("integer -1 refused") << 0 << "-1" << false << 0 << "";
    // Plain words take a decimal text but keep its whole part only: 3.6 is stored as 3, not
    // rounded to 4.
    QTest::newRow("integer 3.6") << 0 << "3.6" << true << 3 << "3";
    // Blanks around the number are ignored, and they do not come back in the shown text.
    QTest::newRow("integer with blanks") << 0 << " 25 " << true << 25 << "25";
    QTest::newRow("integer not a number") << 0 << "abc" << false << 0 << "";
}

// Converts the typed text to raw, then shows that raw value again. The second step starts from the
// converted result and not from the text, so it shows what a user would see after a read.
void TestProtectionTable::kindsConvert()
{
    QFETCH(int, word);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, raw);
    QFETCH(QString, shown);

    const FieldScale scale = ProtectionTable::scale(word);
    // -1 lies outside what a word can hold, so a conversion that reports success without storing a
    // value fails the comparison below.
    qint64 result = -1;
    QCOMPARE(scale.toRaw(typed, &result), accepted);
    if (accepted) {
        QCOMPARE(result, qint64(raw));
        QCOMPARE(scale.toText(result), shown);
    }
}

// One word for each kind that scales its value: the protection value of groups c, e, i and p. The
// plain kind has no row here.
void TestProtectionTable::voltAndAmpRowsRoundTripEveryWord_data()
{
    QTest::addColumn<int>("word");
    QTest::newRow("V row") << 15;
    QTest::newRow("A row") << 27;
    QTest::newRow("temperature row") << 47;
    QTest::newRow("temperature difference row") << 89;
}

// Runs each of the 65536 raw values through toText() and back through toRaw(). A read followed by
// an unchanged write must not shift a value by one count, which a truncating conversion could do
// at single values that a sample would miss.
void TestProtectionTable::voltAndAmpRowsRoundTripEveryWord()
{
    QFETCH(int, word);
    const FieldScale scale = ProtectionTable::scale(word);
    // The counter is wider than the word. A 16-bit one would wrap from 0xFFFF to 0 and the loop
    // would not end.
    for (qint64 raw = 0; raw <= 0xFFFF; ++raw) {
        qint64 back = -1;
        const QString text = scale.toText(raw);
        // Tested with a plain condition, so the message with the raw value, its text and the
        // result is built only for the first value that fails.
        if (!scale.toRaw(text, &back) || back != raw)
            QFAIL(qPrintable(QString("%1 shown as %2 came back as %3").arg(raw).arg(text).arg(back)));
    }
}

// The traditional texts are the simplified ones with a fixed set of characters replaced.
QString traditional(const QString &simplified)
{
    // The strings are paired by position: character i of the first becomes character i of the
    // second, so an addition has to go into both at the same place.
    const QString from = QString::fromUtf8("体写单占压参复总护数时温环电设读过锁");
    const QString to = QString::fromUtf8("體寫單佔壓參復總護數時溫環電設讀過鎖");
    QString out = simplified;
    for (int i = 0; i < from.size(); ++i)
        out.replace(from[i], to[i]);
    // No replacement character is itself among those replaced, so the order of the pairs does not
    // affect the result. 设置 becomes 設置; 置 is not in the list and stays.
    return out;
}

// Compares the table's English and traditional texts with the catalogues for each word label and
// group title. A text and its catalogue entry have to be changed together.
void TestProtectionTable::catalogueTexts()
{
    // Asked directly and not through the application, a translator returns an empty string for a
    // text it does not have, so a missing entry is not hidden behind the source text.
    QTranslator english, chinese;
    QVERIFY(english.load(cataloguePath(2)));
    QVERIFY(chinese.load(cataloguePath(1)));
    // A null expected text states that the catalogue must have no entry. QCOMPARE returns from the
    // lambda alone, so after a mismatch the loops go on to the remaining texts, with the test
    // already marked as failed.
    auto check = [&](const char *source, const char *englishText, const char *traditionalText) {
        const QString en = english.translate(ProtectionTable::kContext, source);
        const QString tw = chinese.translate(ProtectionTable::kContext, source);
        QCOMPARE(en, englishText ? QString(englishText) : QString());
        QCOMPARE(tw, traditionalText ? QString(traditionalText) : QString());
        // Ties the traditional text to the simplified source as well, which catches a wrong
        // character that was entered in both the table and the catalogue.
        if (traditionalText)
            QCOMPARE(QString(traditionalText), traditional(source));
    };
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const ProtectionWord &w = ProtectionTable::word(i);
        check(w.label, w.english, w.traditional);
    }
    for (int g = 0; g < ProtectionTable::kGroups; ++g) {
        const ProtectionGroup &group = ProtectionTable::group(g);
        check(group.title, group.english, group.traditional);
    }
    // The button's caption belongs to no word or group, so the loops above do not reach it.
    check("设置", "Set", "設置");
    // Units stay as they are but the lock count's, which is a blank in English.
    QCOMPARE(english.translate(ProtectionTable::kContext, "次"), QString(" "));
    QCOMPARE(english.translate(ProtectionTable::kContext, "mV"), QString());
}

// The table and the translators need no widgets, so a core application is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestProtectionTable)
#include "tst_protectiontable.moc"
