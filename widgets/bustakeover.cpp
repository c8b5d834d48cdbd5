#include "widgets/bustakeover.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "core/globalconfig.h"
#include "protocol/serial_functions.h"
#include "widgets/heldbutton.h"

namespace {

// The bus word the last failed take-over gave up on.
uint16_t refusedBy = LINK_BUSY;

// One compare-and-set: an idle word the worker wrote meanwhile stays idle,
// and work a take-over does not cut is never asked. True when it asked.
bool askRequestToGiveUp()
{
    uint16_t busy = LINK_BUSY;
    return g_config.linkState.compare_exchange_strong(busy, LINK_ABORT);
}

// The running request goes on as if nobody had asked it to give up.
void withdrawAsk()
{
    uint16_t abort = LINK_ABORT;
    g_config.linkState.compare_exchange_strong(abort, LINK_BUSY);
}

bool cannotBeCut(uint16_t state)
{
    return state == LINK_WRITEALL || state == LINK_UPGRADE;
}

// Asked again after every step: a request queued before the wait began may
// start while the page waits.
bool waitForIdleBus()
{
    bool asked = false;
    for (int step = 0;; ++step) {
        const uint16_t state = g_config.linkState.load();
        if (state == LINK_IDLE)
            return true;
        if (step == BusTakeover::kWaitSteps || cannotBeCut(state)) {
            refusedBy = state;
            if (asked)
                withdrawAsk();
            return false;
        }
        asked = askRequestToGiveUp() || asked;
        delayMs(BusTakeover::kStepMs);
    }
}

} // namespace

// While the page waits, and once it got the bus, the worker drops what the
// timer posted before; a take-over refused or given up leaves the timer's
// next request alone. Counted as taken before it stops waiting: the worker
// finds the one or the other.
bool BusTakeover::takeBus()
{
    g_config.takeoversWaiting.fetch_add(1);
    const bool taken = waitForIdleBus();
    if (taken)
        g_config.takeovers.fetch_add(1);
    g_config.takeoversWaiting.fetch_sub(1);
    return taken;
}

QString BusTakeover::busyText()
{
    switch (refusedBy) {
    case LINK_WRITEALL: return tr("正在批量写入…");
    case LINK_UPGRADE: return tr("正在升级…");
    default: return tr("串口被占用");
    }
}

bool BusTakeover::pollHeld()
{
    return g_config.takeoversWaiting.load() > 0;
}

bool BusTakeover::waitSerialIdle(QWidget *page, const QString &title)
{
    if (takeBus())
        return true;
    QMessageBox::critical(page, title, busyText());
    return false;
}

bool BusTakeover::waitSerialIdle(QWidget *page, QAbstractButton *button, const QString &title,
                                 const std::function<void()> &request)
{
    if (button)
        HeldButton::disable(button);
    const bool idle = waitSerialIdle(page, title);
    if (idle)
        request();
    if (button)
        HeldButton::enable(button);
    return idle;
}
