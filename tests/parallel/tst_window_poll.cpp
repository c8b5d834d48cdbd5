// The poll selection dialog: the boxes load from pollMask, the four selection
// buttons change only the boxes, and saving stores the whole mask (address 64
// is bit 0) before the main window hears of it.
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/globalconfig.h"
#include "parallel/window_poll.h"

namespace {

// Checks the way from g_config.pollMask into the check boxes and back. setPollConfig() loads the
// mask into the boxes, clicks change the boxes alone, and btnSave writes the mask, emits
// windowClose and hides the dialog. The tests compare the mask before and after saving with values
// from bitsWhere(), which sets one bit for each address its function picks. Every test starts from
// a reset configuration and a new dialog.
uint64_t bitsWhere(bool (*pick)(int))
{
    uint64_t mask = 0;
    for (int address = 1; address <= 64; ++address) {
        // The remainder sends addresses 1 to 63 to the bit of the same number and 64 to bit 0;
        // shifting a 64-bit value by 64 would be undefined.
        if (pick(address))
            mask |= uint64_t(1) << (address % 64);
    }
    return mask;
}

} // namespace

class TestWindowPoll : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void captionsAndPlaces();
    void selectionButtonsReachPollMask_data();
    void selectionButtonsReachPollMask();
    void loadsTheStoredMask_data();
    void loadsTheStoredMask();
    void closingWithoutSavingKeepsTheMask();

private:
    void click(const char *name) { dialog->findChild<QPushButton *>(name)->click(); }

    std::unique_ptr<Window_Poll> dialog;
};

void TestWindowPoll::init()
{
    g_config.reset();
    dialog.reset(new Window_Poll);
}

void TestWindowPoll::captionsAndPlaces()
{
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    // The caption counts from 0 and the address from 1, so box(1) reads "BMS00" while its object
    // name keeps the 1.
    QCOMPARE(dialog->box(1)->text(), QString("BMS00"));
    QCOMPARE(dialog->box(64)->text(), QString("BMS63"));
    QCOMPARE(dialog->box(1)->objectName(), QString("checkBMS1"));
    auto *grid = qobject_cast<QGridLayout *>(dialog->box(1)->parentWidget()->layout());
    QVERIFY(grid);
    int row, column, rowSpan, columnSpan;
    // Box 10 has index 9 counted from 0; with eight boxes to a line, 9 / 8 = 1 and 9 % 8 = 1, so
    // it is in the second row and second column.
    grid->getItemPosition(grid->indexOf(dialog->box(10)), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QPoint(column, row), QPoint(1, 1));
}

void TestWindowPoll::selectionButtonsReachPollMask_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<quint64>("mask");
    QTest::newRow("all") << QByteArray("btnChkAll") << quint64(~uint64_t(0));
    QTest::newRow("none") << QByteArray("btnClrAll") << quint64(0);
    QTest::newRow("odd addresses: 64 (bit 0) stays clear")
        << QByteArray("btnChkJS") << quint64(bitsWhere([](int a) { return a % 2 == 1; }));
    QTest::newRow("even addresses: bit 0 set")
        << QByteArray("btnChkOS") << quint64(bitsWhere([](int a) { return a % 2 == 0; }));
}

void TestWindowPoll::selectionButtonsReachPollMask()
{
    QFETCH(QByteArray, button);
    QFETCH(quint64, mask);
    // A mixed pattern that equals none of the four expected masks, so a button that does nothing
    // is noticed.
    g_config.pollMask = 0x5A5A5A5A5A5A5A5AULL;
    dialog->setPollConfig();
    dialog->show();
    QSignalSpy closed(dialog.get(), &Window_Poll::windowClose);
    // The mask the main window reads when it hears of the save.
    uint64_t seen = 1;
    // Runs inside the emit, so it records the mask at that very moment; storing the mask after the
    // signal would show the old pattern. The starting value 1 is none of the expected masks.
    connect(dialog.get(), &Window_Poll::windowClose, this, [&seen] { seen = g_config.pollMask.load(); });

    click(button.constData());
    // The selection button has changed the boxes, but the stored mask and the signal must wait for
    // btnSave.
    QCOMPARE(quint64(g_config.pollMask.load()), quint64(0x5A5A5A5A5A5A5A5AULL));
    QCOMPARE(closed.count(), 0);
    click("btnSave");

    QCOMPARE(quint64(g_config.pollMask.load()), mask);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(quint64(seen), mask);
    QVERIFY(dialog->isHidden());
    // Address 2 is even, so its box is checked after "all" and "even" and clear after "none" and
    // "odd".
    QCOMPARE(dialog->box(2)->isChecked(), button != "btnClrAll" && button != "btnChkJS");
}

void TestWindowPoll::loadsTheStoredMask_data()
{
    QTest::addColumn<quint64>("mask");
    QTest::addColumn<QList<int>>("checked");
    QTest::newRow("bit 0 is the last box") << quint64(1) << QList<int>{64};
    QTest::newRow("bits 1 and 63") << quint64((uint64_t(1) << 63) | 2) << QList<int>{1, 63};
    QTest::newRow("nothing") << quint64(0) << QList<int>{};
}

void TestWindowPoll::loadsTheStoredMask()
{
    QFETCH(quint64, mask);
    QFETCH(QList<int>, checked);
    // With every box ticked first, setPollConfig() has to clear boxes as well as set them;
    // otherwise old ticks would appear in the list.
    click("btnChkAll");
    g_config.pollMask = mask;
    dialog->setPollConfig();
    QList<int> shown;
    for (int address = 1; address <= 64; ++address) {
        if (dialog->box(address)->isChecked())
            shown << address;
    }
    QCOMPARE(shown, checked);
    // Saving what was loaded stores the same mask.
    click("btnSave");
    QCOMPARE(quint64(g_config.pollMask.load()), mask);
}

void TestWindowPoll::closingWithoutSavingKeepsTheMask()
{
    // Bits 1 and 2, so boxes 1 and 2 are the ones loaded.
    g_config.pollMask = 0x6;
    dialog->setPollConfig();
    dialog->show();
    QSignalSpy closed(dialog.get(), &Window_Poll::windowClose);
    dialog->box(7)->setChecked(true);
    dialog->close();
    QCOMPARE(quint64(g_config.pollMask.load()), quint64(0x6));
    // Despite its name, windowClose reports a save; closing the dialog without one emits nothing.
    QCOMPARE(closed.count(), 0);
    // The next opening shows the stored selection again.
    dialog->setPollConfig();
    QVERIFY(!dialog->box(7)->isChecked());
    QVERIFY(dialog->box(2)->isChecked());
}

QTEST_MAIN(TestWindowPoll)
#include "tst_window_poll.moc"
