/*
 * Feeds hand-built battery records to a RealDataTable and checks the cell texts, export line,
 * header and view settings that come out. fixture() supplies one known record; a test changes the
 * words it is about, adds the record with addRow() and reads the texts back with cellText(). Qt
 * Test runs the private slots, and a slot with a matching _data slot runs once per data row.
 * Installed translators belong to the whole application, so the expected texts are the
 * untranslated Chinese ones unless a test switches the language, and cleanup() undoes such a
 * switch.
 */
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTranslator>
#include <QtTest>

#include "core/catalogue.h"
#include "core/text_tables.h"
#include "monitor/realdatatable.h"
#include "protocol/bms_records.h"
#include "tests/support/liverecordbuilder.h"

namespace {

// Month, day, hour, minute and second have one digit each, so the expected "2024/03/05 07:08:09"
// also checks the zero padding.
const QDateTime fixtureTime(QDate(2024, 3, 5), QTime(7, 8, 9));


uint16_t tempRaw(double celsius)
{
    return LiveRecordBuilder::tempRaw(celsius);
}

// A reply of a 4-cell pack with 3 sensors, charging, a few bits in every word.
BmsBasicInfo fixture()
{
    using B = BmsBasicInfo;
    // The current is stored in hundredths with an offset of 300000, so 301234 shows as 12.34.
    // Cells step up by one from 3301 and sensors step down by one degree from 25.1, so
    // neighbouring columns differ and a shifted one is noticed.
    return LiveRecordBuilder()
        .set(&B::packVol, 5321)
        .current(301234)
        .set(&B::soc, 5012)
        .set(&B::soh, 97)
        .protect((1u << 1) | (1u << 3))
        .alarm((1u << 0) | (1u << 17))
        .set(&B::mosBits, 0x83)
        .set(&B::signalBits, 0x05)
        .set(&B::rmCap, 10050)
        .set(&B::fullCap, 20000)
        .set(&B::nomCap, 20500)
        .set(&B::tempMos, tempRaw(25.1))
        .set(&B::tempAir, tempRaw(20.0))
        .set(&B::packState, 1)
        .set(&B::cycNum, 123)
        .set(&B::volMaxNum, 5)
        .set(&B::volMax, 3350)
        .set(&B::volMinNum, 9)
        .set(&B::volMin, 3300)
        .set(&B::volAve, 3325)
        .set(&B::tempMaxNum, 2)
        .set(&B::tempMax, tempRaw(26.0))
        .set(&B::tempMinNum, 3)
        .set(&B::tempMin, tempRaw(22.0))
        .cells(4, 3301)
        .sensors(3, tempRaw(25.1), -10);
}

// Goes by the table's own columnCount(), so comparing the result with a fixed list also catches an
// added or missing column.
QStringList rowTexts(const RealDataTable &table, int row)
{
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column)
        texts << table.cellText(row, column);
    return texts;
}

// Zero-based indexes for cellText(). Sixteen cells fill columns 30 to 45, the sensor count is 46
// and four sensors fill 47 to 50, which makes 51 columns.
enum Column { Number = 0, Time = 1, Protection = 7, Alarm = 8, Mos = 9, PackState = 15, Signal = 16,
              TempDiff = 24, FirstCell = 30, TempCount = 46, FirstTemp = 47 };

} // namespace

// The rows of the real-data table, made from fixture records.
class TestRealDataTable : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void fullRow();
    void newestOnTopAndNumbering();
    void clearRestartsNumbering();
    void codedTexts_data();
    void codedTexts();
    void beyondCounts_data();
    void beyondCounts();
    void numberFormats_data();
    void numberFormats();
    void exportLine();
    void languageSwitch();
    void shownInView();
    void columnsFittedBeforeShown();

private:
    // Uses a fresh table for each call, so the record is always row 0.
    QString cell(const BmsBasicInfo &info, int column)
    {
        RealDataTable table;
        table.addRow(info, 0, fixtureTime);
        return table.cellText(0, column);
    }

    QTranslator translator;
};

void TestRealDataTable::cleanup()
{
    // A failed check returns from the test at once and would skip a removal at its end. Removing a
    // translator that is not installed does nothing, so this can run after every test.
    QCoreApplication::removeTranslator(&translator);
}

void TestRealDataTable::fullRow()
{
    RealDataTable table;
    QCOMPARE(table.columnCount(), 51);
    QCOMPARE(table.rowCount(), 0);
    table.addRow(fixture(), 4, fixtureTime);
    QCOMPARE(table.rowCount(), 1);
    // Column 18 is volMax - volMin, 3350 - 3300 = 50, and column 24 is tempMax - tempMin, 26.0 -
    // 22.0 = 4.0. Each name taken from a bit word is followed by a dash, the last one too. With 4
    // cells and 3 sensors, 12 cell columns and one sensor column show "--".
    const QStringList expected = {
        "1", "2024/03/05 07:08:09", "4", "53.21", "12.34", "50.12", "97",
        "单体欠压-总压欠压-", "单体过压-RTC异常-", "放电MOS-充电MOS-限流MOS-",
        "100.50", "200.00", "205.00", "25.1", "20.0", "充电", "充电信号-按键信号-", "123",
        "50", "3325", "5", "3350", "9", "3300", "4.0", "2", "26.0", "3", "22.0", "4",
        "3301", "3302", "3303", "3304", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--",
        "3", "25.1", "24.1", "23.1", "--"};
    QCOMPARE(rowTexts(table, 0), expected);
    // One past the last row, one past the last column and a negative row each give an empty text.
    QCOMPARE(table.cellText(1, 0), QString());
    QCOMPARE(table.cellText(0, 51), QString());
    QCOMPARE(table.cellText(-1, 3), QString());
}

void TestRealDataTable::newestOnTopAndNumbering()
{
    RealDataTable table;
    BmsBasicInfo info = fixture();
    for (int i = 0; i < 3; ++i) {
        info.packVol = uint16_t(5000 + i);
        table.addRow(info, i, fixtureTime.addSecs(i));
    }
    QCOMPARE(table.rowCount(), 3);
    // Numbers count from the oldest record while rows count from the newest: the third record
    // added is number 3 in row 0, and the first keeps number 1 but has moved down to row 2.
    QCOMPARE(table.cellText(0, Number), QString("3"));
    QCOMPARE(table.cellText(0, 2), QString("2"));
    QCOMPARE(table.cellText(0, 3), QString("50.02"));
    QCOMPARE(table.cellText(0, Time), QString("2024/03/05 07:08:11"));
    QCOMPARE(table.cellText(2, Number), QString("1"));
    QCOMPARE(table.cellText(2, 3), QString("50.00"));
    QCOMPARE(table.cellText(2, Time), QString("2024/03/05 07:08:09"));
}

void TestRealDataTable::clearRestartsNumbering()
{
    RealDataTable table;
    // Watches from before the first row, so a count of 1 after clear() also shows that addRow()
    // does not reset the model, which would cost a view its selection.
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    table.addRow(fixture(), 0, fixtureTime);
    table.addRow(fixture(), 0, fixtureTime);
    table.clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.cellText(0, Number), QString());
    table.addRow(fixture(), 0, fixtureTime);
    table.addRow(fixture(), 0, fixtureTime);
    QCOMPARE(table.cellText(0, Number), QString("2"));
    QCOMPARE(table.cellText(1, Number), QString("1"));
}

void TestRealDataTable::codedTexts_data()
{
    QTest::addColumn<uint>("protectBits");
    QTest::addColumn<uint>("alarmBits");
    QTest::addColumn<int>("mosBits");
    QTest::addColumn<int>("signalBits");
    QTest::addColumn<int>("packState");
    QTest::addColumn<QStringList>("texts");  // protection, alarm, switches, signals, state

    QTest::newRow("nothing set, standby") << 0u << 0u << 0 << 0 << 0 << QStringList{"", "", "", "", "待机"};
    // Protection bit 25 is full charge. It is left out of the protection text and goes ahead of
    // the names from the alarm word.
    QTest::newRow("full charge moves to the alarms, first")
        << (1u << 25) << 1u << 0 << 0 << 2 << QStringList{"", "电池满电-单体过压-", "", "", "放电"};
    // The names come from protectList() itself, so this row checks the choice and order of the
    // bits, 24 then 26 with 25 taken out, and not the wording.
    QTest::newRow("full charge beside other protections")
        << ((1u << 25) | (1u << 24) | (1u << 26)) << 0u << 0 << 0 << 1
        << QStringList{protectList(24) + "-" + protectList(26) + "-", "电池满电-", "", "", "充电"};
    QTest::newRow("protection bits 27 to 31 are not listed") << 0xF8000000u << 0u << 0 << 0 << 0
                                                             << QStringList{"", "", "", "", "待机"};
    QTest::newRow("protections ascending, whole word") << 0x00000081u << 0u << 0 << 0 << 0
                                                       << QStringList{"单体过压-放电过流2-", "", "", "", "待机"};
    QTest::newRow("protection in the high word") << 0x00010000u << 0u << 0 << 0 << 0
                                                 << QStringList{protectList(16) + "-", "", "", "", "待机"};
    // 0xFFFC0000 sets bits 18 to 31 and the next row sets 16 and 17, so together they fix the end
    // of the alarm list at bit 17.
    QTest::newRow("alarm bit 18 and above are not listed") << 0u << 0xFFFC0000u << 0 << 0 << 0
                                                           << QStringList{"", "", "", "", "待机"};
    QTest::newRow("alarms in the high word") << 0u << 0x00030000u << 0 << 0 << 0
                                             << QStringList{"", "EEP故障-RTC异常-", "", "", "待机"};
    QTest::newRow("every switch")
        << 0u << 0u << 0xFF << 0 << 0
        << QStringList{"", "", "放电MOS-充电MOS-预充MOS-加热MOS-风扇MOS-干接点1-干接点2-限流MOS-", "", "待机"};
    QTest::newRow("every signal, high bits ignored")
        << 0u << 0u << 0 << 0xFF << 0 << QStringList{"", "", "", "充电信号-负载在线-按键信号-", "待机"};
    QTest::newRow("unknown state shows standby") << 0u << 0u << 0 << 0 << 7 << QStringList{"", "", "", "", "待机"};
}

void TestRealDataTable::codedTexts()
{
    QFETCH(uint, protectBits);
    QFETCH(uint, alarmBits);
    QFETCH(int, mosBits);
    QFETCH(int, signalBits);
    QFETCH(int, packState);
    QFETCH(QStringList, texts);
    BmsBasicInfo info = fixture();
    // Replaces all five coded words of the fixture, so only the bits of the data row reach the
    // texts.
    LiveRecordBuilder::setWords(info.protectBits, protectBits);
    LiveRecordBuilder::setWords(info.alarmBits, alarmBits);
    info.mosBits = uint16_t(mosBits);
    info.signalBits = uint16_t(signalBits);
    info.packState = uint16_t(packState);
    RealDataTable table;
    table.addRow(info, 0, fixtureTime);
    QCOMPARE(QStringList({table.cellText(0, Protection), table.cellText(0, Alarm), table.cellText(0, Mos),
                          table.cellText(0, Signal), table.cellText(0, PackState)}),
             texts);
}

void TestRealDataTable::beyondCounts_data()
{
    QTest::addColumn<int>("cellNum");
    QTest::addColumn<int>("tempNum");
    QTest::addColumn<int>("cellsShown");
    QTest::addColumn<int>("tempsShown");
    QTest::newRow("3 cells, 2 sensors") << 3 << 2 << 3 << 2;
    QTest::newRow("none") << 0 << 0 << 0 << 0;
    QTest::newRow("16 cells, 4 sensors") << 16 << 4 << 16 << 4;
    // Cells beyond 16 and sensors beyond 4 have no column; they are dropped and must not spill
    // into the columns behind.
    QTest::newRow("more than the columns") << 24 << 8 << 16 << 4;
    QTest::newRow("counts beyond the record") << 60 << 16 << 16 << 4;
}

void TestRealDataTable::beyondCounts()
{
    QFETCH(int, cellNum);
    QFETCH(int, tempNum);
    QFETCH(int, cellsShown);
    QFETCH(int, tempsShown);
    BmsBasicInfo info = fixture();
    info.cellNum = uint16_t(cellNum);
    info.tempNum = uint16_t(tempNum);
    RealDataTable table;
    table.addRow(info, 0, fixtureTime);
    // The count columns repeat the received number, so a count of 60 reads "60" beside 16 cell
    // texts.
    QCOMPARE(table.cellText(0, 29), QString::number(cellNum));
    QCOMPARE(table.cellText(0, TempCount), QString::number(tempNum));
    // The builder's slots past its count of 4 hold values too, so 16 cells expect 3301 to 3316.
    // With a count of 3 the fourth slot still holds 3304 but must read "--".
    for (int i = 0; i < 16; ++i)
        QCOMPARE(table.cellText(0, FirstCell + i), i < cellsShown ? QString::number(3301 + i) : QString("--"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(table.cellText(0, FirstTemp + i), i < tempsShown ? QString::number(25.1 - i, 'f', 1) : QString("--"));
}

void TestRealDataTable::numberFormats_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");
    QTest::addColumn<uint>("raw");
    QTest::addColumn<QString>("text");
    QTest::newRow("current zero") << 4 << "packCur" << 300000u << "0.00";
    QTest::newRow("current discharging") << 4 << "packCur" << 298766u << "-12.34";
    QTest::newRow("current lowest") << 4 << "packCur" << 0u << "-3000.00";
    // Unlike the current, the soc drops trailing zeros: 5000 reads 50 and 9990 reads 99.9, while
    // 5012 keeps both decimals.
    QTest::newRow("soc whole") << 5 << "soc" << 5000u << "50";
    QTest::newRow("soc full") << 5 << "soc" << 10000u << "100";
    QTest::newRow("soc hundredths") << 5 << "soc" << 5012u << "50.12";
    QTest::newRow("soc tenths") << 5 << "soc" << 9990u << "99.9";
    QTest::newRow("temperature below zero") << 13 << "tempMos" << uint(tempRaw(-10.5)) << "-10.5";
    // The word is read as signed: 0xFFF6 is -10, and (-10 - 500) / 10 = -51.0. Read as unsigned it
    // would give 6502.6.
    QTest::newRow("temperature word negative") << 14 << "tempAir" << 0xFFF6u << "-51.0";
    // volMax stays at the fixture's 3350, so the difference is 3350 - 3400 = -50; a 16-bit
    // unsigned result would show 65486.
    QTest::newRow("cell difference negative") << 18 << "volMin" << 3400u << "-50";
}

void TestRealDataTable::numberFormats()
{
    QFETCH(int, column);
    QFETCH(QString, field);
    QFETCH(uint, raw);
    QFETCH(QString, text);
    BmsBasicInfo info = fixture();
    // A field name without a branch here leaves the fixture unchanged, so a data row for another
    // field needs its own branch.
    if (field == "packCur")
        LiveRecordBuilder::setWords(info.packCur, raw);
    else if (field == "soc")
        info.soc = uint16_t(raw);
    else if (field == "tempMos")
        info.tempMos = uint16_t(raw);
    else if (field == "tempAir")
        info.tempAir = uint16_t(raw);
    else if (field == "volMin")
        info.volMin = uint16_t(raw);
    QCOMPARE(cell(info, column), text);
}

void TestRealDataTable::exportLine()
{
    RealDataTable table;
    table.addRow(fixture(), 4, fixtureTime);
    const QString line = table.rowData(0);
    QVERIFY(line.endsWith(",\n"));
    // Each of the 51 cells is followed by a comma, the last one too, so no cell text may contain a
    // comma itself.
    QCOMPARE(line.count(','), 51);
    QCOMPARE(line, rowTexts(table, 0).join(',') + ",\n");
}

void TestRealDataTable::languageSwitch()
{
    RealDataTable table;
    BmsBasicInfo info = fixture();
    LiveRecordBuilder::setWords(info.protectBits, (1u << 25) | (1u << 0));
    table.addRow(info, 0, fixtureTime);
    QCOMPARE(table.headerData(3, Qt::Horizontal).toString(), QString("总电压(V)"));

    QSignalSpy header(&table, &QAbstractItemModel::headerDataChanged);
    QSignalSpy data(&table, &QAbstractItemModel::dataChanged);
    QVERIFY(translator.load(cataloguePath(2)));
    QCoreApplication::installTranslator(&translator);
    // The translator has to be installed before this call, which announces the new header and cell
    // texts with one signal each.
    table.refLanguage();
    QCOMPARE(header.count(), 1);
    QCOMPARE(data.count(), 1);
    QCOMPARE(table.headerData(3, Qt::Horizontal).toString(), QString("PACK Volt (V)"));
    QCOMPARE(table.headerData(18, Qt::Horizontal).toString(), QString("Volt Diff(mV)"));
    // The row was added before the switch, so its texts must follow the language instead of
    // staying as they were at addRow().
    QCOMPARE(table.cellText(0, Protection), QString("Cell overvoltage-"));
    QCOMPARE(table.cellText(0, Alarm), QString("Battery full-Cell overvoltage-RTC Abnormal-"));
    QCOMPARE(table.cellText(0, Mos), QString("Discharge MOS-Charge MOS-Current-limiting MOS-"));
    QCOMPARE(table.cellText(0, Signal), QString("Charger-SW-"));
    QCOMPARE(table.cellText(0, PackState), QString("Chargine"));

    QCoreApplication::removeTranslator(&translator);
    QVERIFY(translator.load(cataloguePath(1)));
    QCoreApplication::installTranslator(&translator);
    BmsBasicInfo dryContacts = fixture();
    // 0x60 is bits 5 and 6, the two dry contacts. A row added after the switch needs no further
    // refLanguage() to appear in the new language.
    dryContacts.mosBits = 0x60;
    table.addRow(dryContacts, 0, fixtureTime);
    QCOMPARE(table.cellText(0, Mos), QString("乾接點1-乾接點2-"));
}

void TestRealDataTable::shownInView()
{
    RealDataTable table;
    // Declared after the table, so the view is destroyed first, while its model still exists.
    QTableView view;
    view.setObjectName("tabRealData");
    table.attach(&view);
    QCOMPARE(view.model(), &table);
    QVERIFY(view.verticalHeader()->isHidden());
    QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view.focusPolicy(), Qt::NoFocus);
    QCOMPARE(view.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    QCOMPARE(view.horizontalHeader()->count(), 51);

    table.addRow(fixture(), 1, fixtureTime);
    table.addRow(fixture(), 2, fixtureTime);
    const QModelIndex top = table.index(0, 2);
    QCOMPARE(view.model()->data(top).toString(), QString("2"));
    QCOMPARE(view.model()->data(top, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(!(table.flags(top) & Qt::ItemIsEditable));
    QCOMPARE(table.headerData(0, Qt::Horizontal).toString(), headTabRealJTZW().first());
}

// Each column is as wide as its widest text as soon as the table is attached,
// before anything is shown or painted, and again right after a language switch:
// widths set later would lay out and draw the window a second time.
void TestRealDataTable::columnsFittedBeforeShown()
{
    RealDataTable table;
    QTableView view;
    table.attach(&view);
    table.addRow(fixture(), 1, fixtureTime);
    QVERIFY(!view.isVisible());
    QVERIFY(view.columnWidth(Time) > view.fontMetrics().horizontalAdvance(table.cellText(0, Time)));
    const int chineseWidth = view.columnWidth(Protection);

    // Hides the member of the same name. The destructor of a QTranslator uninstalls it, so a
    // failed check below leaves no translator behind.
    QTranslator translator;
    QVERIFY(translator.load(cataloguePath(2)));
    QCoreApplication::installTranslator(&translator);
    table.refLanguage();
    QVERIFY(view.columnWidth(Protection) != chineseWidth);
    QVERIFY(view.columnWidth(Protection) >= view.horizontalHeader()->sectionSizeHint(Protection));
    QCoreApplication::removeTranslator(&translator);
}

// Creates the application object that widgets and fonts need, then runs the tests. The Q_OBJECT
// class is defined in a source file, so its moc file is included after it.
QTEST_MAIN(TestRealDataTable)
#include "tst_realdatatable.moc"
