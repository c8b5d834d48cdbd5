/*
 * Gets the serial link away from a running exchange before a page sends its own request. takeBus()
 * turns a busy link into an abort and waits a bounded number of steps for idle; the
 * waitSerialIdle() overloads add the error box and the call of the request.
 */
#include "bustakeover.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "globalconfig.h"
#include "serial_functions.h"

bool BusTakeover::takeBus()
{
    // One compare-and-set: an idle word the worker wrote meanwhile stays idle.
    uint16_t busy = LINK_BUSY;
    g_config.linkState.compare_exchange_strong(busy, LINK_ABORT);
    for (int i = 0; i < kWaitSteps && g_config.linkState.load() != LINK_IDLE; ++i)
        delayMs(kStepMs);
    return g_config.linkState.load() == LINK_IDLE;
}

bool BusTakeover::waitSerialIdle(QWidget *page, const QString &title)
{
    if (takeBus())
        return true;
    QMessageBox::critical(page, title, tr("串口被占用"));
    return false;
}

// request runs only on an idle link and must hold a function. The button is enabled again on both
// outcomes.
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
