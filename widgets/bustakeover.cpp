#include "widgets/bustakeover.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScopedValueRollback>

#include "core/globalconfig.h"
#include "protocol/serial_functions.h"

namespace {

// Take-overs waiting now (a wait's events may start another page's).
int waitingPages = 0;

// One compare-and-set: an idle word the worker wrote meanwhile stays idle.
void askRequestToGiveUp()
{
    uint16_t busy = LINK_BUSY;
    g_config.linkState.compare_exchange_strong(busy, LINK_ABORT);
}

} // namespace

// Asked again after every step: a request queued before the wait began may
// start while the page waits.
bool BusTakeover::takeBus()
{
    const QScopedValueRollback<int> holding(waitingPages, waitingPages + 1);
    askRequestToGiveUp();
    for (int i = 0; i < kWaitSteps && g_config.linkState.load() != LINK_IDLE; ++i) {
        delayMs(kStepMs);
        askRequestToGiveUp();
    }
    return g_config.linkState.load() == LINK_IDLE;
}

bool BusTakeover::pollHeld()
{
    return waitingPages > 0;
}

bool BusTakeover::waitSerialIdle(QWidget *page, const QString &title)
{
    if (takeBus())
        return true;
    QMessageBox::critical(page, title, tr("串口被占用"));
    return false;
}

bool BusTakeover::waitSerialIdle(QWidget *page, QAbstractButton *button, const QString &title,
                                 const std::function<void()> &request)
{
    if (button)
        button->setEnabled(false);
    const bool idle = waitSerialIdle(page, title);
    if (idle)
        request();
    if (button)
        button->setEnabled(true);
    return idle;
}
