#include "parameters/window_sysset.h"
#include "ui_window_sysset.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QToolButton>
#include <cstddef>

#include "core/fieldscale.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "widgets/bustakeover.h"
#include "widgets/fieldfit.h"
#include "widgets/groupwrite.h"
#include "widgets/heldbutton.h"
#include "widgets/originnotice.h"
#include "widgets/reflow.h"

namespace {

using Ui = Ui_Window_SysSet;
using Edit = QLineEdit *Ui::*;
using Caption = QLabel *Ui::*;

enum class Digits { Hex, Decimal };

// A run of one-byte edits. Edit i shows byte i of the group in the record,
// whose byte groups are reversed against the registers, so the last register
// of the group: what was read goes back unchanged.
struct ByteGroup {
    Caption caption;
    size_t offset;  // in the module block
    Digits digits;
    int count;
    Edit edits[6];
};

const ByteGroup byteGroups[] = {
    {&Ui::label_210, offsetof(BmsModuleData, wifi), Digits::Hex, 6,
     {&Ui::edit_wifi1, &Ui::edit_wifi2, &Ui::edit_wifi3, &Ui::edit_wifi4, &Ui::edit_wifi5, &Ui::edit_wifi6}},
    {&Ui::label_211, offsetof(BmsModuleData, mac), Digits::Hex, 6,
     {&Ui::edit_mac1, &Ui::edit_mac2, &Ui::edit_mac3, &Ui::edit_mac4, &Ui::edit_mac5, &Ui::edit_mac6}},
    {&Ui::label_213, offsetof(BmsModuleData, server), Digits::Decimal, 4,
     {&Ui::edit_server1, &Ui::edit_server2, &Ui::edit_server3, &Ui::edit_server4}},
    {&Ui::label_214, offsetof(BmsModuleData, serverPort), Digits::Decimal, 2,
     {&Ui::edit_serverPort1, &Ui::edit_serverPort2}},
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

constexpr int kPasswordBytes = sizeof(BmsModuleData::gyroPassword);
constexpr int kNameBytes = RegisterMap::bluetoothName.length();

constexpr int moduleRegister(size_t offset)
{
    return int(RegisterMap::module.start + offset);
}

constexpr RegisterBlock moduleSpan(size_t from, size_t to)
{
    return {uint16_t(moduleRegister(from)), uint16_t(moduleRegister(to))};
}

// The network group ends where the switches begin, so its write covers the
// network MAC address whole; the reserved bytes inside it go back as they are.
constexpr RegisterBlock wifiSpan = moduleSpan(offsetof(BmsModuleData, wifi), offsetof(BmsModuleData, ip));
constexpr RegisterBlock netSpan = moduleSpan(offsetof(BmsModuleData, ip), offsetof(BmsModuleData, wlfd));
constexpr RegisterBlock reservedSpan =
    moduleSpan(offsetof(BmsModuleData, reserved), offsetof(BmsModuleData, reserved) + sizeof(BmsModuleData::reserved));
constexpr RegisterBlock gyroSpan = moduleSpan(offsetof(BmsModuleData, wlfd), sizeof(BmsModuleData));
// The registers hold the communication switch first, then the physical one
// (the record keeps them the other way round).
constexpr int switchesRegister = moduleRegister(offsetof(BmsModuleData, wlfd));
constexpr RegisterBlock passwordSpan =
    moduleSpan(offsetof(BmsModuleData, gyroPassword), offsetof(BmsModuleData, gyroPassword) + kPasswordBytes);

constexpr uint16_t kCommunicationSwitch = 0xFF00;
constexpr uint16_t kPhysicalSwitch = 0x00FF;
constexpr uint16_t kSwitchesOn = 0x5555;

// A field's name after the title of its group, so that the two MAC
// addresses are told apart.
QString inGroup(const QWidget *widget, const QString &name)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (const auto *box = qobject_cast<const QGroupBox *>(w))
            return box->title().trimmed() + QLatin1Char(' ') + name;
    }
    return name;
}

// The text of a caption label or check box, without its colon.
QString captionText(const QWidget *caption)
{
    const auto *label = qobject_cast<const QLabel *>(caption);
    QString name = (label ? label->text() : static_cast<const QAbstractButton *>(caption)->text()).trimmed();
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(':'))
        name.chop(1);
    return inGroup(caption, name);
}

bool within(const RegisterBlock &span, const FieldBinding &field)
{
    return &field.model() == ParameterModel::holding(span.start) && span.contains(field.reg(), field.bytes());
}

} // namespace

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
    bindFields();
    ParameterModel &module = ParameterModel::module();
    ParameterModel &pack = ParameterModel::pack();
    // A row of bytes shown together is one value: its first field holds the last byte.
    QVector<OriginNotice::Span> values;
    for (const Shown &shown : qAsConst(m_fields)) {
        if (shown.place == 0)
            values.append({&shown.binding.model(), shown.binding.reg() - (shown.count - 1),
                           shown.binding.bytes() * shown.count});
    }
    m_notice = new OriginNotice(this, values);
    connect(&module, &ParameterModel::changed, this, [this] { showSpan(ParameterModel::module().registers()); });
    connect(&pack, &ParameterModel::changed, this, &Window_SysSet::setBlueThData);
    showSpan(module.registers());
    setBlueThData();
    // The edits first: the boxes are measured from what their rows hold.
    setMinimumWidths();
    arrangeForNarrowRoom();
    refLanguage();
}

// Where the page has no room for its two columns side by side, the right one
// goes below the left one; where it has none for the gyroscope's long rows
// and the Bluetooth row either, each of them becomes two rows.
void Window_SysSet::arrangeForNarrowRoom()
{
    m_reflow = new Reflow(this);
    QGridLayout *page = ui->gridLayout_8;
    // The left column's room below its groups would stand between them and the right one.
    m_reflow->addPart(this, {{
        {ui->widget_2, page, 1, 0},
        {ui->widget_3, page, 2, 0},
        {ui->verticalSpacer_2, nullptr},
    }});

    auto *axes = new QHBoxLayout;
    axes->addStretch();
    auto *communicationDelay = new QHBoxLayout;
    QGridLayout *gyro = ui->gridLayout_3;
    m_reflow->addPart(ui->groupBox, {{
        {ui->horizontalLayout_11, gyro, 0, 0},
        {axes, gyro, 1, 0},
        {ui->horizontalLayout_4, gyro, 2, 0},
        {ui->horizontalLayout_5, gyro, 3, 0},
        {communicationDelay, gyro, 4, 0},
        {ui->horizontalLayout_6, gyro, 5, 0},
        {ui->horizontalLayout_12, gyro, 6, 0},
        {ui->label_224, axes, 0},
        {ui->edit_gyro_x, axes, 1},
        {ui->label_231, axes, 2},
        {ui->edit_gyro_y, axes, 3},
        {ui->label_232, axes, 4},
        {ui->edit_gyro_z, axes, 5},
        {ui->label_221, communicationDelay, 0},
        {ui->edit_TXFD_delay, communicationDelay, 1},
        {ui->label_223, communicationDelay, 2},
    }});

    // The buttons go below the name, at its end.
    QGridLayout *bluetooth = ui->gridLayout_2;
    m_reflow->addPart(ui->groupBox_3, {{
        {ui->edit_bluetooth, bluetooth, 0, 1, 1, 4},
        {ui->horizontalSpacer_3, bluetooth, 1, 2},
        {ui->btn_readBlueTh, bluetooth, 1, 3},
        {ui->btn_setBlueTh, bluetooth, 1, 4},
    }});
}

Window_SysSet::~Window_SysSet()
{
    delete ui;
}

void Window_SysSet::bindFields()
{
    ParameterModel &module = ParameterModel::module();
    for (const ByteGroup &group : byteGroups) {
        for (int i = 0; i < group.count; ++i) {
            const int reg = moduleRegister(group.offset + size_t(group.count - 1 - i));
            m_fields.append({FieldBinding::byte(ui->*group.edits[i], module, reg, group.digits == Digits::Hex),
                             ui->*group.caption, i, group.count});
        }
    }
    m_fields.append({FieldBinding::check(ui->chk_TXFD, module, switchesRegister, kCommunicationSwitch,
                                         kSwitchesOn & kCommunicationSwitch),
                     ui->chk_TXFD, 0, 1});
    m_fields.append({FieldBinding::check(ui->chk_WLFD, module, switchesRegister, kPhysicalSwitch,
                                         kSwitchesOn & kPhysicalSwitch),
                     ui->chk_WLFD, 0, 1});
    m_fields.append({FieldBinding::text(ui->edit_gyroPassword, module, passwordSpan.start, kPasswordBytes),
                     ui->label_219, 0, 1});
    for (const WordField &field : gyroWords)
        m_fields.append({FieldBinding::number(ui->*field.edit, module, moduleRegister(field.offset), 2, field.scale),
                         ui->*field.caption, 0, 1});
    m_fields.append({FieldBinding::text(ui->edit_bluetooth, ParameterModel::pack(), RegisterMap::bluetoothName.start,
                                        kNameBytes),
                     ui->label_34, 0, 1});
    for (const Shown &shown : qAsConst(m_fields))
        shown.binding.follow(this);
}

void Window_SysSet::refLanguage()
{
    ui->retranslateUi(this);
    btnShowPassword->setText(tr("显示"));
    m_notice->refresh();
    // A field's note of what the unit holds, in the new words.
    for (const Shown &shown : qAsConst(m_fields))
        shown.binding.show();
    FieldFit::keepTextsWhole(this);
    m_reflow->remeasure();
}

// Every value fits its edit in every language and font.
void Window_SysSet::setMinimumWidths()
{
    for (const ByteGroup &group : byteGroups) {
        for (int i = 0; i < group.count; ++i) {
            QLineEdit *edit = ui->*group.edits[i];
            if (group.digits == Digits::Hex)
                FieldFit::fitText(edit, "ff");
            else
                FieldFit::fitValue(edit, FieldScale::integer(8));
        }
    }
    for (const WordField &field : gyroWords)
        FieldFit::fitValue(ui->*field.edit, field.scale);
    FieldFit::fitText(ui->edit_gyroPassword, QString(kPasswordBytes, 'W'));
    FieldFit::fitText(ui->edit_bluetooth, QString(kNameBytes, 'W'));
}

void Window_SysSet::showSpan(const RegisterBlock &span)
{
    for (const Shown &shown : qAsConst(m_fields)) {
        if (within(span, shown.binding))
            shown.binding.show();
    }
}

void Window_SysSet::setWifiData()
{
    showSpan(wifiSpan);
}

void Window_SysSet::setNetData()
{
    showSpan(netSpan);
}

void Window_SysSet::setGyroData()
{
    showSpan(gyroSpan);
}

void Window_SysSet::setBlueThData()
{
    showSpan(RegisterMap::bluetoothName);
}

QString Window_SysSet::captionOf(const Shown &shown) const
{
    const QString name = captionText(shown.caption);
    return shown.count > 1 ? QString("%1 %2").arg(name).arg(shown.place + 1) : name;
}

void Window_SysSet::read(QPushButton *button, const char *title, void (Window_SysSet::*request)())
{
    BusTakeover::waitSerialIdle(this, button, tr(title), [this, request] { emit(this->*request)(); });
}

// The group goes out as the page showed it when the button was clicked,
// whatever a refresh during the question or the bus take-over brings.
void Window_SysSet::write(QPushButton *button, const Write &write)
{
    HeldButton::disable(button);
    const QString title = tr(write.title);
    ParameterModel &model = *ParameterModel::holding(write.span.start);
    QVector<GroupWrite::Field> fields;
    for (const Shown &shown : qAsConst(m_fields)) {
        if (within(write.span, shown.binding))
            fields.append({shown.binding.reg(), shown.binding.bytes(), captionOf(shown), &shown.binding});
    }
    if (write.span.contains(reservedSpan.start, reservedSpan.length()))
        fields.append({reservedSpan.start, reservedSpan.length(), inGroup(ui->label_215, tr("保留字节")), nullptr});
    GroupWrite::send(this, title, model, write.span.start, write.span.length(), fields, write.image, [&] {
        emit sig_setArg(writeVersionByte(verInfo), write.span.start, write.span.length(), write.flag);
    });
    HeldButton::enable(button);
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
    write(ui->btn_setWifi, {QT_TR_NOOP("设置Wifi配置"), wifiSpan, RegBlock_Module, regAddress_startAt0x2400});
}

void Window_SysSet::on_btn_setModule_clicked()
{
    write(ui->btn_setModule, {QT_TR_NOOP("设置网络配置"), netSpan, RegBlock_Module, regAddress_startAt0x2400});
}

void Window_SysSet::on_btn_setGyro_clicked()
{
    write(ui->btn_setGyro, {QT_TR_NOOP("设置陀螺仪配置"), gyroSpan, RegBlock_Module, regAddress_startAt0x2400});
}

void Window_SysSet::on_btn_unlock_clicked()
{
    write(ui->btn_unlock, {QT_TR_NOOP("解锁密码"), passwordSpan, RegBlock_Module, regAddress_startAt0x2400});
}

void Window_SysSet::on_btn_setBlueTh_clicked()
{
    write(ui->btn_setBlueTh,
          {QT_TR_NOOP("设置蓝牙配置"), RegisterMap::bluetoothName, RegBlock_Pack, regAddress_startAt0x1C00});
}
