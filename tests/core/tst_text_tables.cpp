/*
 * Checks the shared text tables against fixed expectations: the length of each string list, what
 * its accessor returns inside and outside that list, and chosen entries whose index is a protocol
 * bit or event code. The length, bounds and bit-name checks are data driven, a _data() function
 * filling the rows that the function of the same name fetches. Lengths are written out as numbers,
 * so adding or removing an entry fails here until the count in the rows is changed too.
 */
#include <QtTest>

#include "core/text_tables.h"

using Accessor = QString (*)(int);
// Lets a plain function pointer travel through a test data column; addColumn() and QFETCH need the
// type known to Qt's meta-type system.
Q_DECLARE_METATYPE(Accessor)

class TestTextTables : public QObject
{
    Q_OBJECT
private slots:
    void listSizes_data();
    void listSizes();
    void accessorBounds_data();
    void accessorBounds();
    void bitNames_data();
    void bitNames();
    void eventCodes();
    void headers();
    void baudCodes();
};

void TestTextTables::listSizes_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("size");
    QTest::newRow("voltage protections") << sl_volProList << 8;
    QTest::newRow("temperature protections") << sl_tempProList << 5;
    QTest::newRow("pack alarms") << sl_packAlarmList << 12;
    QTest::newRow("switch states") << sl_fetStatusList << 4;
    QTest::newRow("protection word") << sl_protectList << 32;
    // One more than the 18 alarm bits: index 18 holds the full-charge name, which follows bits 0
    // to 17.
    QTest::newRow("alarm word") << sl_alarmList << 19;
    QTest::newRow("history events") << sl_hisEventList << 96;
    QTest::newRow("cell table header") << sl_headTabVolJTZW << 7;
    QTest::newRow("temperature table header") << sl_headTabTempJTZW << 7;
    QTest::newRow("real-data header") << sl_headTabRealJTZW << 51;
    QTest::newRow("parallel-data header") << sl_headTabPollJTZW << 37;
    QTest::newRow("boot-loader rates") << uBaudList << 19;
}

void TestTextTables::listSizes()
{
    QFETCH(QStringList, list);
    QFETCH(int, size);
    QCOMPARE(list.size(), size);
}

void TestTextTables::accessorBounds_data()
{
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<int>("size");
    const struct {
        const char *name;
        Accessor accessor;
        int size;
    } lists[] = {
        {"volProList", volProList, 8},     {"tempProList", tempProList, 5},
        {"packAlarmList", packAlarmList, 12}, {"fetStatusList", fetStatusList, 4},
        {"protectList", protectList, 32},  {"alarmList", alarmList, 19},
        {"hisEventList", hisEventList, 96},
    };
    for (const auto &list : lists)
        QTest::newRow(list.name) << list.accessor << list.size;
}

// The last valid index names something (or is a defined empty event); every
// index outside the list gives an empty text, never a read past the array.
void TestTextTables::accessorBounds()
{
    QFETCH(Accessor, accessor);
    QFETCH(int, size);
    // The size stands in for the list here: 96 occurs in one row, hisEventList, whose code 0 has
    // no name. The other lists must give a text at index 0.
    QVERIFY(!accessor(0).isEmpty() || size == 96);
    for (int outside : {-1, size, size + 1, 1000, INT_MIN, INT_MAX})
        QVERIFY2(accessor(outside).isEmpty(), qPrintable(QString::number(outside)));
}

// The accessors run while the rows are built, so bitNames() merely compares two finished strings.
// The rows pick first, last and middle indexes, where an entry inserted or dropped in between
// would shift the names.
void TestTextTables::bitNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("voltage protection 0") << volProList(0) << "单体过压保护";
    QTest::newRow("voltage protection 7") << volProList(7) << "总压过压保护";
    QTest::newRow("temperature protection 4") << tempProList(4) << "MOS温度保护";
    QTest::newRow("pack alarm 11") << packAlarmList(11) << "SOC告警";
    QTest::newRow("switch state 3") << fetStatusList(3) << "充电状态";
    QTest::newRow("protection bit 0") << protectList(0) << "单体过压";
    QTest::newRow("protection bit 25") << protectList(25) << "满充保护";
    QTest::newRow("protection bit 31") << protectList(31) << "放电过流锁定";
    QTest::newRow("alarm bit 17") << alarmList(17) << "RTC异常";
    QTest::newRow("full-charge name after the alarm bits") << alarmList(18) << "电池满电";
}

void TestTextTables::bitNames()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void TestTextTables::eventCodes()
{
    QCOMPARE(hisEventList(1), QString("系统启动"));
    QCOMPARE(hisEventList(13), QString("看门狗溢出事件"));
    QCOMPARE(hisEventList(33), QString("单体过压告警"));
    QCOMPARE(hisEventList(47), QString("环境低温告警"));
    QCOMPARE(hisEventList(65), QString("单体过压保护"));
    QCOMPARE(hisEventList(94), QString("短路保护尝试"));

    // Events 1-13, alarms 33-47 and protections 65-94 have names; no other code.
    for (int code = 0; code < 96; ++code) {
        // With 13, 15 and 30 codes in the three ranges, 58 of the 96 are named and 38 must be
        // empty.
        const bool named = (code >= 1 && code <= 13) || (code >= 33 && code <= 47)
                           || (code >= 65 && code <= 94);
        // The inequality checks both directions at once: a named code must not be empty, and an
        // unnamed one must be. Code 14, for example, has named false, so isEmpty() has to be true.
        QVERIFY2(hisEventList(code).isEmpty() != named, qPrintable(QString::number(code)));
    }
}

void TestTextTables::headers()
{
    const QStringList cells = headTabVolJTZW();
    // Two groups of three columns stand side by side, with an empty caption at index 3 between
    // them.
    QCOMPARE(cells, QStringList({"序号", "电压", "单位", "", "序号", "电压", "单位"}));
    const QStringList temps = headTabTempJTZW();
    QCOMPARE(temps, QStringList({"名称", "温度", "单位", "", "名称", "温度", "单位"}));

    const QStringList real = headTabRealJTZW();
    QCOMPARE(real.size(), 51);
    QCOMPARE(real.at(0), QString("序号"));
    QCOMPARE(real.at(29), QString("单体个数"));
    // Positions follow from the count columns: cell 1 is at 29 + 1 = 30 and cell 16 at 45, right
    // before the temperature count at 46.
    for (int cell = 1; cell <= 16; ++cell)
        QCOMPARE(real.at(29 + cell), QString("单体%1(mV)").arg(cell));
    QCOMPARE(real.at(46), QString("温度个数"));
    // The four temperatures take 47 to 50, and 50 is the last index of the 51 columns.
    for (int temp = 1; temp <= 4; ++temp)
        QCOMPARE(real.at(46 + temp), QString("温度%1(℃)").arg(temp));
}

void TestTextTables::baudCodes()
{
    QCOMPARE(uBaudList.first(), QString("9600"));
    QCOMPARE(uBaudList.at(3), QString("38400"));
    QCOMPARE(uBaudList.at(15), QString("921600"));
    QCOMPARE(uBaudList.last(), QString("2000000"));
    // toInt() gives 0 for a text that is not a number, so this also catches a rate with a unit or
    // a stray character.
    for (const QString &rate : uBaudList)
        QVERIFY(rate.toInt() >= 9600);
}

// Runs without an application object, which these plain string lookups do not need.
QTEST_APPLESS_MAIN(TestTextTables)
#include "tst_text_tables.moc"
