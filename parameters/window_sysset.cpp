#include "parameters/window_sysset.h"
#include "ui_window_sysset.h"

#include <QMessageBox>
#include <QToolButton>
#include <cstddef>
#include <cstring>

#include "core/bytes.h"
#include "core/fieldscale.h"
#include "core/registertext.h"
#include "protocol/bms_records.h"
#include "protocol/register_images.h"
#include "protocol/register_map.h"
#include "widgets/bustakeover.h"
#include "widgets/fieldfit.h"

namespace {

using Ui = Ui_Window_SysSet;
using Edit = QLineEdit *Ui::*;
using Caption = QLabel *Ui::*;

enum class Digits { Hex, Decimal };

// A run of one-byte edits. Edit i shows byte i of the group in the record,
// whose byte groups are reversed against the registers; a write puts it back
// there, so what was read goes back unchanged.
struct ByteGroup {
    Caption caption;
    size_t offset;  // in the module block
    Digits digits;
    int count;
    Edit edits[6];
};

const ByteGroup wifiGroups[] = {
    {&Ui::label_210, offsetof(BmsModuleData, wifi), Digits::Hex, 6,
     {&Ui::edit_wifi1, &Ui::edit_wifi2, &Ui::edit_wifi3, &Ui::edit_wifi4, &Ui::edit_wifi5, &Ui::edit_wifi6}},
    {&Ui::label_211, offsetof(BmsModuleData, mac), Digits::Hex, 6,
     {&Ui::edit_mac1, &Ui::edit_mac2, &Ui::edit_mac3, &Ui::edit_mac4, &Ui::edit_mac5, &Ui::edit_mac6}},
    {&Ui::label_213, offsetof(BmsModuleData, server), Digits::Decimal, 4,
     {&Ui::edit_server1, &Ui::edit_server2, &Ui::edit_server3, &Ui::edit_server4}},
    {&Ui::label_214, offsetof(BmsModuleData, serverPort), Digits::Decimal, 2,
     {&Ui::edit_serverPort1, &Ui::edit_serverPort2}},
};

const ByteGroup netGroups[] = {
    {&Ui::label_215, offsetof(BmsModuleData, ip), Digits::Decimal, 4,
     {&Ui::edit_ip1, &Ui::edit_ip2, &Ui::edit_ip3, &Ui::edit_ip4}},
    {&Ui::label_216, offsetof(BmsModuleData, subMask), Digits::Decimal, 4,
     {&Ui::edit_subMask1, &Ui::edit_subMask2, &Ui::edit_subMask3, &Ui::edit_subMask4}},
    {&Ui::label_217, offsetof(BmsModuleData, gateway), Digits::Decimal, 4,
     {&Ui::edit_serverName1, &Ui::edit_serverName2, &Ui::edit_serverName3, &Ui::edit_serverName4}},
    {&Ui::label_218, offsetof(BmsModuleData, snmp), Digits::Decimal, 4,
     {&Ui::edit_snmp1, &Ui::edit_snmp2, &Ui::edit_snmp3, &Ui::edit_snmp4}},
    {&Ui::label_212, offsetof(BmsModuleData, netMac), Digits::Hex, 6,
     {&Ui::edit_netMac1, &Ui::edit_netMac2, &Ui::edit_netMac3, &Ui::edit_netMac4, &Ui::edit_netMac5,
      &Ui::edit_netMac6}},
};

// The 16-bit values of the gyroscope group, in register order.
struct WordField {
    Caption caption;
    Edit edit;
    size_t offset;
    FieldScale scale;
};

const WordField gyroWords[] = {
    {&Ui::label_220, &Ui::edit_WLFD_delay, offsetof(BmsModuleData, wlfdDelay), FieldScale::integer()},
    {&Ui::label_221, &Ui::edit_TXFD_delay, offsetof(BmsModuleData, txfdDelay), FieldScale::integer()},
    {&Ui::label_224, &Ui::edit_gyro_x, offsetof(BmsModuleData, gyroX), FieldScale(1, 0, 0.0, 16, true)},
    {&Ui::label_231, &Ui::edit_gyro_y, offsetof(BmsModuleData, gyroY), FieldScale(1, 0, 0.0, 16, true)},
    {&Ui::label_232, &Ui::edit_gyro_z, offsetof(BmsModuleData, gyroZ), FieldScale(1, 0, 0.0, 16, true)},
    {&Ui::label_32, &Ui::edit_degree, offsetof(BmsModuleData, degree), FieldScale(1, 0, 0.0, 16, true)},
};

constexpr uint8_t kSwitchOn = 0x55;
constexpr int kPasswordBytes = sizeof(BmsModuleData::gyroPassword);
constexpr int kNameBytes = RegisterMap::bluetoothName.length();

constexpr RegisterBlock moduleSpan(size_t from, size_t to)
{
    return {uint16_t(RegisterMap::module.start + from), uint16_t(RegisterMap::module.start + to)};
}

// The network group ends where the switches begin, so its write covers the
// network MAC address whole.
constexpr RegisterBlock wifiSpan = moduleSpan(offsetof(BmsModuleData, wifi), offsetof(BmsModuleData, ip));
constexpr RegisterBlock netSpan = moduleSpan(offsetof(BmsModuleData, ip), offsetof(BmsModuleData, wlfd));
constexpr RegisterBlock gyroSpan = moduleSpan(offsetof(BmsModuleData, wlfd), sizeof(BmsModuleData));
constexpr RegisterBlock passwordSpan =
    moduleSpan(offsetof(BmsModuleData, gyroPassword), offsetof(BmsModuleData, gyroPassword) + kPasswordBytes);

// The module block as written: register order, indexed from the block base.
using ModuleBytes = uint8_t[sizeof(BmsModuleData)];

const uint8_t *moduleRecord()
{
    return reinterpret_cast<const uint8_t *>(&moduleInfo);
}

QString fieldName(const Ui &ui, Caption caption, int index, int count)
{
    QString name = (ui.*caption)->text().trimmed();
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(':'))
        name.chop(1);
    return count > 1 ? QString("%1 %2").arg(name).arg(index + 1) : name;
}

bool parseByte(const QString &text, Digits digits, uint8_t *byte)
{
    if (digits == Digits::Decimal) {
        qint64 raw = 0;
        if (!FieldScale::integer(8).toRaw(text, &raw))
            return false;
        *byte = uint8_t(raw);
        return true;
    }
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFF)
        return false;
    *byte = uint8_t(value);
    return true;
}

void showGroup(const Ui &ui, const ByteGroup &group)
{
    for (int i = 0; i < group.count; ++i) {
        const uint8_t byte = moduleRecord()[group.offset + size_t(i)];
        (ui.*group.edits[i])->setText(group.digits == Digits::Hex ? QString("%1").arg(byte, 2, 16, QChar('0'))
                                                                   : QString::number(byte));
    }
}

// The group's edits into `block`, each byte to its register.
bool readGroup(const Ui &ui, const ByteGroup &group, uint8_t *block, QString *refusal)
{
    for (int i = 0; i < group.count; ++i) {
        const QString typed = (ui.*group.edits[i])->text();
        uint8_t byte = 0;
        if (!parseByte(typed, group.digits, &byte)) {
            const QString name = fieldName(ui, group.caption, i, group.count);
            *refusal = group.digits == Digits::Hex ? FieldScale::refusalText(name, typed, "00", "ff")
                                                   : FieldScale::integer(8).refusal(name, typed);
            return false;
        }
        block[group.offset + size_t(group.count - 1 - i)] = byte;
    }
    return true;
}

template <size_t N>
bool readGroups(const Ui &ui, const ByteGroup (&groups)[N], uint8_t *block, QString *refusal)
{
    for (const ByteGroup &group : groups) {
        if (!readGroup(ui, group, block, refusal))
            return false;
    }
    return true;
}

// A reversed group of the record back into register order.
void putReversed(uint8_t *block, size_t offset, const uint8_t *record, int size)
{
    for (int i = 0; i < size; ++i)
        block[offset + size_t(size - 1 - i)] = record[i];
}

// The password as the registers hold it: a text like every other, its first
// character at the lowest register (the record keeps the group reversed).
QByteArray passwordRead()
{
    QByteArray bytes(kPasswordBytes, '\0');
    putReversed(reinterpret_cast<uint8_t *>(bytes.data()), 0, moduleInfo.gyroPassword, kPasswordBytes);
    return bytes;
}

// The password into the block in register order; left as shown, it goes back as read.
void putPassword(const QString &text, uint8_t *block)
{
    const QByteArray password = RegisterText::bytesToWrite(text, bytesOf(passwordRead()), kPasswordBytes);
    std::memcpy(block + offsetof(BmsModuleData, gyroPassword), password.constData(), kPasswordBytes);
}

void storeSpan(const uint8_t *block, const RegisterBlock &span)
{
    const int from = span.start - RegisterMap::module.start;
    std::memcpy(regAddress_startAt0x2400 + from, block + from, size_t(span.length()));
}

} // namespace

// One Set button: its box title, how its bytes are filled, where they go.
struct Window_SysSet::Write {
    const char *title;
    bool (Window_SysSet::*fill)(QString *refusal);
    RegisterBlock span;
    RegBlock flag;
};

Window_SysSet::Window_SysSet(QWidget *parent)
    : QWidget(parent), ui(new Ui_Window_SysSet)
{
    ui->setupUi(this);
    // The unlock password stays hidden unless the user asks to see it.
    ui->edit_gyroPassword->setEchoMode(QLineEdit::Password);
    btnShowPassword = new QToolButton(this);
    btnShowPassword->setObjectName("btn_showPassword");
    btnShowPassword->setCheckable(true);
    ui->horizontalLayout_6->insertWidget(ui->horizontalLayout_6->indexOf(ui->edit_gyroPassword) + 1,
                                         btnShowPassword);
    connect(btnShowPassword, &QToolButton::toggled, this, [this](bool shown) {
        ui->edit_gyroPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    // The edits first: the boxes are measured from what their rows hold.
    setMinimumWidths();
    refLanguage();
}

Window_SysSet::~Window_SysSet()
{
    delete ui;
}

void Window_SysSet::refLanguage()
{
    ui->retranslateUi(this);
    btnShowPassword->setText(tr("显示"));
    FieldFit::keepTextsWhole(this);
}

// Every value fits its edit in every language and font.
void Window_SysSet::setMinimumWidths()
{
    auto fitBytes = [this](const ByteGroup &group) {
        for (int i = 0; i < group.count; ++i) {
            QLineEdit *edit = ui->*group.edits[i];
            if (group.digits == Digits::Hex)
                FieldFit::fitText(edit, "ff");
            else
                FieldFit::fitValue(edit, FieldScale::integer(8));
        }
    };
    for (const ByteGroup &group : wifiGroups)
        fitBytes(group);
    for (const ByteGroup &group : netGroups)
        fitBytes(group);
    for (const WordField &field : gyroWords)
        FieldFit::fitValue(ui->*field.edit, field.scale);
    FieldFit::fitText(ui->edit_gyroPassword, QString(kPasswordBytes, 'W'));
    FieldFit::fitText(ui->edit_bluetooth, QString(kNameBytes, 'W'));
}

void Window_SysSet::setWifiData()
{
    for (const ByteGroup &group : wifiGroups)
        showGroup(*ui, group);
}

void Window_SysSet::setNetData()
{
    for (const ByteGroup &group : netGroups)
        showGroup(*ui, group);
}

void Window_SysSet::setGyroData()
{
    ui->chk_TXFD->setChecked(moduleInfo.txfd == kSwitchOn);
    ui->chk_WLFD->setChecked(moduleInfo.wlfd == kSwitchOn);
    ui->edit_gyroPassword->setText(RegisterText::fromBytes(bytesOf(passwordRead()), kPasswordBytes));
    for (const WordField &field : gyroWords) {
        uint16_t word = 0;
        std::memcpy(&word, moduleRecord() + field.offset, sizeof word);
        (ui->*field.edit)->setText(field.scale.toText(field.scale.valueOfWord(word)));
    }
}

void Window_SysSet::setBlueThData()
{
    ui->edit_bluetooth->setText(RegisterText::fromBytes(packInfo.manuCode, kNameBytes));
}

bool Window_SysSet::refWifiBuff(QString *refusal)
{
    ModuleBytes block = {};
    if (!readGroups(*ui, wifiGroups, block, refusal))
        return false;
    storeSpan(block, wifiSpan);
    return true;
}

// The reserved bytes inside the network group go back as they were read.
bool Window_SysSet::refNetBuff(QString *refusal)
{
    ModuleBytes block = {};
    if (!readGroups(*ui, netGroups, block, refusal))
        return false;
    putReversed(block, offsetof(BmsModuleData, reserved), moduleInfo.reserved, sizeof moduleInfo.reserved);
    storeSpan(block, netSpan);
    return true;
}

bool Window_SysSet::refGyroBuff(QString *refusal)
{
    ModuleBytes block = {};
    for (const WordField &field : gyroWords) {
        const QString typed = (ui->*field.edit)->text();
        qint64 raw = 0;
        if (!field.scale.toRaw(typed, &raw)) {
            *refusal = field.scale.refusal(fieldName(*ui, field.caption, 0, 1), typed);
            return false;
        }
        put16be(block + field.offset, uint16_t(raw));
    }
    // The registers hold the communication switch first, then the physical one
    // (the record keeps them the other way round).
    const size_t switches = gyroSpan.start - RegisterMap::module.start;
    block[switches] = ui->chk_TXFD->isChecked() ? kSwitchOn : 0;
    block[switches + 1] = ui->chk_WLFD->isChecked() ? kSwitchOn : 0;
    putPassword(ui->edit_gyroPassword->text(), block);
    storeSpan(block, gyroSpan);
    return true;
}

bool Window_SysSet::refPasswordBuff(QString *)
{
    ModuleBytes block = {};
    putPassword(ui->edit_gyroPassword->text(), block);
    storeSpan(block, passwordSpan);
    return true;
}

bool Window_SysSet::refBlueThBuff(QString *)
{
    const QByteArray name = RegisterText::bytesToWrite(ui->edit_bluetooth->text(), packInfo.manuCode, kNameBytes);
    std::memcpy(regAddress_startAt0x1C00 + (RegisterMap::bluetoothName.start - RegisterMap::pack.start),
                name.constData(), kNameBytes);
    return true;
}

void Window_SysSet::read(QPushButton *button, const char *title, void (Window_SysSet::*request)())
{
    BusTakeover::waitSerialIdle(this, button, tr(title), [this, request] { emit(this->*request)(); });
}

void Window_SysSet::write(QPushButton *button, const Write &write)
{
    const QString title = tr(write.title);
    BusTakeover::waitSerialIdle(this, button, title, [&] {
        QString refusal;
        if (!(this->*write.fill)(&refusal)) {
            QMessageBox::warning(this, title, refusal);
            return;
        }
        emit sig_setArg(writeVersionByte(verInfo), write.span.start, write.span.length(), write.flag);
    });
}

void Window_SysSet::on_btn_readWifi_clicked()
{
    read(ui->btn_readWifi, QT_TR_NOOP("读取Wifi配置"), &Window_SysSet::sig_getWifi);
}

void Window_SysSet::on_btn_readModule_clicked()
{
    read(ui->btn_readModule, QT_TR_NOOP("读取网络配置"), &Window_SysSet::sig_getNet);
}

void Window_SysSet::on_btn_readGyro_clicked()
{
    read(ui->btn_readGyro, QT_TR_NOOP("读取陀螺仪配置"), &Window_SysSet::sig_getGyro);
}

void Window_SysSet::on_btn_readBlueTh_clicked()
{
    read(ui->btn_readBlueTh, QT_TR_NOOP("读取蓝牙配置"), &Window_SysSet::sig_getBlueTh);
}

void Window_SysSet::on_btn_setWifi_clicked()
{
    write(ui->btn_setWifi, {QT_TR_NOOP("设置Wifi配置"), &Window_SysSet::refWifiBuff, wifiSpan, RegBlock_Module});
}

void Window_SysSet::on_btn_setModule_clicked()
{
    write(ui->btn_setModule, {QT_TR_NOOP("设置网络配置"), &Window_SysSet::refNetBuff, netSpan, RegBlock_Module});
}

void Window_SysSet::on_btn_setGyro_clicked()
{
    write(ui->btn_setGyro, {QT_TR_NOOP("设置陀螺仪配置"), &Window_SysSet::refGyroBuff, gyroSpan, RegBlock_Module});
}

void Window_SysSet::on_btn_unlock_clicked()
{
    write(ui->btn_unlock, {QT_TR_NOOP("解锁密码"), &Window_SysSet::refPasswordBuff, passwordSpan, RegBlock_Module});
}

void Window_SysSet::on_btn_setBlueTh_clicked()
{
    write(ui->btn_setBlueTh,
          {QT_TR_NOOP("设置蓝牙配置"), &Window_SysSet::refBlueThBuff, RegisterMap::bluetoothName, RegBlock_Pack});
}
