// The write-all selection: boxes shown from the three masks, stored by "save"
// only, select-all and refresh, and the form's order of boxes.
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include "core/catalogue.h"
#include "core/globalconfig.h"
#include "paramfiles/window_writeallconfig.h"
#include "tests/support/messageboxanswerer.h"

namespace {

// The dialog is built from three 32-bit masks, and full masks are the only state here in which its
// select-all box starts checked.
const uint32_t kAll = ~uint32_t(0);

QList<QCheckBox *> itemBoxes(const QWidget *dialog)
{
    // findChildren searches the whole tree below the dialog, so boxes inside group boxes are found
    // too. The select-all box is taken out because it stands for no bit of its own.
    QList<QCheckBox *> boxes = dialog->findChildren<QCheckBox *>();
    boxes.removeAll(dialog->findChild<QCheckBox *>("chk_all"));
    return boxes;
}

} // namespace

// Qt Test runs the private slots as tests, and init before each of them. The tests share the
// global g_config, so each one relies on init or sets the masks itself.
class TestWindowWriteAllConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstOpeningShowsAllAndSaves();
    void selectAllRefreshAndClose();
    void boxesShowTheirBits();
    void formOrderAndEnglish();
};

void TestWindowWriteAllConfig::init()
{
    // A test that saves leaves other masks behind; without this reset the next dialog would open
    // with those.
    g_config.writeAllMaskPerf = kAll;
    g_config.writeAllMaskPack = kAll;
    g_config.writeAllMaskCap = kAll;
}

void TestWindowWriteAllConfig::firstOpeningShowsAllAndSaves()
{
    // The dialog deletes itself once closed, so it lives on the heap, and the QPointer turns null
    // when that has happened.
    QPointer<Window_WriteAllConfig> dialog = new Window_WriteAllConfig;
    dialog->show();
    QVERIFY(dialog->isModal());
    QVERIFY(dialog->findChild<QCheckBox *>("chk_all")->isChecked());
    // One box for each bit that "save" can store: 1 + 21 + 30 = 52, the bit counts of the three
    // masks compared below.
    QCOMPARE(itemBoxes(dialog).size(), 52);
    for (QCheckBox *box : itemBoxes(dialog))
        QVERIFY2(box->isChecked(), qPrintable(box->objectName()));

    // It has to exist before the click, because click() runs the save handler at once and the
    // message box comes up inside that call.
    MessageBoxAnswerer boxes;
    dialog->findChild<QPushButton *>("btn_save")->click();
    // Saving builds the masks anew from the boxes, so the upper bits of kAll, which have no box,
    // are dropped.
    QCOMPARE(uint32_t(g_config.writeAllMaskPerf), 1u);
    QCOMPARE(uint32_t(g_config.writeAllMaskPack), 0x1FFFFFu);
    QCOMPARE(uint32_t(g_config.writeAllMaskCap), 0x3FFFFFFFu);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("提示"));
    QCOMPARE(boxes.boxes.first().text, QStringLiteral("修改配置成功"));
    QVERIFY(dialog->isVisible());
    dialog->close();
    // The deletion comes through the event loop, which QTRY_VERIFY keeps running while it waits.
    QTRY_VERIFY(dialog.isNull());

    // Every box is checked, but the masks no longer have all 32 bits.
    Window_WriteAllConfig again;
    QVERIFY(!again.findChild<QCheckBox *>("chk_all")->isChecked());
    for (QCheckBox *box : itemBoxes(&again))
        QVERIFY(box->isChecked());
}

void TestWindowWriteAllConfig::selectAllRefreshAndClose()
{
    QPointer<Window_WriteAllConfig> dialog = new Window_WriteAllConfig;
    dialog->show();
    QCheckBox *all = dialog->findChild<QCheckBox *>("chk_all");
    // With full masks select-all starts checked, so this first click clears it and the item boxes
    // follow.
    all->click();
    QVERIFY(!all->isChecked());
    for (QCheckBox *box : itemBoxes(dialog))
        QVERIFY(!box->isChecked());
    QCOMPARE(uint32_t(g_config.writeAllMaskPack), kAll); // not before "save"

    // Refresh reads the untouched masks again and checks the items, but leaves select-all as the
    // user set it.
    dialog->findChild<QPushButton *>("btn_ref")->click();
    QVERIFY(!all->isChecked());
    for (QCheckBox *box : itemBoxes(dialog))
        QVERIFY(box->isChecked());

    all->click(); // on again: all checked
    all->click(); // and off
    {
        MessageBoxAnswerer boxes;
        dialog->findChild<QPushButton *>("btn_save")->click();
    }
    QCOMPARE(uint32_t(g_config.writeAllMaskPerf), 0u);
    QCOMPARE(uint32_t(g_config.writeAllMaskPack), 0u);
    QCOMPARE(uint32_t(g_config.writeAllMaskCap), 0u);

    // Closing must drop this change: the pack mask stays at the 0 saved above.
    dialog->findChild<QCheckBox *>("chk_SnCode")->setChecked(true);
    dialog->close(); // without saving
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(uint32_t(g_config.writeAllMaskPack), 0u);
}

void TestWindowWriteAllConfig::boxesShowTheirBits()
{
    // Three bits set in two masks must give exactly three checked boxes, which also shows that no
    // box reads the wrong mask.
    g_config.writeAllMaskPerf = 0;
    g_config.writeAllMaskPack = (1u << 10) | (1u << 20);
    g_config.writeAllMaskCap = 1u << 23;
    Window_WriteAllConfig dialog;
    QStringList checked;
    for (QCheckBox *box : itemBoxes(&dialog)) {
        if (box->isChecked())
            checked << box->objectName();
    }
    // The sort is case sensitive, so "chk_S..." comes before "chk_b..."; it makes the result
    // independent of the order of the child widgets.
    checked.sort();
    QCOMPARE(checked, (QStringList{"chk_SleepCur", "chk_SnCode", "chk_bunch"}));
    dialog.findChild<QCheckBox *>("chk_PackType")->setChecked(true);
    // Called directly, this stores the boxes without the message box of "save". Checking
    // chk_PackType adds bit 0, so the pack mask goes from 0x100400 to 0x100401.
    dialog.updata_buff();
    QCOMPARE(uint32_t(g_config.writeAllMaskPack), (1u << 0) | (1u << 10) | (1u << 20));
    QCOMPARE(uint32_t(g_config.writeAllMaskCap), 1u << 23);
}

void TestWindowWriteAllConfig::formOrderAndEnglish()
{
    QTranslator english;
    QVERIFY(english.load(cataloguePath(2)));
    // The texts are looked up while the dialog is built, so the translator is needed only around
    // the constructor. Removing it at once keeps later tests in the source language, and the
    // checks below rely on the dialog keeping its English texts.
    QCoreApplication::installTranslator(&english);
    Window_WriteAllConfig dialog;
    QCoreApplication::removeTranslator(&english);

    // Gives a box's cell as x = column and y = row, so QPoint(1, 3) is the second column of the
    // fourth row. The spans are fetched only because getItemPosition asks for them.
    const auto place = [&dialog](const char *layout, const char *box) {
        auto *grid = dialog.findChild<QGridLayout *>(layout);
        int row, column, rows, columns;
        grid->getItemPosition(grid->indexOf(dialog.findChild<QWidget *>(box)), &row, &column, &rows, &columns);
        return QPoint(column, row);
    };
    QCOMPARE(place("gridLayout", "chk_PackType"), QPoint(0, 0));
    QCOMPARE(place("gridLayout", "chk_TempHotClose"), QPoint(0, 1));
    QCOMPARE(place("gridLayout", "chk_SleepCur"), QPoint(0, 4));
    QCOMPARE(place("gridLayout_3", "chk_OCVadjSoc3"), QPoint(1, 3));
    QCOMPARE(place("gridLayout_3", "chk_functionCfg"), QPoint(4, 5));
    QCOMPARE(dialog.findChild<QCheckBox *>("chk_OCVadjVol3")->text(), QStringLiteral("OCV Volt03"));
    QCOMPARE(dialog.findChild<QCheckBox *>("chk_OCVadjSoc3")->text(), QStringLiteral("OCV SOC03"));
    QCOMPARE(dialog.findChild<QCheckBox *>("chk_PackFirm")->text(), QStringLiteral("Bat Manufacturer"));
    QCOMPARE(dialog.findChild<QCheckBox *>("chk_all")->text(), QStringLiteral("Select All"));
    QCOMPARE(dialog.findChild<QGroupBox *>("groupBox_2")->title(), QStringLiteral("Capacity info"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select parameters to write"));
}

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TestWindowWriteAllConfig)
#include "tst_window_writeallconfig.moc"
