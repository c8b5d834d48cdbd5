#include "monitor/protocolbox.h"

#include <QComboBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/accessstore.h"
#include "core/globalconfig.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/writebasis.h"
#include "widgets/bustakeover.h"
#include "widgets/profileconsent.h"

namespace {

// A real-time reply carries the two protocol numbers only with this mark.
const uint16_t protocolMark = 0xA55A;

} // namespace

ProtocolBox::ProtocolBox(const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , page(widgets.page)
    , readButton(widgets.read)
    , rs485{widgets.rs485, widgets.setRs485, QT_TR_NOOP("设置485协议"), &ProtocolBox::sig_set485Deal, false}
    , can{widgets.can, widgets.setCan, QT_TR_NOOP("设置CAN协议"), &ProtocolBox::sig_setCanDeal, false}
{
    for (Port *port : {&rs485, &can}) {
        port->combo->setCurrentIndex(-1);
        // activated: the user's own choice only, never a programmatic one.
        connect(port->combo, QOverload<int>::of(&QComboBox::activated), this, [port] { port->userChanged = true; });
    }
    readButton->setFocusPolicy(Qt::NoFocus);
}

void ProtocolBox::select(QComboBox *combo, uint16_t protocol)
{
    combo->setCurrentIndex(protocol < combo->count() ? protocol : -1);
}

void ProtocolBox::showLive(const BmsBasicInfo &info)
{
    if (info.extMark != protocolMark)
        return;
    if (!can.userChanged)
        select(can.combo, info.canDeal);
    if (!rs485.userChanged)
        select(rs485.combo, info.rs485Deal);
}

void ProtocolBox::showStored(const BmsPackArgData &pack)
{
    select(can.combo, pack.dealType);
    select(rs485.combo, pack.deal485Type);
    can.userChanged = false;
    rs485.userChanged = false;
}

void ProtocolBox::read()
{
    if (BusTakeover::waitSerialIdle(page, readButton, tr("读取协议配置"), [this] { emit sig_getBmsPackData(); })) {
        can.userChanged = false;
        rs485.userChanged = false;
    }
}

void ProtocolBox::setRs485()
{
    setPort(rs485);
}

void ProtocolBox::setCan()
{
    setPort(can);
}

// The write is made at the click: what an import or typing brings while the
// password is asked for or the bus is awaited is newer than its answer.
void ProtocolBox::setPort(Port &port)
{
    const quint64 madeAt = ParameterModel::changes();
    const QString title = tr(port.title);
    // No selection would go out as 0xFFFF, which is no protocol at all.
    const int protocol = port.combo->currentIndex();
    if (protocol < 0) {
        QMessageBox::warning(page, title, tr("请先选择协议"), QMessageBox::Ok);
        return;
    }
    if ((g_config.f_firstOpenPoll.load() != 0 && !passwordAccepted())
        || !ProfileConsent::granted(page, title, {&DeviceProfile::writeTag}))
        return;
    const auto request = [this, &port, protocol, madeAt] {
        const WriteBasis basis(madeAt);
        emit(this->*port.request)(protocol);
    };
    if (BusTakeover::waitSerialIdle(page, port.button, title, request))
        port.userChanged = false;
}

bool ProtocolBox::passwordAccepted()
{
    // A cancelled dialog gives an empty text, which never matches.
    const QString typed = QInputDialog::getText(page, tr("提示"), tr("请输入登录密码"), QLineEdit::Password);
    // Read now: a changed entry counts at once.
    if (AccessStore().check(AccessEntry::ProtocolSet, typed))
        return true;
    QMessageBox::critical(page, tr("错误"), tr("密码错误"), QMessageBox::Ok);
    return false;
}
