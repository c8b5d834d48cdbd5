#include "upgrade/window_upgrade.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <memory>

#include "core/firmwarefile.h"
#include "core/firmwareimage.h"
#include "core/global_function.h"
#include "protocol/bms_records.h"
#include "widgets/bustakeover.h"
#include "widgets/filedialogs.h"
#include "widgets/openingfocus.h"
#include "widgets/profileconsent.h"
#include "ui_window_upgrade.h"

namespace {

constexpr int kFormMinimumWidth = 600;

// uBaudList index of each entry of the rate box.
const int kBaudCodes[] = {0, 2, 3, 5, 6};

// Longest pause before an automatic repetition, in seconds (a day).
constexpr unsigned kMaxRepeatPause = 86400;

QString nameText(const uint8_t (&bytes)[16])
{
    QString text;
    for (uint8_t b : bytes) {
        if (b == 0)
            break;
        text += QChar::fromLatin1(char(b));
    }
    return text;
}

} // namespace

Window_Upgrade::Window_Upgrade(QWidget *parent)
    : QDialog(parent), ui(new Ui::Window_Upgrade), m_secondTimer(new QTimer(this)), m_repeatTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    ui->editIntTime->setEnabled(false);
    ui->btn_setVersion->hide();
    m_secondTimer->setInterval(1000);
    m_repeatTimer->setSingleShot(true);
    fitValueFields();
    fitCaptions();
    // Space on the forced box, or Return on the start button, would start an upgrade.
    OpeningFocus::restOn(this, ui->edit_fileAddr);

    connect(ui->btn_upgrade, &QPushButton::clicked, this, [this] {
        m_forcedFailures = 0;
        startUpgrade();
    });
    connect(ui->btn_readVersion, &QPushButton::clicked, this, &Window_Upgrade::readVersion);
    connect(ui->chkOuto, &QCheckBox::clicked, this, [this] {
        const bool on = ui->chkOuto->isChecked();
        ui->editIntTime->setEnabled(on);
        g_config.f_autoUpgrade = on ? 1 : 0;
        if (!on)
            endRepetition();
    });
    connect(m_secondTimer, &QTimer::timeout, this, [this] { countUp(ui->editTime); });
    connect(m_repeatTimer, &QTimer::timeout, this, [this] {
        setUpgradePlan(0);
        startUpgrade();
    });
}

Window_Upgrade::~Window_Upgrade()
{
    // A file being read goes on to its end; its image is not taken.
    if (m_loader) {
        m_loader->wait();
        delete m_loader;
    }
    delete ui;
}

// Counters and image facts keep their widest value visible in every language.
void Window_Upgrade::fitValueFields()
{
    const QFontMetrics metrics(ui->editPass->font());
    const int counterWidth = metrics.horizontalAdvance("99999") + 10;
    for (QLineEdit *edit : {ui->editPass, ui->editNg, ui->editTime, ui->editIntTime}) {
        edit->setMinimumWidth(counterWidth);
        edit->setMaximumWidth(qMax(edit->maximumWidth(), counterWidth));
    }
    const QFontMetrics labels(ui->lab_crc32->font());
    ui->lab_crc32->setMinimumWidth(qMax(ui->lab_crc32->minimumWidth(), labels.horizontalAdvance("DDDDDDDD") + 4));
    ui->lab_fileSize->setMinimumWidth(
        qMax(ui->lab_fileSize->minimumWidth(), labels.horizontalAdvance("99999999KB") + 4));
}

void Window_Upgrade::setUpgradePlan(int upgrade_plan)
{
    // A running upgrade shows its progress again, not the failures before it.
    if (upgrade_plan > 0)
        ui->plan_upgrade->setFormat(QStringLiteral("%p%"));
    ui->plan_upgrade->setValue(upgrade_plan);
}

void Window_Upgrade::refLanguage()
{
    ui->retranslateUi(this);
    fitCaptions();
}

// The rate caption is held to 100 pixels, which its English text exceeds; the
// window grows beyond its 600 pixels where a language needs more.
void Window_Upgrade::fitCaptions()
{
    QLabel *caption = ui->label_10;
    const int needed = caption->fontMetrics().horizontalAdvance(caption->text()) + 4;
    caption->setMaximumWidth(qMax(100, needed));
    caption->setMinimumWidth(needed);
    setMinimumWidth(qMax(kFormMinimumWidth, layout()->totalMinimumSize().width()));
}

// Escape ends a dialog without a close event; the polling must resume then too.
void Window_Upgrade::done(int result)
{
    g_config.f_upgradeWinOpen = 0;
    QDialog::done(result);
}

void Window_Upgrade::closeEvent(QCloseEvent *event)
{
    qDebug() << "关闭升级界面";
    g_config.f_upgradeWinOpen = 0;
    QDialog::closeEvent(event);
}

unsigned Window_Upgrade::counter(const QLineEdit *edit)
{
    bool ok = false;
    const unsigned value = edit->text().toUInt(&ok);
    return ok ? value : 0;
}

void Window_Upgrade::countUp(QLineEdit *edit)
{
    edit->setText(QString::number(counter(edit) + 1));
}

// ---- start, results, repetition -----------------------------------------------

FirmwareUpgrade::Way Window_Upgrade::chosenWay() const
{
    if (ui->box_chkCan->isChecked())
        return FirmwareUpgrade::Way::Can;
    return ui->chkForceUpgrade->isChecked() ? FirmwareUpgrade::Way::Forced : FirmwareUpgrade::Way::Serial;
}

void Window_Upgrade::startUpgrade()
{
    if (g_config.f_fwLoaded != 1) {
        QMessageBox::warning(this, tr("升级"), tr("请导入固件!"));
        return;
    }
    const FirmwareUpgrade::Way way = chosenWay();
    // The button stays off until the upgrade reports its result.
    ui->btn_upgrade->setEnabled(false);
    if (!ProfileConsent::granted(this, tr("升级固件"), FirmwareUpgrade::profileValues(way))
        || !BusTakeover::waitSerialIdle(this, tr("升级固件"))) {
        ui->btn_upgrade->setEnabled(true);
        return;
    }
    setUpgradePlan(0);
    ui->editTime->clear();
    m_secondTimer->start();
    FirmwareImage::handOver({BIN_File, g_config.fwCrc32.load()});
    setUpgrading(true);
    if (way == FirmwareUpgrade::Way::Can) {
        g_config.canDevType = ui->box_CanType->currentIndex();
        g_config.canBaudIdx = ui->box_CanBaud->currentIndex();
        g_config.canChannel = ui->box_CanChannel->currentIndex();
        emit sig_startCanUpgrade();
        return;
    }
    g_config.upgradeBaudCode = kBaudCodes[qBound(0, ui->comBaud->currentIndex(), 4)];
    if (way == FirmwareUpgrade::Way::Forced)
        emit sig_startForceUpgrade();
    else
        emit sig_startUpgrade();
}

void Window_Upgrade::upgradePass()
{
    setUpgrading(false);
    countUp(ui->editPass);
    m_secondTimer->stop();
    if (ui->chkOuto->isChecked()) {
        // The pause is in seconds, as the form's unit says; the button stays
        // off until the next upgrade has started.
        m_repeatTimer->start(int(qMin(counter(ui->editIntTime), kMaxRepeatPause)) * 1000);
        return;
    }
    ui->btn_upgrade->setEnabled(true);
}

// Unticking the repeat box during the pause ends the chain at once.
void Window_Upgrade::endRepetition()
{
    if (!m_repeatTimer->isActive())
        return;
    m_repeatTimer->stop();
    ui->btn_upgrade->setEnabled(true);
}

void Window_Upgrade::upgradeNg()
{
    setUpgrading(false);
    countUp(ui->editNg);
    m_secondTimer->stop();
    if (ui->chkForceUpgrade->isChecked()) {
        // A forced upgrade is tried again at once; each failure is told, so
        // the user knows it keeps failing and how to end it.
        // A text of its own for one failure, as English counts them.
        ++m_forcedFailures;
        ui->plan_upgrade->setFormat(
            m_forcedFailures == 1 ? tr("强制升级失败 1 次，正在重试；取消勾选“强制升级”即停止")
                                  : tr("强制升级失败 %1 次，正在重试；取消勾选“强制升级”即停止").arg(m_forcedFailures));
        startUpgrade();
        return;
    }
    ui->plan_upgrade->setFormat(QStringLiteral("%p%"));
    ui->btn_upgrade->setEnabled(true);
}

// The version read would go to the boot loader in the middle of the upgrade.
void Window_Upgrade::setUpgrading(bool upgrading)
{
    m_upgrading = upgrading;
    ui->btn_readVersion->setEnabled(!upgrading);
}

// ---- version record ---------------------------------------------------------------

void Window_Upgrade::readVersion()
{
    BusTakeover::waitSerialIdle(this, ui->btn_readVersion, tr("读取版本信息"),
                                [this] { emit sig_getBmsVersionData(); });
}

void Window_Upgrade::setBmsVersionData()
{
    const struct {
        uint16_t value;
        QLineEdit *edit;
    } numbers[] = {{verInfo.bootVer, ui->edit_bootVer}, {verInfo.hardVer, ui->edit_hardVer},
                   {verInfo.appFVer, ui->edit_appFVer}, {verInfo.appSVer, ui->edit_appSVer},
                   {verInfo.testVer, ui->edit_testVer}};
    for (const auto &n : numbers)
        n.edit->setText(QString::number(n.value));
    ui->edit_dealVer->setText(QString("%1.%2").arg(verInfo.dealVer >> 4).arg(verInfo.dealVer & 0xF));
    ui->edit_hardName->setText(nameText(verInfo.hardName));
    ui->edit_proName->setText(nameText(verInfo.proName));
}

// ---- image loader -------------------------------------------------------------------

// The window shows the image the unit receives: another one is taken only
// between upgrades.
bool Window_Upgrade::refuseWhileUpgrading()
{
    if (m_upgrading)
        QMessageBox::warning(this, tr("导入固件"), tr("正在升级，升级结束后才能导入固件"));
    return m_upgrading;
}

void Window_Upgrade::on_btn_browse_clicked()
{
    if (refuseWhileUpgrading())
        return;
    const QString path = FileDialogs::getOpenFileName(nullptr, QString(), QString(), QString());
    if (path.isEmpty())
        return;
    const bool hex = path.endsWith(".hex") && ui->radHex->isChecked();
    if (!hex && !ui->radBin->isChecked()) {
        QMessageBox::critical(this, tr("导入固件"), tr("文件类型错误"));
        return;
    }
    qDebug() << (hex ? "导入hex文件" : "导入bin文件");
    loadBeside(path, hex);
}

void Window_Upgrade::loadBeside(const QString &path, bool hex)
{
    struct Outcome {
        bool ok = false;
        FirmwareImage image;
        QString error;
    };
    const auto outcome = std::make_shared<Outcome>();
    m_loader = QThread::create([path, hex, outcome] {
        outcome->ok = FirmwareFile::read(path, hex, &outcome->image, &outcome->error);
    });
    connect(m_loader, &QThread::finished, this, [this, path, outcome] {
        m_loader->deleteLater();
        m_loader = nullptr;
        ui->btn_browse->setEnabled(true);
        unsetCursor();
        if (refuseWhileUpgrading())
            return;
        if (outcome->ok)
            takeImage(path, outcome->image);
        else
            QMessageBox::critical(this, tr("导入固件"), outcome->error);
    });
    // One file at a time; the rest of the window stays usable.
    ui->btn_browse->setEnabled(false);
    setCursor(Qt::BusyCursor);
    m_loader->start();
}

void Window_Upgrade::takeImage(const QString &path, const FirmwareImage &image)
{
    BIN_File = image.bytes;
    g_config.fwSize = image.size();
    g_config.fwCrc32 = image.crc;
    qDebug() << "文件大小" << image.size() << "文件校验" << Qt::hex << image.crc;
    ui->edit_fileAddr->setText(path);
    ui->lab_fileSize->setText(QString("%1KB").arg(QFileInfo(path).size() / 1024));
    ui->lab_crc32->setText(QString("%1").arg(image.crc, 8, 16, QChar('0')).toUpper());
    QMessageBox::information(this, tr("提示"), tr("导入固件成功"));
    g_config.f_fwLoaded = 1;
}
