/*
 * Polls the link state shared with the worker until the bus is free, then runs the caller's
 * request or reports failure.
 */
#include "waitserialidle.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

#include "globalconfig.h"
#include "serial_functions.h"

namespace {

const int idleChecks = 15;
const int checkIntervalMs = 100;

bool busIdle()
{
    return g_config.linkState.load() == LINK_IDLE;
}

} // namespace

bool waitSerialIdle(QWidget *page, QAbstractButton *button, const QString &title,
                    const std::function<void()> &request)
{
    if (button)
        button->setEnabled(false);
    // A failed exchange writes the state it found into this variable, so it cannot be a constant.
    uint16_t busy = LINK_BUSY;
    g_config.linkState.compare_exchange_strong(busy, LINK_ABORT);
    for (int i = 0; i < idleChecks && !busIdle(); ++i)
        delayMs(checkIntervalMs);
    // Read again because the loop ends after its 15th delay without checking, and an idle reached
    // then still counts.
    const bool idle = busIdle();
    if (idle)
        request();
    else
        QMessageBox::critical(page, title, QCoreApplication::translate("WaitSerialIdle", "串口被占用"),
                              QMessageBox::Ok);
    if (button)
        button->setEnabled(true);
    return idle;
}
