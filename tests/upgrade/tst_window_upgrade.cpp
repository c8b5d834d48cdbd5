/*
 * Drives Window_Upgrade through its widgets, with the file dialog and the message boxes answered
 * by test code. The window shares its state with the engine through globals such as g_config,
 * BIN_File and the handed-over FirmwareImage, so init() prepares them before it builds a new
 * window. Files load asynchronously, and choose() waits for the browse button to come back before
 * a case looks at the result. In some cases the test calls upgradePass() and upgradeNg() itself,
 * in place of an engine; automaticRepetition() and forcedRestartAfterFailures() connect a real one
 * from EngineFixture.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <cstring>
#include <memory>

#include "core/catalogue.h"
#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "core/firmwareimage.h"
#include "core/global_function.h"
#include "core/intelhex.h"
#include "mainwindow/startup.h"
#include "platform/canbussettings.h"
#include "protocol/bms_records.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/firmwarefixtures.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/nonregularfiles.h"
#include "tools/bmssim/simdevice.h"
#include "upgrade/window_upgrade.h"
#include "widgets/filedialogs.h"

namespace {

// Finds a widget by the object name given in the form. An unknown name or a wrong type gives null,
// and the callers use the result unchecked, so renaming a widget means changing its name here too.
template <class T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(name);
}

QByteArray hexRecord(uint8_t type, uint16_t address, const QByteArray &data)
{
    return FirmwareFixtures::hexRecord(type, address, data, "\r\n");
}

// The checksum as the window shows it: eight upper-case hex digits with leading zeros, so 0x1A
// becomes 0000001A.
QString crcText(const QByteArray &bytes)
{
    return QString("%1").arg(crc32(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()), 8, 16,
                             QChar('0')).toUpper();
}

} // namespace

// The upgrade window: form, image loader, start action, results and repetition.
class TestWindowUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshWindow();
    void startWithoutImage();
    void load_data();
    void load();
    void specialFilesAreRefusedUnread_data();
    void specialFilesAreRefusedUnread();
    void loadRunsBesideTheWindow();
    void cancelledDialogChangesNothing();
    void failedLoadKeepsTheImage();
    void noImageTakenWhileUpgrading();
    void versionShown();
    void languageSwitch();
    void startEmitsTheChosenWay_data();
    void startEmitsTheChosenWay();
    void automaticRepetition();
    void untickingEndsThePause();
    void forcedRestartAfterFailures_data();
    void forcedRestartAfterFailures();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Loads a file through the dialog seam as the user would.
    void choose(const QString &path);
    void loadImage(const QByteArray &bytes);

    // One folder for the whole run: files made by one case or row are still there in the next.
    // Writing a name again replaces its content, but a link needs a name that is still free.
    QTemporaryDir m_dir;
    std::unique_ptr<Window_Upgrade> win;
    std::unique_ptr<MessageBoxAnswerer> boxes;
};

void TestWindowUpgrade::initTestCase()
{
    // The type is registered under the alias too, because signals declared with uint8_t are looked
    // up by that spelling when their arguments are queued or recorded.
    qRegisterMetaType<unsigned char>("uint8_t");
    QVERIFY(m_dir.isValid());
    // A profile left on disk by an earlier run would replace the defaults these cases count on.
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

void TestWindowUpgrade::init()
{
    dataInit();
    // The image is a global and outlives the window, so the one loaded by the previous case is
    // dropped here.
    BIN_File.clear();
    win = std::make_unique<Window_Upgrade>();
    boxes = std::make_unique<MessageBoxAnswerer>();
}

void TestWindowUpgrade::cleanup()
{
    // The dialog function of a case may refer to that case's local variables, as in
    // noImageTakenWhileUpgrading(), so it must not outlive the case.
    FileDialogs::setOpenFileName(nullptr);
    // The window goes first, while there is still something to answer a box it might show.
    win.reset();
    boxes.reset();
}

// "grow:<size>" makes a sparse file of that size.
QString TestWindowUpgrade::writeFile(const QString &name, const QByteArray &bytes)
{
    // An empty result means the file could not be made. choose() would take that for a cancelled
    // dialog, so a case then fails for lack of a message box or an image.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // "grow:10" gives a file of ten zero bytes without writing any, so sizes beyond the limits
    // cost neither time nor memory. Content that really starts with this word cannot be written
    // here.
    if (bytes.startsWith("grow:"))
        return file.resize(bytes.mid(5).toLongLong()) ? path : QString();
    return file.write(bytes) == bytes.size() ? path : QString();
}

// An empty path stands for a dialog the user cancelled. If the wait below times out, only this
// helper returns early; the calling case is marked as failed but runs on.
void TestWindowUpgrade::choose(const QString &path)
{
    FileDialogs::setOpenFileName([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    auto *browse = child<QAbstractButton>(win.get(), "btn_browse");
    browse->click();
    // The file is read beside the window; the button is back once it was taken.
    QTRY_VERIFY(browse->isEnabled());
}

void TestWindowUpgrade::loadImage(const QByteArray &bytes)
{
    // Under the BIN choice the bytes become the image unchanged, so cases can compare it with what
    // they wrote. The success box stays in the list and counts in later checks of its size.
    child<QRadioButton>(win.get(), "radBin")->setChecked(true);
    choose(writeFile("image.bin", bytes));
}

void TestWindowUpgrade::freshWindow()
{
    QCOMPARE(win->windowModality(), Qt::ApplicationModal);
    QCOMPARE(win->minimumSize(), QSize(600, 600));
    QCOMPARE(child<QProgressBar>(win.get(), "plan_upgrade")->value(), 0);
    QCOMPARE(child<QComboBox>(win.get(), "comBaud")->currentText(), QString("38400"));
    QCOMPARE(child<QComboBox>(win.get(), "box_CanType")->currentText(), QString("4.USBCAN2"));
    QCOMPARE(child<QComboBox>(win.get(), "box_CanBaud")->currentText(), QString("500K"));
    QCOMPARE(child<QComboBox>(win.get(), "box_CanChannel")->currentText(), QString("0"));
    QVERIFY(!child<QGroupBox>(win.get(), "box_chkCan")->isChecked());
    // A checkable group box disables its children while it is unticked, so the CAN choices show
    // their defaults but cannot be changed.
    QVERIFY(!child<QComboBox>(win.get(), "box_CanType")->isEnabled());
    QVERIFY(child<QRadioButton>(win.get(), "radHex")->isChecked());
    QVERIFY(!child<QLineEdit>(win.get(), "editIntTime")->isEnabled());
    // isHidden() asks whether the button itself was hidden. The window is never shown here, so a
    // check for not being visible would pass for every widget.
    QVERIFY(child<QPushButton>(win.get(), "btn_setVersion")->isHidden());
    for (const char *edit : {"editPass", "editNg", "editTime", "edit_bootVer", "edit_proName"})
        QVERIFY(child<QLineEdit>(win.get(), edit)->text().isEmpty());
    // The repeat box switches the interval field and the quiet results together.
    child<QCheckBox>(win.get(), "chkOuto")->click();
    QVERIFY(child<QLineEdit>(win.get(), "editIntTime")->isEnabled());
    QCOMPARE(g_config.f_autoUpgrade.load(), uint8_t(1));
    child<QCheckBox>(win.get(), "chkOuto")->click();
    QCOMPARE(g_config.f_autoUpgrade.load(), uint8_t(0));
}

void TestWindowUpgrade::startWithoutImage()
{
    QSignalSpy serial(win.get(), &Window_Upgrade::sig_startUpgrade);
    // Set to busy beforehand, so that a start which takes the bus in spite of the missing image
    // would show as a changed value.
    g_config.linkState = LINK_BUSY;
    child<QPushButton>(win.get(), "btn_upgrade")->click();
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes[0].title, QString("升级"));
    QCOMPARE(boxes->boxes[0].text, QString("请导入固件!"));
    QCOMPARE(serial.count(), 0);
    // The bus was not taken over.
    QCOMPARE(g_config.linkState.load(), uint16_t(LINK_BUSY));
    g_config.linkState = LINK_IDLE;
}

void TestWindowUpgrade::load_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("binOption");
    QTest::addColumn<QString>("box");         // text of the box shown
    QTest::addColumn<QByteArray>("image");    // loaded image; null: nothing loaded

    // The first record sets the upper address half to 0800, so the data lies at 08000000 and
    // 08000004. The image starts at the lowest address, and the two bytes no record covers are
    // filled with FF: 01 02 FF FF 05.
    const QByteArray hex = hexRecord(4, 0, QByteArray::fromHex("0800")) + hexRecord(0, 0, "\x01\x02")
                           + hexRecord(0, 4, "\x05") + ":00000001FF\r\n";
    QTest::newRow("hex") << "fw.hex" << hex << false << "导入固件成功" << QByteArray("\x01\x02\xFF\xFF\x05");
    QTest::newRow("bin") << "fw.bin" << QByteArray("\x10\x20\x30") << true << "导入固件成功" << QByteArray("\x10\x20\x30");
    // The content is empty and so is the expected image, but the image is also null, which is how
    // load() recognises a row that must be refused.
    QTest::newRow("empty bin") << "zero.bin" << QByteArray("") << true << "文件内容错误\n空文件" << QByteArray();
    // With BIN chosen the ending does not matter and nothing is parsed: the text of the file is
    // itself the image.
    QTest::newRow("hex file under bin") << "raw.hex" << hex << true << "导入固件成功" << hex;
    // The content is valid, so the refusal comes from the ending alone, which is compared with
    // regard to case.
    QTest::newRow("upper-case ending under hex") << "FW.HEX" << hex << false << "文件类型错误" << QByteArray();
    // The bytes before the checksum add up to 02 + 01 + 02 = 05, so the right checksum would be
    // FB, not 0C.
    QTest::newRow("malformed hex") << "bad.hex" << QByteArray(":0200000001020C\r\n:00000001FF\r\n") << false
                                   << "文件内容错误\n第1行校验和错误" << QByteArray();
    // Without the end record a file cut off between two lines would look complete, so a good data
    // record alone is not enough.
    QTest::newRow("truncated hex") << "cut.hex" << hexRecord(0, 0, "\x01\x02") << false
                                   << "文件内容错误\n文件没有结束记录，可能不完整" << QByteArray();
    // An empty file has its own message under BIN only; as HEX it is reported for its missing end
    // record.
    QTest::newRow("empty hex") << "empty.hex" << QByteArray() << false
                               << "文件内容错误\n文件没有结束记录，可能不完整" << QByteArray();
    // Sizes are judged before reading: files grown sparse past the limits.
    QTest::newRow("bin larger than the largest image")
        << "big.bin" << QByteArray("grow:") + QByteArray::number(IntelHex::kMaxImageBytes + 1) << true
        << "文件内容错误\n固件超过8192KB" << QByteArray();
    // One byte over the limit, the smallest size that must be refused. The limit for the text is
    // far above that for the image, since HEX spends two characters on each byte and adds framing
    // to each record.
    QTest::newRow("hex longer than any of the largest image")
        << "big.hex" << QByteArray("grow:") + QByteArray::number(IntelHex::kMaxTextBytes + 1) << false
        << "文件内容错误\n文件超过120MB" << QByteArray();
}

void TestWindowUpgrade::load()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, binOption);
    QFETCH(QString, box);
    QFETCH(QByteArray, image);
    // Chosen before the file, because the option decides how the content is read.
    child<QRadioButton>(win.get(), binOption ? "radBin" : "radHex")->setChecked(true);
    const QString path = writeFile(name, content);
    choose(path);
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes[0].text, box);
    // A refused file must leave no trace: an error box, no loaded flag and an empty path field.
    if (image.isNull()) {
        QCOMPARE(boxes->boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(g_config.f_fwLoaded, uint8_t(0));
        QVERIFY(child<QLineEdit>(win.get(), "edit_fileAddr")->text().isEmpty());
        return;
    }
    QCOMPARE(BIN_File, image);
    // The size for the engine is that of the image, 5 in the first row, not that of the HEX text
    // it came from.
    QCOMPARE(g_config.fwSize.load(), uint32_t(image.size()));
    QCOMPARE(child<QLabel>(win.get(), "lab_crc32")->text(), crcText(image));
    // The label shows the size of the file on disk, in whole KB rounded down. The files loaded
    // here are all shorter than 1024 bytes, so it reads 0KB.
    QCOMPARE(child<QLabel>(win.get(), "lab_fileSize")->text(), QString("%1KB").arg(content.size() / 1024));
    QCOMPARE(child<QLineEdit>(win.get(), "edit_fileAddr")->text(), path);
    QCOMPARE(g_config.f_fwLoaded, uint8_t(1));
}

void TestWindowUpgrade::specialFilesAreRefusedUnread_data()
{
    QTest::addColumn<QString>("name");     // in the test's folder, or absolute
    QTest::addColumn<QString>("made");     // "pipe", or "link" to /dev/zero; empty: as it is
    QTest::addColumn<bool>("binOption");
    QTest::newRow("named pipe as HEX") << "pipe.hex" << "pipe" << false;
    QTest::newRow("named pipe as BIN") << "pipe.bin" << "pipe" << true;
    QTest::newRow("/dev/zero as BIN") << "/dev/zero" << QString() << true;
    // The link gives the endless device a name ending in .hex, so that it is not turned away for
    // its ending alone.
    QTest::newRow("/dev/zero as HEX, through a link") << "zero.hex" << "link" << false;
}

// Neither waited for (a pipe without a writer) nor read without end (a
// device): refused by kind before reading, and the window is usable again.
void TestWindowUpgrade::specialFilesAreRefusedUnread()
{
    QFETCH(QString, name);
    QFETCH(QString, made);
    QFETCH(bool, binOption);
    const QString path = name.startsWith('/') ? name : m_dir.filePath(name);
    if (made == "pipe")
        QVERIFY(NonRegularFiles::makePipe(path));
    if (made == "link")
        QVERIFY(QFile::link("/dev/zero", path));
    child<QRadioButton>(win.get(), binOption ? "radBin" : "radHex")->setChecked(true);
    // Opening a pipe for reading normally blocks until somebody opens it for writing, so the whole
    // load runs under this helper.
    QVERIFY(NonRegularFiles::returnsWithoutWriter(path, [&] { choose(path); }));
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes->boxes[0].title, QString("导入固件"));
    QCOMPARE(boxes->boxes[0].text, QString("不是普通文件"));
    QVERIFY(BIN_File.isEmpty());
    QCOMPARE(g_config.f_fwLoaded, uint8_t(0));
    QVERIFY(child<QLineEdit>(win.get(), "edit_fileAddr")->text().isEmpty());
}

// The click returns before the file is read, and nothing is taken until the
// reading has ended.
void TestWindowUpgrade::loadRunsBesideTheWindow()
{
    child<QRadioButton>(win.get(), "radBin")->setChecked(true);
    const QString path = writeFile("beside.bin", QByteArray(1000, 'b'));
    // Set up by hand instead of through choose(), which would wait for the reading to end and miss
    // the state in between.
    FileDialogs::setOpenFileName([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    auto *browse = child<QAbstractButton>(win.get(), "btn_browse");
    browse->click();
    // No events are processed between the click and these checks, so a result that arrives through
    // the event loop cannot slip in first, however fast the reading is.
    QVERIFY(!browse->isEnabled());
    QCOMPARE(g_config.f_fwLoaded, uint8_t(0));
    QVERIFY(BIN_File.isEmpty());
    QTRY_VERIFY(browse->isEnabled());
    QCOMPARE(BIN_File, QByteArray(1000, 'b'));
    QCOMPARE(g_config.f_fwLoaded, uint8_t(1));
}

void TestWindowUpgrade::cancelledDialogChangesNothing()
{
    choose(QString());
    QVERIFY(boxes->boxes.isEmpty());
    QCOMPARE(g_config.f_fwLoaded, uint8_t(0));
}

void TestWindowUpgrade::failedLoadKeepsTheImage()
{
    // 3000 bytes show as 2KB below, as the division by 1024 drops the rest.
    const QByteArray first(3000, 'x');
    loadImage(first);
    child<QRadioButton>(win.get(), "radHex")->setChecked(true);
    // The G is no hex digit, so the record cannot be parsed.
    choose(writeFile("broken.hex", ":02000000010G0B\n:00000001FF\n"));
    choose(m_dir.filePath("missing.hex"));
    // The link points to itself, so following it never reaches a file and the system gives up with
    // an error of its own.
    QVERIFY(QFile::link(m_dir.filePath("loop.hex"), m_dir.filePath("loop.hex")));
    choose(m_dir.filePath("loop.hex"));
    // The first box reports the good load, then one follows for each of the three failures:
    // malformed, missing and looping. The missing file is therefore at index 2 and the loop at
    // index 3.
    QCOMPARE(boxes->boxes.size(), 4);
    QCOMPARE(boxes->boxes[2].text, QString("文件不存在"));
    QCOMPARE(boxes->boxes[3].text, QString("打开文件失败：链接层数过多"));
    QCOMPARE(BIN_File, first);
    // The checksum in g_config must still belong to the kept image, as the two are used together.
    QCOMPARE(g_config.fwCrc32.load(), crc32(reinterpret_cast<const uint8_t *>(first.constData()), first.size()));
    QCOMPARE(child<QLabel>(win.get(), "lab_fileSize")->text(), QString("2KB"));
    QCOMPARE(g_config.f_fwLoaded, uint8_t(1));
}

// The window keeps showing the image the unit receives: another file is
// refused while an upgrade runs, also one whose reading began before it.
void TestWindowUpgrade::noImageTakenWhileUpgrading()
{
    const QByteArray sent(2048, 's');
    loadImage(sent);
    // It differs from the first image in length, content and path, so taking it by mistake would
    // change all three texts compared below.
    const QString otherPath = writeFile("other.bin", QByteArray(5000, 'o'));
    auto *browse = child<QAbstractButton>(win.get(), "btn_browse");
    // Counts how often the dialog opens, which tells a refusal before the dialog from one after
    // the file was read.
    int asked = 0;
    FileDialogs::setOpenFileName([&asked, otherPath](QWidget *, const QString &, const QString &, const QString &) {
        ++asked;
        return otherPath;
    });
    const auto shownImage = [this] {
        return QStringList{child<QLineEdit>(win.get(), "edit_fileAddr")->text(),
                           child<QLabel>(win.get(), "lab_fileSize")->text(),
                           child<QLabel>(win.get(), "lab_crc32")->text()};
    };
    const QStringList shown = shownImage();
    const QString refused = "导入固件: 正在升级，升级结束后才能导入固件";

    // Nothing is connected to the start signal, so the window stays in its upgrading state until
    // the test reports a result.
    child<QPushButton>(win.get(), "btn_upgrade")->click();
    browse->click();
    // Refused at the click: the user is not asked for a file that could not be taken.
    QCOMPARE(asked, 0);
    // Read before the start, taken after it.
    win->upgradeNg();
    // The failure just reported ended the upgrade, so the dialog opens and the reading begins. The
    // next upgrade is started before any event is processed, so the finished reading meets a
    // running upgrade.
    browse->click();
    QCOMPARE(asked, 1);
    child<QPushButton>(win.get(), "btn_upgrade")->click();
    QTRY_VERIFY(browse->isEnabled());

    QStringList told;
    for (const auto &box : boxes->boxes)
        told << box.title + ": " + box.text;
    // One refusal comes from the click and one from the reading that ended too late. The filter
    // leaves out other boxes, such as the one for the first load.
    QCOMPARE(told.filter("正在升级"), (QStringList{refused, refused}));
    QCOMPARE(shownImage(), shown);
    QCOMPARE(BIN_File, sent);
    // The copy handed to the engine must stay the same as well, not only what the window shows.
    QCOMPARE(FirmwareImage::handedOver().bytes, sent);

    // Once the upgrade has ended the file is taken.
    win->upgradePass();
    browse->click();
    QTRY_VERIFY(browse->isEnabled());
    QCOMPARE(BIN_File, QByteArray(5000, 'o'));
    QCOMPARE(child<QLineEdit>(win.get(), "edit_fileAddr")->text(), otherPath);
}

void TestWindowUpgrade::versionShown()
{
    // Zeroed first, so that the bytes after a shorter name end it.
    verInfo = BmsVersionData{};
    verInfo.bootVer = 3;
    // The largest 16-bit value, which would show as -1 if it were read as signed.
    verInfo.hardVer = 65535;
    // The low four bits are the minor number and the rest is the major one, both in decimal: 0x1A
    // gives 1 and 10, shown as 1.10.
    verInfo.dealVer = 0x1A;
    // The byte E9 is a letter in Latin-1 but no valid UTF-8 on its own, so this shows which
    // decoding is used.
    std::memcpy(verInfo.hardName, "BMS\xE9", 4);
    // Sixteen characters are copied without a closing zero, and all of them must appear.
    std::memcpy(verInfo.proName, "0123456789ABCDEF", 16);
    win->setBmsVersionData();
    QCOMPARE(child<QLineEdit>(win.get(), "edit_bootVer")->text(), QString("3"));
    QCOMPARE(child<QLineEdit>(win.get(), "edit_hardVer")->text(), QString("65535"));
    QCOMPARE(child<QLineEdit>(win.get(), "edit_dealVer")->text(), QString("1.10"));
    QCOMPARE(child<QLineEdit>(win.get(), "edit_hardName")->text(), QString::fromLatin1("BMS\xE9"));
    QCOMPARE(child<QLineEdit>(win.get(), "edit_proName")->text(), QString("0123456789ABCDEF"));
    // The major number is not cut to four bits: 0x100 shifted right by four is 16, with 0 left as
    // the minor one.
    verInfo.dealVer = 0x100;
    win->setBmsVersionData();
    QCOMPARE(child<QLineEdit>(win.get(), "edit_dealVer")->text(), QString("16.0"));
}

void TestWindowUpgrade::languageSwitch()
{
    loadImage("abc");
    // These two choices are set away from their defaults to see that rebuilding the texts does not
    // reset them.
    child<QComboBox>(win.get(), "comBaud")->setCurrentIndex(4);
    child<QCheckBox>(win.get(), "chkForceUpgrade")->setChecked(true);
    QTranslator english;
    QVERIFY(english.load(cataloguePath(2)));
    QCoreApplication::installTranslator(&english);
    win->refLanguage();
    // Texts already set stay English after this, so they can be checked below while later cases
    // get the source language again.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(child<QAbstractButton>(win.get(), "btn_upgrade")->text(), QString("Step up"));
    QCOMPARE(child<QGroupBox>(win.get(), "box_chkCan")->title(), QString("Can upgrade"));
    QCOMPARE(child<QLabel>(win.get(), "label_3")->text(), QString("Pass"));
    QCOMPARE(win->windowTitle(), QString("Upgrade firmware"));
    QCOMPARE(child<QComboBox>(win.get(), "comBaud")->currentText(), QString("115200"));
    QVERIFY(child<QCheckBox>(win.get(), "chkForceUpgrade")->isChecked());
    // The switch empties the size and checksum labels, yet the image itself stays loaded.
    QVERIFY(child<QLabel>(win.get(), "lab_fileSize")->text().isEmpty());
    QVERIFY(child<QLabel>(win.get(), "lab_crc32")->text().isEmpty());
    QCOMPARE(BIN_File, QByteArray("abc"));
}

void TestWindowUpgrade::startEmitsTheChosenWay_data()
{
    QTest::addColumn<bool>("can");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<int>("baudIndex");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("baudCode");
    // The code sent to the unit is not the list index: index 4, which is 115200, gives code 6,
    // while index 0 gives code 0.
    QTest::newRow("serial 115200") << false << false << 4 << "serial" << 6;
    QTest::newRow("serial 9600 forced") << false << true << 0 << "forced" << 0;
    // CAN wins over the ticked forced box, and the serial rate code keeps the 3 it was given
    // before the start.
    QTest::newRow("CAN, whatever the serial choices") << true << true << 1 << "can" << 3;
}

void TestWindowUpgrade::startEmitsTheChosenWay()
{
    QFETCH(bool, can);
    QFETCH(bool, forced);
    QFETCH(int, baudIndex);
    QFETCH(QString, signal);
    QFETCH(int, baudCode);
    loadImage("image bytes");
    // A value neither serial row expects, so it shows whether the start wrote the code or left it
    // alone.
    g_config.upgradeBaudCode = 3;
    child<QGroupBox>(win.get(), "box_chkCan")->setChecked(can);
    // The CAN lists are set in every row, but their indexes reach g_config as 2, 10 and 1 only
    // where CAN is chosen.
    child<QComboBox>(win.get(), "box_CanType")->setCurrentIndex(2);
    child<QComboBox>(win.get(), "box_CanBaud")->setCurrentIndex(10);
    child<QComboBox>(win.get(), "box_CanChannel")->setCurrentIndex(1);
    child<QCheckBox>(win.get(), "chkForceUpgrade")->setChecked(forced);
    child<QComboBox>(win.get(), "comBaud")->setCurrentIndex(baudIndex);
    QSignalSpy serial(win.get(), &Window_Upgrade::sig_startUpgrade);
    QSignalSpy force(win.get(), &Window_Upgrade::sig_startForceUpgrade);
    QSignalSpy canStart(win.get(), &Window_Upgrade::sig_startCanUpgrade);
    auto *button = child<QPushButton>(win.get(), "btn_upgrade");
    button->click();
    // Exactly one of the three signals may fire, since each starts an upgrade of its own.
    QCOMPARE(serial.count(), signal == "serial" ? 1 : 0);
    QCOMPARE(force.count(), signal == "forced" ? 1 : 0);
    QCOMPARE(canStart.count(), signal == "can" ? 1 : 0);
    QCOMPARE(g_config.upgradeBaudCode.load(), baudCode);
    if (can) {
        QCOMPARE(g_config.canDevType.load(), 2);
        QCOMPARE(g_config.canBaudIdx.load(), 10);
        QCOMPARE(g_config.canChannel.load(), 1);
    }
    // The image must have been handed over by the time the start signal is out, because the signal
    // carries the order but the engine takes the bytes from there.
    QCOMPARE(FirmwareImage::handedOver().bytes, QByteArray("image bytes"));
    // The button waits for the result; the version read, which would reach
    // the boot loader, is locked meanwhile.
    auto *readVersion = child<QPushButton>(win.get(), "btn_readVersion");
    QVERIFY(!button->isEnabled());
    QVERIFY(!readVersion->isEnabled());
    // Unticked before the failure is reported: with the forced box still ticked the window would
    // start again at once and the button would stay locked.
    child<QCheckBox>(win.get(), "chkForceUpgrade")->setChecked(false);
    win->upgradeNg();
    QVERIFY(button->isEnabled());
    QVERIFY(readVersion->isEnabled());
    QCOMPARE(child<QLineEdit>(win.get(), "editNg")->text(), QString("1"));
}

// Wired to the engine as the main window wires it, a passed upgrade starts the
// next one while the repeat box is ticked.
void TestWindowUpgrade::automaticRepetition()
{
    EngineFixture fx;
    QVERIFY(fx.started());
    SimDevice::install(fx.sim, 1);
    fx.sim.setBootNegotiation(true, -1, 4);
    // These connections close the circle: the start reaches the engine, its result returns to the
    // window, and a pass there sends the next start.
    QObject::connect(win.get(), &Window_Upgrade::sig_startUpgrade, fx.engine(), &Task_Bms::task_upgradeFirm);
    QObject::connect(fx.engine(), &Task_Bms::sig_upgradePass, win.get(), &Window_Upgrade::upgradePass);
    QObject::connect(fx.engine(), &Task_Bms::sig_upgradeNg, win.get(), &Window_Upgrade::upgradeNg);
    QObject::connect(fx.engine(), &Task_Bms::sig_setUpgradePlan, win.get(), &Window_Upgrade::setUpgradePlan);
    const QByteArray bytes(1000, '\x5A');
    loadImage(bytes);
    // click() also emits clicked(), which setChecked() does not, so the box behaves as under the
    // user's hand.
    child<QCheckBox>(win.get(), "chkOuto")->click();
    // No pause between upgrades, to keep the case short.
    child<QLineEdit>(win.get(), "editIntTime")->setText("0");
    auto *button = child<QPushButton>(win.get(), "btn_upgrade");
    button->click();
    // At least three rather than exactly three, as another upgrade may pass between two looks at
    // the field.
    QTRY_VERIFY_WITH_TIMEOUT(child<QLineEdit>(win.get(), "editPass")->text().toInt() >= 3, 30000);
    // Repeated upgrades are quiet.
    QVERIFY(fx.events().filter("sig_showInfomation").isEmpty());
    // This does not break off an upgrade under way. It runs to its end and no other follows, which
    // is why the button is waited for.
    child<QCheckBox>(win.get(), "chkOuto")->click();
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
    // Waited for separately from the button, so that the engine is done with the bus before its
    // fixture is taken down.
    QTRY_COMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));
    QCOMPARE(child<QProgressBar>(win.get(), "plan_upgrade")->value(), 100);
    QVERIFY(child<QLineEdit>(win.get(), "editNg")->text().isEmpty());
    // The unit holds the complete image after several upgrades in a row, the last of them
    // included.
    QCOMPARE(fx.sim.flashedImage(), bytes);
}

// The pause before the next upgrade ends when the box is unticked: the button
// is back at once, and nothing starts later.
void TestWindowUpgrade::untickingEndsThePause()
{
    loadImage("abc");
    QSignalSpy serial(win.get(), &Window_Upgrade::sig_startUpgrade);
    child<QCheckBox>(win.get(), "chkOuto")->click();
    child<QLineEdit>(win.get(), "editIntTime")->setText("1");
    auto *button = child<QPushButton>(win.get(), "btn_upgrade");
    button->click();
    QCOMPARE(serial.count(), 1);
    // The pass is reported by hand, which puts the window into its pause: the button stays locked
    // although no upgrade is running.
    win->upgradePass();
    QVERIFY(!button->isEnabled());
    child<QCheckBox>(win.get(), "chkOuto")->click();
    QVERIFY(button->isEnabled());
    // Longer than the pause set above, so a timer left running would have sent a second start by
    // now.
    QTest::qWait(1300);
    QCOMPARE(serial.count(), 1);
    QCOMPARE(child<QLineEdit>(win.get(), "editPass")->text(), QString("1"));
}

// A failed upgrade starts again at once while the forced box is ticked, and
// the progress bar says so; here the CAN adapter cannot be opened (no such
// interface), so each fails at once.
void TestWindowUpgrade::forcedRestartAfterFailures_data()
{
    // The number picks the catalogue file, 2 being English as in languageSwitch().
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("once");   // told after the first failure
    QTest::addColumn<QString>("times");  // after each later one, %1 its count
    // The first failure has a text of its own because of the plural: English says "once" there and
    // a number afterwards. The Chinese texts differ in the number alone.
    QTest::newRow("simplified Chinese") << 0 << "强制升级失败 1 次，正在重试；取消勾选“强制升级”即停止"
                                        << "强制升级失败 %1 次，正在重试；取消勾选“强制升级”即停止";
    QTest::newRow("English") << 2 << "Forced upgrade failed once; trying again. Untick \"Forced upgrade\" to stop."
                             << "Forced upgrade failed %1 times; trying again. Untick \"Forced upgrade\" to stop.";
}

void TestWindowUpgrade::forcedRestartAfterFailures()
{
    QFETCH(int, language);
    QFETCH(QString, once);
    QFETCH(QString, times);
    // Taken out again as it goes.
    QTranslator catalogue;
    QVERIFY(catalogue.load(cataloguePath(language)));
    QCoreApplication::installTranslator(&catalogue);
    CanBusSettings settings;
    settings.plugin = "virtualcan";
    settings.interfaces[0] = "tcp://127.0.0.1:1/nothing";
    QVERIFY(settings.save());
    EngineFixture fx;
    QVERIFY(fx.started());
    QObject::connect(win.get(), &Window_Upgrade::sig_startCanUpgrade, fx.engine(), &Task_Bms::task_canUpgradeFirm);
    QObject::connect(fx.engine(), &Task_Bms::sig_upgradePass, win.get(), &Window_Upgrade::upgradePass);
    QObject::connect(fx.engine(), &Task_Bms::sig_upgradeNg, win.get(), &Window_Upgrade::upgradeNg);
    loadImage("abc");
    // CAN decides which way is started, while the ticked forced box decides that a failure starts
    // it again.
    child<QGroupBox>(win.get(), "box_chkCan")->setChecked(true);
    child<QCheckBox>(win.get(), "chkForceUpgrade")->setChecked(true);
    auto *button = child<QPushButton>(win.get(), "btn_upgrade");
    auto *failed = child<QLineEdit>(win.get(), "editNg");
    auto *bar = child<QProgressBar>(win.get(), "plan_upgrade");
    // What the bar says once the window took each failure in.
    QStringList told;
    // Slots run in the order they were connected. This one comes after upgradeNg(), so the bar
    // already shows the text for the failure being recorded.
    QObject::connect(fx.engine(), &Task_Bms::sig_upgradeNg, win.get(), [&] { told << bar->text(); });
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(told.size() >= 3, 30000);
    // Each failure is told, counted, with how to end the chain.
    QCOMPARE(told.at(0), once);
    // The second failure is the first to carry a number, so the count starts at 2 here.
    QCOMPARE(told.at(1), times.arg(2));
    QCOMPARE(told.at(2), times.arg(3));
    QVERIFY(failed->text().toInt() >= 3);
    // Ends the chain: the attempt under way still fails, but its failure no longer starts another.
    child<QCheckBox>(win.get(), "chkForceUpgrade")->setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
    // The recording function above refers to local variables of this case, so the engine must be
    // idle before they go out of scope.
    QTRY_COMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));
    QVERIFY(child<QLineEdit>(win.get(), "editPass")->text().isEmpty());
    // With the chain over, the bar drops the message and shows a plain percentage again.
    QCOMPARE(bar->text(), QString("0%"));
}

// Widgets need a full QApplication, which this macro sets up when QtWidgets is in use.
QTEST_MAIN(TestWindowUpgrade)
#include "tst_window_upgrade.moc"
