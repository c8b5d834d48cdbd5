// The register models: each word's value and where it came from change
// together, a word is supplied only whole, the record follows every change,
// and the views are told once per change.
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"

namespace {

using Origin = ParameterModel::Origin;

QByteArray words(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes += char(v >> 8) + QByteArray(1, char(v & 0xFF));
    return bytes;
}

QByteArray capacityOf(int fill)
{
    return QByteArray(64, char(fill));
}

using Change = std::function<void(ParameterModel &)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class TestParameterModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { ParameterModel::clearAll(); }
    void blocksAndTheirRecords();
    void readValueAndOriginTogether();
    void importChangesOnlyWhatItCarries();
    void readAskedBeforeAnImportKeepsIt();
    void readAskedBeforeTypingKeepsIt_data();
    void readAskedBeforeTypingKeepsIt();
    void typingWholeAndInPart();
    void refusedTextIsNoValue();
    void emptiedWordComesFromNowhere();
    void answeredWriteMakesEqualWordsTheUnits();
    void answeredWriteReachesTheModelWhoeverSentIt();
    void unitsOfAGroup();
    void answeredWriteKeepsWhatCameAfterIt_data();
    void answeredWriteKeepsWhatCameAfterIt();
    void resetMarksWhatCameFromTheUnit();
};

void TestParameterModel::blocksAndTheirRecords()
{
    QCOMPARE(ParameterModel::holding(0x1800), &ParameterModel::protection());
    QCOMPARE(ParameterModel::holding(0x18CF), &ParameterModel::protection());
    QCOMPARE(ParameterModel::holding(0x18D0), nullptr);
    QCOMPARE(ParameterModel::holding(0x1C89), &ParameterModel::pack());
    QCOMPARE(ParameterModel::holding(0x1C8A), nullptr);
    QCOMPARE(ParameterModel::holding(0x203F), &ParameterModel::capacity());
    QCOMPARE(ParameterModel::holding(0x244D), &ParameterModel::module());
    QCOMPARE(ParameterModel::holding(0x244E), nullptr);
    QCOMPARE(ParameterModel::holding(0x2100), nullptr);

    // The records follow in host order, the module's byte groups reversed.
    QByteArray module(78, '\0');
    module.replace(0, 6, QByteArray::fromHex("a1b2c3d4e5f6"));
    module.replace(0x42, 2, words({30}));
    ParameterModel::module().setRead(module, 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(moduleInfo.wifi), 6).toHex(), QByteArray("f6e5d4c3b2a1"));
    QCOMPARE(moduleInfo.wlfdDelay, uint16_t(30));
    ParameterModel::pack().setTyped(0x1C76, words({7}));
    QCOMPARE(packInfo.dealType, uint16_t(7));
    ParameterModel::clearAll();
    QCOMPARE(packInfo.dealType, uint16_t(0));
    QCOMPARE(moduleInfo.wlfdDelay, uint16_t(0));
}

void TestParameterModel::readValueAndOriginTogether()
{
    ParameterModel &model = ParameterModel::capacity();
    QSignalSpy changed(&model, &ParameterModel::changed);
    QVERIFY(!model.supplied(0x2000, 2));
    QCOMPARE(model.origin(0x2000).kind, Origin::Nothing);
    model.setRead(capacityOf(0x12) + "past the block", 3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.bytes(), capacityOf(0x12));
    QCOMPARE(model.word(0x203E), uint16_t(0x1212));
    QCOMPARE(adjInfo.functionCfg, uint16_t(0x1212));
    QCOMPARE(model.suppliedWords().count(true), 32);
    const Origin origin = model.origin(0x2010);
    QCOMPARE(origin.kind, Origin::Read);
    QCOMPARE(origin.unit, 3);
    QVERIFY(qAbs(origin.at.secsTo(QDateTime::currentDateTime())) < 60);
    // A reply that does not hold the block is no read of it.
    model.setRead(capacityOf(0x34).left(62), 4);
    QCOMPARE(model.word(0x2000), uint16_t(0x1212));
    QCOMPARE(model.origin(0x2000).unit, 3);
    QCOMPARE(changed.count(), 1);
}

void TestParameterModel::importChangesOnlyWhatItCarries()
{
    ParameterModel &model = ParameterModel::pack();
    model.setTyped(0x1C04, words({3400}));
    model.setImported(0x1C06, words({30}), "a.cfig");
    model.setImported(0x1C58, QByteArray("NAME").leftJustified(30, '\0'), "a.cfig");
    QCOMPARE(model.word(0x1C04), uint16_t(3400));
    QCOMPARE(model.origin(0x1C04).kind, Origin::Typed);
    QCOMPARE(model.origin(0x1C06).kind, Origin::File);
    QCOMPARE(model.origin(0x1C06).file, QString("a.cfig"));
    QCOMPARE(model.origin(0x1C74).kind, Origin::File);
    QVERIFY(model.supplied(0x1C58, 30));
    QVERIFY(!model.supplied(0x1C00, 2));
    QCOMPARE(model.suppliedWords().count(true), 2 + 15);
}

// A word is supplied only when every bit of it is known.
void TestParameterModel::typingWholeAndInPart()
{
    ParameterModel &model = ParameterModel::capacity();
    model.setTypedBits(0x203E, 0x0003, 0x0001);
    QCOMPARE(model.word(0x203E), uint16_t(0x0001));
    QCOMPARE(model.knownBits(0x203F), uint8_t(0x03));
    QVERIFY(!model.supplied(0x203E, 2));
    for (uint16_t field = 0x000C; field; field = uint16_t(field << 2))
        model.setTypedBits(0x203E, field, 0);
    QVERIFY(model.supplied(0x203E, 2));
    QCOMPARE(model.origin(0x203E).kind, Origin::Typed);

    // On a word read from a unit, a typed field keeps the rest as read, and
    // where it came from.
    model.setRead(capacityOf(0x55), 2);
    model.setTypedBits(0x203C, 0x00F0, 0x0050);
    QCOMPARE(model.word(0x203C), uint16_t(0x5555));
    model.setTypedBits(0x203C, 0x000F, 0);
    QCOMPARE(model.word(0x203C), uint16_t(0x5550));
    QCOMPARE(model.origin(0x203C).kind, Origin::Typed);
    QCOMPARE(model.units(0x203C, 2, false), QList<int>{2});
    // A byte of a word typed: the other byte still the unit's.
    ParameterModel &module = ParameterModel::module();
    module.setRead(QByteArray(78, '\x01'), 5);
    module.setTyped(0x2401, "\x09");
    QCOMPARE(module.word(0x2400), uint16_t(0x0109));
    QCOMPARE(module.units(0x2400, 2, false), QList<int>{5});
    // Typed whole, a word is nobody's unit's any more.
    model.setTyped(0x203C, words({0x0055}));
    QCOMPARE(model.units(0x203C, 2, false), QList<int>());
}

void TestParameterModel::refusedTextIsNoValue()
{
    ParameterModel &model = ParameterModel::capacity();
    model.setRead(capacityOf(0), 1);
    model.setRefused(0x2010, 4, "12,5");
    QCOMPARE(model.refusedText(0x2010), QString("12,5"));
    QVERIFY(model.refusedText(0x2012).isNull());
    QVERIFY(model.refused(0x2012, 2));
    QVERIFY(!model.supplied(0x2012, 2));
    QCOMPARE(model.refusedWords().count(true), 2);
    QCOMPARE(model.suppliedWords().count(true), 30);
    // A value typed, read or imported in its place takes the text away.
    model.setTyped(0x2010, words({0, 125}));
    QVERIFY(!model.refused(0x2010, 4));
    model.setRefused(0x2010, 4, "x");
    model.setImported(0x2012, words({1}), "f.cfig");
    QVERIFY(!model.refused(0x2010, 4));
    model.setRefused(0x2000, 2, "y");
    model.setRead(capacityOf(0), 1);
    QCOMPARE(model.refusedWords().count(true), 0);
}

// A page's read that went out before an import and lands after it is the
// older of the two: the words the file carried keep its values and its name;
// a read asked for after the import replaces them.
void TestParameterModel::readAskedBeforeAnImportKeepsIt()
{
    ParameterModel &model = ParameterModel::protection();
    model.setRead(QByteArray(208, '\x01'), 1, 10);
    model.setImported(0x1802, words({3555}), "f.cfig", 12);
    model.setRead(QByteArray(208, '\x02'), 1, 12);
    QCOMPARE(model.word(0x1802), uint16_t(3555));
    QCOMPARE(model.origin(0x1802).kind, Origin::File);
    QCOMPARE(model.origin(0x1802).file, QString("f.cfig"));
    QCOMPARE(model.word(0x1800), uint16_t(0x0202));
    QCOMPARE(model.origin(0x1800).kind, Origin::Read);
    QCOMPARE(bmsProInfo.cellOV_alarmValue, uint16_t(0x0202));
    model.setRead(QByteArray(208, '\x03'), 1, 13);
    QCOMPARE(model.word(0x1802), uint16_t(0x0303));
    QCOMPARE(model.origin(0x1802).kind, Origin::Read);
}

void TestParameterModel::readAskedBeforeTypingKeepsIt_data()
{
    // Each change below is made once 12 requests were sent, on the option
    // word 0x203E of a model that holds 0x0F0F there, read from unit 3.
    QTest::addColumn<Change>("typing");
    // After the answer of unit 1 (all 0x55) to request 12, sent before the typing:
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("knownBits");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("unit");
    // The unit whose answer the word kept its value against (its 0x5555); 0: none.
    QTest::addColumn<int>("keptAgainst");
    const int typed = int(Origin::Typed);
    QTest::newRow("a value") << Change([](ParameterModel &m) { m.setTyped(0x203E, words({0x1234}), 12); })
                             << 0x1234 << 0xFFFF << QString() << typed << 0 << 1;
    QTest::newRow("a text that is no value")
        << Change([](ParameterModel &m) { m.setRefused(0x203E, 2, "12a", 12); }) << 0x0F0F << 0xFFFF << "12a"
        << typed << 3 << 1;
    QTest::newRow("the field emptied") << Change([](ParameterModel &m) { m.setUnsupplied(0x203E, 2, 12); }) << 0
                                       << 0 << QString() << int(Origin::Nothing) << 0 << 1;
    // The answer brings the bits nobody touched since, and the unit they came from.
    QTest::newRow("one box ticked") << Change([](ParameterModel &m) { m.setTypedBits(0x203E, 0x0003, 0x0002, 12); })
                                    << 0x5556 << 0xFFFF << QString() << typed << 1 << 1;
    QTest::newRow("one byte") << Change([](ParameterModel &m) { m.setTyped(0x203F, QByteArray(1, '\x07'), 12); })
                              << 0x5507 << 0xFFFF << QString() << typed << 1 << 1;
    QTest::newRow("a box ticked before the request went out, one after")
        << Change([](ParameterModel &m) {
               m.setTypedBits(0x203E, 0x0300, 0x0000, 11);
               m.setTypedBits(0x203E, 0x0003, 0x0002, 12);
           })
        << 0x5556 << 0xFFFF << QString() << typed << 1 << 1;
    QTest::newRow("a value typed before the request went out")
        << Change([](ParameterModel &m) { m.setTyped(0x203E, words({0x1234}), 11); }) << 0x5555 << 0xFFFF << QString()
        << int(Origin::Read) << 1 << 0;
}

// What the user typed while a read was on the line is newer than the unit's
// answer, as an import is: it stays, as typed; only the answer to a read
// asked for after the typing replaces it.
void TestParameterModel::readAskedBeforeTypingKeepsIt()
{
    QFETCH(Change, typing);
    QFETCH(int, word);
    QFETCH(int, knownBits);
    QFETCH(QString, refused);
    QFETCH(int, origin);
    QFETCH(int, unit);
    QFETCH(int, keptAgainst);
    ParameterModel &model = ParameterModel::capacity();
    model.setRead(capacityOf(0x0F), 3, 10);
    typing(model);
    model.setRead(capacityOf(0x55), 1, 12);
    QCOMPARE(int(model.word(0x203E)), word);
    QCOMPARE((model.knownBits(0x203E) << 8) | model.knownBits(0x203F), knownBits);
    QCOMPARE(model.refusedText(0x203E), refused);
    QCOMPARE(int(model.origin(0x203E).kind), origin);
    QCOMPARE(model.origin(0x203E).unit, unit);
    QCOMPARE(int(adjInfo.functionCfg), word);
    // What the unit answered is kept beside, for the page to say.
    const ParameterModel::KeptAnswer answer = model.keptAnswer(0x203E, 2);
    QCOMPARE(answer.unit, keptAgainst);
    QCOMPARE(answer.bytes.toHex(), QByteArray(keptAgainst ? "5555" : ""));
    QCOMPARE(model.keptAnswer(0x203F, 1).bytes.toHex(), QByteArray(keptAgainst ? "55" : ""));
    QCOMPARE(model.keptAnswer(0x203C, 2).unit, 0);
    // The rest of the block is the unit's.
    QCOMPARE(model.word(0x203C), uint16_t(0x5555));
    QCOMPARE(model.origin(0x203C).kind, Origin::Read);

    model.setRead(capacityOf(0x66), 1, 13);
    QCOMPARE(model.keptAnswer(0x203E, 2).unit, 0);
    QCOMPARE(model.word(0x203E), uint16_t(0x6666));
    QCOMPARE(model.origin(0x203E).kind, Origin::Read);
    QVERIFY(!model.refused(0x203E, 2));
    QVERIFY(model.supplied(0x203E, 2));
}

void TestParameterModel::emptiedWordComesFromNowhere()
{
    ParameterModel &model = ParameterModel::protection();
    model.setRead(QByteArray(208, '\x0E'), 1);
    model.setUnsupplied(0x1800, 2);
    QCOMPARE(model.word(0x1800), uint16_t(0));
    QCOMPARE(bmsProInfo.cellOV_alarmValue, uint16_t(0));
    QCOMPARE(model.origin(0x1800).kind, Origin::Nothing);
    QVERIFY(!model.supplied(0x1800, 2));
    QCOMPARE(model.units(0x1800, 2, false), QList<int>());
    // One byte of a module word emptied: the word is no value, its other byte still the unit's.
    ParameterModel &module = ParameterModel::module();
    module.setRead(QByteArray(78, '\x01'), 5);
    module.setUnsupplied(0x2412, 1);
    QVERIFY(!module.supplied(0x2412, 2));
    QVERIFY(module.known(0x2413, 1));
    QCOMPARE(module.units(0x2412, 2, false), QList<int>{5});
}

// A write is the unit's value only where the model still holds what was sent.
void TestParameterModel::answeredWriteMakesEqualWordsTheUnits()
{
    ParameterModel &model = ParameterModel::protection();
    model.setRead(QByteArray(208, '\0'), 1);
    model.setTyped(0x1800, words({3600, 3500}));
    model.setTypedBits(0x1804, 0x00FF, 0x0010);
    ParameterModel::written(2, 0x1800, words({3600, 9999, 0x0010}), ParameterModel::changes(), 1);
    QCOMPARE(model.origin(0x1800).kind, Origin::Written);
    QCOMPARE(model.origin(0x1800).unit, 2);
    QCOMPARE(model.origin(0x1802).kind, Origin::Typed);
    QCOMPARE(model.origin(0x1804).kind, Origin::Written);
    // A write no model holds changes nothing.
    QCOMPARE(ParameterModel::holding(0x2100), nullptr);
    const auto state = [] {
        QList<QByteArray> blocks;
        for (ParameterModel *m : {&ParameterModel::protection(), &ParameterModel::pack(),
                                  &ParameterModel::capacity(), &ParameterModel::module()})
            blocks << m->bytes();
        return blocks;
    };
    const QList<QByteArray> before = state();
    ParameterModel::written(2, 0x2100, words({1}), ParameterModel::changes(), 1);
    QCOMPARE(state(), before);
    QCOMPARE(model.origin(0x1800).unit, 2);
    QCOMPARE(model.origin(0x1802).kind, Origin::Typed);
    // What nobody supplied, sent on the user's word, is the unit's once it answered.
    ParameterModel::capacity().setTypedBits(0x203E, 0x0003, 0x0001);
    ParameterModel::written(3, 0x203E, words({0x0001}), ParameterModel::changes(), 1);
    QVERIFY(ParameterModel::capacity().supplied(0x203E, 2));
    QCOMPARE(ParameterModel::capacity().units(0x2000, 64, true), QList<int>{3});
}

// A write sent around the pages (the protocol box) is what the unit holds now:
// the model takes its bytes over read or imported ones, so every page shows
// them and write-all sends them; only the user's newer typing stays.
void TestParameterModel::answeredWriteReachesTheModelWhoeverSentIt()
{
    ParameterModel &model = ParameterModel::pack();
    model.setRead(QByteArray(138, '\0'), 1);
    model.setImported(0x1C7E, words({3}), "a.cfig");
    model.setTyped(0x1C7A, words({1}));
    QSignalSpy changed(&model, &ParameterModel::changed);
    ParameterModel::written(1, 0x1C76, words({5}), ParameterModel::changes(), 1);
    ParameterModel::written(1, 0x1C7E, words({7}), ParameterModel::changes(), 1);
    ParameterModel::written(1, 0x1C7A, words({2}), ParameterModel::changes(), 1);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(model.word(0x1C76), uint16_t(5));
    QCOMPARE(packInfo.dealType, uint16_t(5));
    QCOMPARE(model.origin(0x1C76).kind, Origin::Written);
    QCOMPARE(model.word(0x1C7E), uint16_t(7));
    QCOMPARE(model.origin(0x1C7E).kind, Origin::Written);
    QCOMPARE(model.word(0x1C7A), uint16_t(1));
    QCOMPARE(model.origin(0x1C7A).kind, Origin::Typed);
    // Nobody supplied it before: the unit's answer makes it a value.
    ParameterModel::capacity().clear();
    ParameterModel::written(4, 0x2000, words({100}), ParameterModel::changes(), 1);
    QVERIFY(ParameterModel::capacity().supplied(0x2000, 2));
    QCOMPARE(ParameterModel::capacity().word(0x2000), uint16_t(100));
    QVERIFY(!ParameterModel::capacity().supplied(0x2002, 2));
}

void TestParameterModel::unitsOfAGroup()
{
    ParameterModel &model = ParameterModel::pack();
    QByteArray pack(138, '\0');
    model.setRead(pack, 4);
    model.setImported(0x1C00, words({1}), "f.cfig");
    ParameterModel::written(1, 0x1C02, words({0}), ParameterModel::changes(), 1);
    QCOMPARE(model.units(0x1C00, 6, false), QList<int>{4});
    QCOMPARE(model.units(0x1C00, 6, true), QList<int>{1});
    QCOMPARE(model.units(0x1C00, 2, false), QList<int>());
    QCOMPARE(model.units(0x1C00, 2, true), QList<int>());
    // Copied on to another unit, the words were written there, not read there.
    ParameterModel::written(2, 0x1C04, words({0}), ParameterModel::changes(), 1);
    QCOMPARE(model.units(0x1C04, 2, false), QList<int>());
    QCOMPARE(model.units(0x1C04, 2, true), QList<int>{2});
}

void TestParameterModel::answeredWriteKeepsWhatCameAfterIt_data()
{
    QTest::addColumn<Change>("meanwhile");  // between the bytes taken and the answer
    QTest::addColumn<int>("first");          // the words at 0x1800 and 0x1802 afterwards
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("origin");         // the origin's kind of the one at 0x1802
    QTest::addColumn<bool>("keptAgainst");   // it kept its value against the answer
    const int written = int(Origin::Written);
    QTest::newRow("nothing") << Change([](ParameterModel &) {}) << 3600 << 9999 << written << false;
    QTest::newRow("a change of another word")
        << Change([](ParameterModel &m) { m.setTyped(0x1810, words({7})); }) << 3600 << 9999 << written << false;
    QTest::newRow("an import") << Change([](ParameterModel &m) { m.setImported(0x1802, words({3555}), "f.cfig"); })
                               << 3600 << 3555 << int(Origin::File) << true;
    QTest::newRow("an import of the bytes written")
        << Change([](ParameterModel &m) { m.setImported(0x1802, words({9999}), "f.cfig"); }) << 3600 << 9999
        << int(Origin::File) << true;
    // The write below goes to unit 2 as request 5.
    const QByteArray read(208, '\x01');
    QTest::newRow("a read of another unit")
        << Change([read](ParameterModel &m) { m.setRead(read, 3, 4); }) << 0x0101 << 0x0101 << int(Origin::Read)
        << false;
    QTest::newRow("a read of the unit asked before the write went out")
        << Change([read](ParameterModel &m) { m.setRead(read, 2, 4); }) << 3600 << 9999 << written << false;
    QTest::newRow("a read of the unit asked after the write went out")
        << Change([read](ParameterModel &m) { m.setRead(read, 2, 6); }) << 0x0101 << 0x0101 << int(Origin::Read)
        << false;
    QTest::newRow("typing, then a read of the unit asked before")
        << Change([read](ParameterModel &m) {
               m.setTyped(0x1802, words({1234}));
               m.setRead(read, 2, 4);
           })
        << 3600 << 9999 << written << false;
    QTest::newRow("a read of the unit asked before, then typing")
        << Change([read](ParameterModel &m) {
               m.setRead(read, 2, 4);
               m.setTyped(0x1802, words({1234}));
           })
        << 3600 << 1234 << int(Origin::Typed) << true;
    QTest::newRow("a read of the unit asked before, then an import")
        << Change([read](ParameterModel &m) {
               m.setRead(read, 2, 4);
               m.setImported(0x1802, words({3555}), "f.cfig");
           })
        << 3600 << 3555 << int(Origin::File) << true;
    QTest::newRow("a read of the unit asked before, then emptied")
        << Change([read](ParameterModel &m) {
               m.setRead(read, 2, 4);
               m.setUnsupplied(0x1802, 2);
           })
        << 3600 << 0 << int(Origin::Nothing) << true;
    QTest::newRow("a read of the unit asked before, then its reset")
        << Change([read](ParameterModel &m) {
               m.setRead(read, 2, 4);
               ParameterModel::unitReset(2);
           })
        << 3600 << 9999 << written << false;
    QTest::newRow("typing") << Change([](ParameterModel &m) { m.setTyped(0x1802, words({1234})); }) << 3600 << 1234
                            << int(Origin::Typed) << true;
    QTest::newRow("one box ticked") << Change([](ParameterModel &m) { m.setTypedBits(0x1802, 0x0001, 0x0001); })
                                    << 3600 << 0x0001 << int(Origin::Typed) << true;
    QTest::newRow("emptied") << Change([](ParameterModel &m) { m.setUnsupplied(0x1802, 2); }) << 3600 << 0
                             << int(Origin::Nothing) << true;
}

// A write made from the model (write-all at its click, a Set) replaces, when
// answered, only words that did not change after it was made: what a read,
// an import or typing brought meanwhile keeps, with its origin. A read of the
// unit written to, asked for before the write went out, is older than the
// answer wherever it landed, and the answer replaces it.
void TestParameterModel::answeredWriteKeepsWhatCameAfterIt()
{
    QFETCH(Change, meanwhile);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, origin);
    QFETCH(bool, keptAgainst);
    ParameterModel &model = ParameterModel::protection();
    model.setRead(QByteArray(208, '\0'), 1);
    const quint64 madeAt = ParameterModel::changes();
    meanwhile(model);
    ParameterModel::written(2, 0x1800, words({3600, 9999}), madeAt, 5);
    QCOMPARE(model.word(0x1800), uint16_t(first));
    QCOMPARE(bmsProInfo.cellOV_alarmValue, uint16_t(first));
    QCOMPARE(model.word(0x1802), uint16_t(second));
    QCOMPARE(int(model.origin(0x1802).kind), origin);
    // Where the word kept what came later, the unit holds what it took.
    QCOMPARE(model.keptAnswer(0x1802, 2).unit, keptAgainst ? 2 : 0);
    QCOMPARE(model.keptAnswer(0x1802, 2).bytes.toHex(), QByteArray(keptAgainst ? "270f" : ""));
    if (origin == int(Origin::Written)) {
        QCOMPARE(model.origin(0x1802).unit, 2);
        QVERIFY(!model.origin(0x1802).beforeReset);
    }
    // Made later, the same answer is the unit's wherever it lands.
    ParameterModel::written(2, 0x1800, words({3600, 9999}), ParameterModel::changes(), 1);
    QCOMPARE(model.keptAnswer(0x1800, 2).unit, 0);
    QCOMPARE(model.word(0x1800), uint16_t(3600));
    QCOMPARE(model.origin(0x1800).kind, Origin::Written);
    QCOMPARE(model.origin(0x1800).unit, 2);
}

// A unit's acknowledged reset marks every word taken from it, read or written,
// a word typed in part included; other units' words, files and typing are not
// its. A later read or answered write is the unit's own again.
void TestParameterModel::resetMarksWhatCameFromTheUnit()
{
    ParameterModel &pack = ParameterModel::pack();
    pack.setRead(QByteArray(138, '\0'), 1);
    pack.setImported(0x1C00, words({1}), "f.cfig");
    pack.setTyped(0x1C02, words({2}));
    pack.setTypedBits(0x1C04, 0x0001, 0x0001);
    ParameterModel::written(2, 0x1C06, words({5}), ParameterModel::changes(), 1);
    ParameterModel::written(1, 0x1C08, words({6}), ParameterModel::changes(), 1);
    ParameterModel::capacity().setRead(capacityOf(0), 1);
    ParameterModel::protection().setRead(QByteArray(208, '\0'), 3);
    QSignalSpy changed(&pack, &ParameterModel::changed);

    ParameterModel::unitReset(1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!pack.origin(0x1C00).beforeReset);
    QVERIFY(!pack.origin(0x1C02).beforeReset);
    QVERIFY(pack.origin(0x1C04).beforeReset);
    QVERIFY(!pack.origin(0x1C06).beforeReset);
    QVERIFY(pack.origin(0x1C08).beforeReset);
    QVERIFY(pack.origin(0x1C0A).beforeReset);
    QVERIFY(ParameterModel::capacity().origin(0x2000).beforeReset);
    QVERIFY(!ParameterModel::protection().origin(0x1800).beforeReset);
    // Still values, but no longer the unit's: named apart.
    QVERIFY(pack.supplied(0x1C08, 2));
    QCOMPARE(pack.units(0x1C00, 12, false), QList<int>());
    QCOMPARE(pack.units(0x1C00, 12, true), QList<int>{2});
    QCOMPARE(pack.unitsReset(0x1C00, 12), QList<int>{1});
    ParameterModel::unitReset(1);
    QCOMPARE(changed.count(), 1);

    ParameterModel::written(1, 0x1C0A, words({7}), ParameterModel::changes(), 1);
    QVERIFY(!pack.origin(0x1C0A).beforeReset);
    pack.setRead(QByteArray(138, '\0'), 1);
    QCOMPARE(pack.unitsReset(0x1C00, 138), QList<int>());
    QCOMPARE(pack.units(0x1C00, 138, false), QList<int>{1});

    // What the unit answered against a value typed is no longer known to be what it holds.
    ParameterModel &protection = ParameterModel::protection();
    protection.setTyped(0x1802, words({9}), 5);
    protection.setRead(QByteArray(208, '\0'), 1, 5);
    QCOMPARE(protection.keptAnswer(0x1802, 2).unit, 1);
    ParameterModel::unitReset(1);
    QCOMPARE(protection.keptAnswer(0x1802, 2).unit, 0);
    QCOMPARE(protection.word(0x1802), uint16_t(9));
}

QTEST_GUILESS_MAIN(TestParameterModel)
#include "tst_parametermodel.moc"
