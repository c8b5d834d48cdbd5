/*
 * Checks the summary tile and the sixteen pack tiles against the shared record masInfo. A test
 * writes raw words into masInfo, calls setTotalData() or setSubData() with a pack index, and then
 * reads labels, buttons and pixmaps found by object name. init() clears the records and builds new
 * tiles before each test and data row, and cleanup() deletes them and removes the translator, so
 * no state passes from one to the next. A changed record shows only after one of the two set
 * calls, and because refLanguage() empties the values, such a call has to follow it as well.
 */
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTranslator>
#include <QtTest>

#include "core/catalogue.h"
#include "monitor/tilevalues.h"
#include "monitor/window_sub.h"
#include "monitor/window_total.h"
#include "protocol/bms_records.h"
#include "tests/support/formprobe.h"

namespace {

// Stores a signed 32-bit current, in hundredths of an ampere, with the high word first. The shift
// is done on the unsigned value, so the sign bits are handled the same everywhere: -1234 becomes
// 0xFFFF and 0xFB2E.
void setCurrent(uint16_t words[2], int32_t raw)
{
    words[0] = uint16_t(uint32_t(raw) >> 16);
    words[1] = uint16_t(uint32_t(raw) & 0xFFFF);
}

// Gives a null image when the label has no pixmap, which languageSwitch() relies on.
QImage shown(QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

// Loads through QPixmap so that both sides of a comparison take the same conversion to an image. A
// path that cannot be loaded gives a null image.
QImage resourceImage(const QString &path)
{
    return QPixmap(path).toImage();
}

} // namespace

// The summary tile and the pack tiles as the side panel shows them from the
// master record.
class TestTiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void forms();
    void valuesBeforeAnyMasterReply();
    void pictureBySoc_data();
    void pictureBySoc();
    void picturesAreKept();
    void currentSignsAndFormats_data();
    void currentSignsAndFormats();
    void totalShowsHeaderOnly();
    void packTileShowsItsOwnRecord();
    void status_data();
    void status();
    void languageSwitch();
    void textsWholeInEveryLanguage_data();
    void textsWholeInEveryLanguage();

private:
    template <class T>
    T *child(QWidget *tile, const char *name)
    {
        // A missing name ends the whole run through qFatal(), so callers can use the result
        // without a null check.
        T *w = tile->findChild<T *>(name);
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    QLabel *label(QWidget *tile, const char *name) { return child<QLabel>(tile, name); }

    // The tiles have no parent widget, so the test owns them and cleanup() has to delete them.
    Window_Total *total = nullptr;
    QList<Window_SUB *> packs;
    QTranslator translator;
};

void TestTiles::init()
{
    clearDeviceRecords();
    total = new Window_Total;
    for (int i = 0; i < 16; ++i)
        packs.append(new Window_SUB);
}

void TestTiles::cleanup()
{
    QCoreApplication::removeTranslator(&translator);
    delete total;
    qDeleteAll(packs);
    // qDeleteAll() leaves the dead pointers in the list. Without this, the next init() would
    // append behind them and packs[0] would point to a deleted tile.
    packs.clear();
}

void TestTiles::forms()
{
    auto *totalGrid = total->findChild<QGridLayout *>("gridLayout");
    QCOMPARE(total->minimumSize(), QSize(312, 140));
    QCOMPARE(total->maximumSize(), QSize(323, 140));
    QCOMPARE(total->styleSheet(), QString("font: 15px \"黑体\";"));
    // misplaced() returns the items that are not at the given place, so an empty list means the
    // whole grid is right.
    QCOMPARE(misplaced(totalGrid, {{total->findChild<QLayout *>("verticalLayout"), "0,0,2,1"},
                                   {label(total, "labCap"), "0,1,1,1"},
                                   {label(total, "labSoc"), "1,1,1,1"}}),
             QStringList());
    QCOMPARE(label(total, "labCap")->size(), QSize(100, 50));
    QCOMPARE(label(total, "labSoc")->styleSheet(), QString("font: 40px \"黑体\";"));

    Window_SUB *pack = packs[0];
    auto *packGrid = pack->findChild<QGridLayout *>("gridLayout");
    QCOMPARE(pack->minimumSize(), QSize(312, 120));
    QCOMPARE(pack->maximumSize(), QSize(325, 123));
    // Read as row, column, row span and column span, the left column has four rows of one layout
    // each, while the picture covers rows 0 and 1 on the right and horizontalLayout_4 covers rows
    // 2 and 3.
    QCOMPARE(misplaced(packGrid, {{pack->findChild<QLayout *>("horizontalLayout"), "0,0,1,1"},
                                  {label(pack, "labCap"), "0,1,2,1"},
                                  {pack->findChild<QLayout *>("horizontalLayout_2"), "1,0,1,1"},
                                  {pack->findChild<QLayout *>("horizontalLayout_3"), "2,0,1,1"},
                                  {pack->findChild<QLayout *>("horizontalLayout_4"), "2,1,2,1"},
                                  {pack->findChild<QLayout *>("horizontalLayout_5"), "3,0,1,1"}}),
             QStringList());
    QCOMPARE(label(pack, "labCap")->size(), QSize(90, 43));
    QVERIFY(label(pack, "labCap")->hasScaledContents());
    QCOMPARE(label(pack, "labStatus")->maximumSize(), QSize(QWIDGETSIZE_MAX, 20));
    // Radio buttons with the same parent exclude each other by default. Here both must be able to
    // be on, or both off, because they show two independent switches.
    for (const char *name : {"radChgMos", "radDsgMos"})
        QVERIFY(!child<QRadioButton>(pack, name)->autoExclusive());

    // Shown at the tile's own width, every value fits its label unclipped.
    masInfo.packVol = 5321;
    setCurrent(masInfo.packCur, -12345);
    masInfo.slave[0].packVol = 5321;
    setCurrent(masInfo.slave[0].packCur, -12345);
    total->setTotalData();
    pack->setSubData(0);
    for (QWidget *tile : {static_cast<QWidget *>(total), static_cast<QWidget *>(pack)}) {
        // The layout hands out the final widths when the tile is shown, so the labels are measured
        // after that.
        tile->show();
        QVERIFY(QTest::qWaitForWindowExposed(tile));
        for (const char *name : {"labPackVol", "labCur"}) {
            QLabel *value = label(tile, name);
            QVERIFY2(value->fontMetrics().horizontalAdvance(value->text()) <= value->width(), name);
        }
    }
}

void TestTiles::valuesBeforeAnyMasterReply()
{
    const QImage empty = resourceImage("://Image/cap_0.png");
    // Two null images compare equal, so without this check a missing picture would let the
    // comparisons below pass.
    QVERIFY(!empty.isNull());
    // Before the first refresh the forms show the empty battery.
    QCOMPARE(shown(label(total, "labCap")), empty);
    QCOMPARE(shown(label(packs[0], "labCap")), empty);

    total->setTotalData();
    QCOMPARE(label(total, "labPackVol")->text(), QString("0.00"));
    QCOMPARE(label(total, "labCur")->text(), QString("0.00"));
    QCOMPARE(label(total, "labSoc")->text(), QString("0%"));
    QCOMPARE(label(total, "labSoh")->text(), QString("0"));
    QCOMPARE(shown(label(total, "labCap")), empty);
    for (int i = 0; i < packs.size(); ++i) {
        packs[i]->setSubData(uint8_t(i));
        QCOMPARE(label(packs[i], "labPackVol")->text(), QString("0.00"));
        QCOMPARE(label(packs[i], "labCur")->text(), QString("0.00"));
        QCOMPARE(label(packs[i], "labSoc")->text(), QString("0%"));
        // Cleared records have no state bit set, which reads as standby.
        QCOMPARE(label(packs[i], "labStatus")->text(), QString("待机"));
        QCOMPARE(shown(label(packs[i], "labCap")), empty);
        QVERIFY(!child<QRadioButton>(packs[i], "radChgMos")->isChecked());
        QVERIFY(!child<QRadioButton>(packs[i], "radDsgMos")->isChecked());
    }
}

void TestTiles::pictureBySoc_data()
{
    QTest::addColumn<int>("soc");
    QTest::addColumn<QString>("picture");
    // The pairs stand on both sides of each step, at 10, 30, 50, 70 and 90. A soc of 250 is out of
    // range and still gets the full battery.
    const struct {
        int soc;
        const char *picture;
    } rows[] = {
        {0, "cap_0"},    {9, "cap_0"},    {10, "cap_20"},  {29, "cap_20"},  {30, "cap_40"},
        {49, "cap_40"},  {50, "cap_60"},  {69, "cap_60"},  {70, "cap_80"},  {89, "cap_80"},
        {90, "cap_100"}, {100, "cap_100"}, {250, "cap_100"},
    };
    for (const auto &r : rows)
        QTest::addRow("soc %d", r.soc) << r.soc << QString("://Image/%1.png").arg(r.picture);
}

void TestTiles::pictureBySoc()
{
    QFETCH(int, soc);
    QFETCH(QString, picture);
    QCOMPARE(capacityPicturePath(soc), picture);
    const QImage expected = resourceImage(picture);
    QVERIFY(!expected.isNull());
    QCOMPARE(expected.size(), QSize(550, 328));

    // Here the soc is in whole percent, while the voltage and the current are in hundredths.
    masInfo.soc = uint16_t(soc);
    masInfo.slave[5].soc = uint16_t(soc);
    total->setTotalData();
    packs[5]->setSubData(5);
    // The text is not limited to 100: a soc of 250 reads "250%" beside the full battery.
    QCOMPARE(label(total, "labSoc")->text(), QString("%1%").arg(soc));
    QCOMPARE(label(packs[5], "labSoc")->text(), QString("%1%").arg(soc));
    // The label's pixmap keeps the full 550 x 328 pixels, although the labels themselves are much
    // smaller.
    QCOMPARE(shown(label(total, "labCap")), expected);
    QCOMPARE(shown(label(packs[5], "labCap")), expected);
}

void TestTiles::picturesAreKept()
{
    // Six different pictures, each decoded once: every tile and every refresh
    // shows the very same pixmap.
    QSet<qint64> keys;
    // One soc from each of the six steps, so six different keys mean that no two steps share a
    // picture.
    for (int soc : {0, 10, 30, 50, 70, 90})
        keys.insert(capacityPicture(soc).cacheKey());
    QCOMPARE(keys.size(), 6);
    // 55 and 58 lie in the same step, 50 to 69, so the summary tile and pack 0 must share one
    // pixmap; 12 belongs to another step.
    masInfo.soc = 55;
    masInfo.slave[0].soc = 58;
    masInfo.slave[1].soc = 12;
    for (int round = 0; round < 2; ++round) {
        total->setTotalData();
        packs[0]->setSubData(0);
        packs[1]->setSubData(1);
        // Copies of a pixmap keep its cache key, while decoding the file again gives a new one.
        // Comparing pixels would not show the difference.
        QCOMPARE(label(total, "labCap")->pixmap(Qt::ReturnByValue).cacheKey(), capacityPicture(55).cacheKey());
        QCOMPARE(label(packs[0], "labCap")->pixmap(Qt::ReturnByValue).cacheKey(), capacityPicture(55).cacheKey());
        QCOMPARE(label(packs[1], "labCap")->pixmap(Qt::ReturnByValue).cacheKey(), capacityPicture(12).cacheKey());
    }
}

void TestTiles::currentSignsAndFormats_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("text");
    QTest::newRow("discharge") << -1234 << "-12.34";
    QTest::newRow("hundredths shown") << 5 << "0.05";
    // The sign must survive although the whole ampere part is 0.
    QTest::newRow("smallest discharge") << -1 << "-0.01";
    QTest::newRow("zero") << 0 << "0.00";
    // 70000 is 0x00011170, so the high word is 1 and the low word 0x1170; leaving out the high
    // word would show 44.64.
    QTest::newRow("charge across the word boundary") << 70000 << "700.00";
    QTest::newRow("large discharge, high word 0xFFFF") << -300000 << "-3000.00";
}

void TestTiles::currentSignsAndFormats()
{
    QFETCH(int, raw);
    QFETCH(QString, text);
    setCurrent(masInfo.packCur, raw);
    // Uses the last pack, so the end of the slave array is covered too.
    setCurrent(masInfo.slave[15].packCur, raw);
    total->setTotalData();
    packs[15]->setSubData(15);
    QCOMPARE(label(total, "labCur")->text(), text);
    QCOMPARE(label(packs[15], "labCur")->text(), text);
}

void TestTiles::totalShowsHeaderOnly()
{
    masInfo.packVol = 5321;
    setCurrent(masInfo.packCur, 2550);
    masInfo.soc = 77;
    masInfo.soh = 98;
    // A different voltage in the first pack, so a summary tile that read or added pack values
    // would not show 53.21.
    masInfo.slave[0].packVol = 1111;
    total->setTotalData();
    QCOMPARE(label(total, "labPackVol")->text(), QString("53.21"));
    QCOMPARE(label(total, "labCur")->text(), QString("25.50"));
    QCOMPARE(label(total, "labSoc")->text(), QString("77%"));
    QCOMPARE(label(total, "labSoh")->text(), QString("98"));
    QCOMPARE(shown(label(total, "labCap")), resourceImage("://Image/cap_80.png"));
}

void TestTiles::packTileShowsItsOwnRecord()
{
    for (int i = 0; i < 16; ++i) {
        // Each pack gets its own values. Pack 3 has 5003, -300 and 18, which read 50.03, -3.00 and
        // 18%, and 18 lies in the step of cap_20.
        masInfo.slave[i].packVol = uint16_t(5000 + i);
        setCurrent(masInfo.slave[i].packCur, -100 * i);
        masInfo.slave[i].soc = uint16_t(6 * i);
    }
    // A value no pack has, so a tile that read the master's own voltage would show 99.99.
    masInfo.packVol = 9999;
    for (int i = 0; i < 16; ++i)
        packs[i]->setSubData(uint8_t(i));
    QCOMPARE(label(packs[0], "labPackVol")->text(), QString("50.00"));
    QCOMPARE(label(packs[3], "labPackVol")->text(), QString("50.03"));
    QCOMPARE(label(packs[3], "labCur")->text(), QString("-3.00"));
    QCOMPARE(label(packs[3], "labSoc")->text(), QString("18%"));
    QCOMPARE(shown(label(packs[3], "labCap")), resourceImage("://Image/cap_20.png"));
    QCOMPARE(label(packs[15], "labPackVol")->text(), QString("50.15"));
    QCOMPARE(label(packs[15], "labSoc")->text(), QString("90%"));
    QCOMPARE(shown(label(packs[15], "labCap")), resourceImage("://Image/cap_100.png"));
}

void TestTiles::status_data()
{
    QTest::addColumn<int>("fetBits");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("chargeMos");
    QTest::addColumn<bool>("dischargeMos");
    // Bit 0x04 means discharging and 0x10 charging, and discharging wins when both are set. Bit
    // 0x08 has no effect on the status, so alone it leaves standby.
    QTest::newRow("discharging and charging bits") << 0x0C << "放电" << false << false;
    QTest::newRow("charging bit alone") << 0x08 << "待机" << false << false;
    QTest::newRow("charging flag 0x10") << 0x10 << "充电" << false << false;
    // Bit 0x01 is the discharge FET and 0x02 the charge FET. They set the two indicators and leave
    // the status text alone.
    QTest::newRow("both FETs on") << 0x03 << "待机" << true << true;
    QTest::newRow("discharge FET") << 0x01 << "待机" << false << true;
    QTest::newRow("charge FET") << 0x02 << "待机" << true << false;
    QTest::newRow("discharging before charging") << 0x14 << "放电" << false << false;
    QTest::newRow("charging with charge FET") << 0x12 << "充电" << true << false;
}

void TestTiles::status()
{
    QFETCH(int, fetBits);
    QFETCH(QString, status);
    QFETCH(bool, chargeMos);
    QFETCH(bool, dischargeMos);
    Window_SUB *tile = packs[7];
    // From the opposite state, so every indicator is really switched.
    masInfo.slave[7].fetBits = uint16_t(~fetBits & 0x1F);
    // For 0x12 this first pass uses 0x0D, which turns the discharge indicator on and the charge
    // indicator off, so the second pass has to change both.
    tile->setSubData(7);
    masInfo.slave[7].fetBits = uint16_t(fetBits);
    tile->setSubData(7);
    QCOMPARE(label(tile, "labStatus")->text(), status);
    QCOMPARE(child<QRadioButton>(tile, "radChgMos")->isChecked(), chargeMos);
    QCOMPARE(child<QRadioButton>(tile, "radDsgMos")->isChecked(), dischargeMos);
}

void TestTiles::languageSwitch()
{
    masInfo.soc = 95;
    masInfo.slave[2].soc = 95;
    masInfo.slave[2].fetBits = 0x04;
    total->setTotalData();
    packs[2]->setSubData(2);

    QVERIFY(translator.load(cataloguePath(2)));
    QCoreApplication::installTranslator(&translator);
    // Installing the translator does not reach the captions by itself in this test; each tile is
    // told separately.
    total->refLanguage();
    packs[2]->refLanguage();
    QCOMPARE(label(total, "label_49")->text(), QString("Total voltage:"));
    QCOMPARE(label(packs[2], "label")->text(), QString("Voltage:"));
    QCOMPARE(child<QRadioButton>(packs[2], "radChgMos")->text(), QString("CHG MOS"));
    // Values and pictures stay empty until the next refresh.
    for (QWidget *tile : {static_cast<QWidget *>(total), static_cast<QWidget *>(packs[2])}) {
        QCOMPARE(label(tile, "labSoc")->text(), QString());
        QCOMPARE(label(tile, "labPackVol")->text(), QString());
        // The picture is removed as well, not just the texts, so a tile that is not refreshed
        // after a switch stays blank.
        QVERIFY(shown(label(tile, "labCap")).isNull());
    }
    QCOMPARE(label(packs[2], "labStatus")->text(), QString());

    total->setTotalData();
    packs[2]->setSubData(2);
    QCOMPARE(shown(label(total, "labCap")), resourceImage("://Image/cap_100.png"));
    // The charge state is not translated.
    QCOMPARE(label(packs[2], "labStatus")->text(), QString("放电"));
}

void TestTiles::textsWholeInEveryLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("simplified") << 0;
    QTest::newRow("traditional") << 1;
    QTest::newRow("English") << 2;
}

// At their narrowest, with the widest values a pack shows (a 16-bit voltage, a
// current down to -3000 A), every caption, value and indicator of both tiles
// shows whole.
void TestTiles::textsWholeInEveryLanguage()
{
    QFETCH(int, language);
    QVERIFY(translator.load(cataloguePath(language)));
    QCoreApplication::installTranslator(&translator);
    // The widest texts: 65535 reads 655.35 and -300000 reads -3000.00.
    masInfo.packVol = 65535;
    setCurrent(masInfo.packCur, -300000);
    masInfo.soc = 100;
    masInfo.soh = 100;
    masInfo.slave[0] = {};
    masInfo.slave[0].packVol = 65535;
    setCurrent(masInfo.slave[0].packCur, -300000);
    masInfo.slave[0].soc = 100;
    masInfo.slave[0].fetBits = 0x04;
    // The order matters: refLanguage() empties the values, so refreshing first would leave nothing
    // to measure.
    total->refLanguage();
    packs[0]->refLanguage();
    total->setTotalData();
    packs[0]->setSubData(0);
    // Collects every clipped text of both tiles, so a single run reports them all instead of
    // stopping at the first.
    QStringList cut;
    for (QWidget *tile : {static_cast<QWidget *>(total), static_cast<QWidget *>(packs[0])}) {
        // The minimum width is the worst case. The resize comes before the measuring, and the wait
        // lets the layout settle.
        tile->resize(tile->minimumWidth(), tile->height());
        tile->show();
        QVERIFY(QTest::qWaitForWindowExposed(tile));
        for (QLabel *l : tile->findChildren<QLabel *>()) {
            // Compares with contentsRect() because a label's frame and margins leave less room
            // than its full width. Labels without text, such as the picture, are skipped.
            if (!l->text().isEmpty() && l->contentsRect().width() < l->fontMetrics().horizontalAdvance(l->text()))
                cut << QString("%1 \"%2\" %3 px").arg(l->objectName(), l->text()).arg(l->contentsRect().width());
        }
        for (QRadioButton *r : tile->findChildren<QRadioButton *>()) {
            // The size hint includes the round indicator and the gap beside the text, so the text
            // width alone would be too small a limit.
            if (r->width() < r->sizeHint().width())
                cut << QString("%1 \"%2\" %3 of %4 px").arg(r->objectName(), r->text()).arg(r->width()).arg(r->sizeHint().width());
        }
        // Catches a layout whose items together need more than the tile's width, even if each of
        // them fits its own text.
        if (tile->layout()->minimumSize().width() > tile->width())
            cut << QString("%1 needs %2 px").arg(tile->objectName()).arg(tile->layout()->minimumSize().width());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

// Starts the application object before the tests run, which the tiles and pixmaps need.
QTEST_MAIN(TestTiles)
#include "tst_tiles.moc"
