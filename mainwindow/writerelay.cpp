/*
 * Turns a page's write request into a signal for the engine that carries what the write needs.
 * Register and calibration writes pass through copyOf and go out only if it yields bytes; the two
 * protocol choices carry just an index and the change count.
 */
#include "mainwindow/writerelay.h"

#include <QDebug>

#include "protocol/register_images.h"
#include "protocol/task_bms.h"
#include "protocol/writebasis.h"

namespace {

// A null slice is logged and comes back as an empty array, which the callers take as the refusal.
// A zero len gives an empty array too, so nothing is sent then either.
QByteArray copyOf(const uint8_t *slice, int startAddr, int len)
{
    if (!slice) {
        qWarning() << "write refused: slice outside its register image" << Qt::hex << startAddr << Qt::dec << len;
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char *>(slice), len);
}

} // namespace

WriteRelay::WriteRelay(Task_Bms *engine, QObject *parent)
    : QObject(parent)
{
    connect(this, &WriteRelay::sig_writeRegisters, engine, &Task_Bms::task_setArg);
    connect(this, &WriteRelay::sig_writeCalibration, engine, &Task_Bms::task_adj);
    connect(this, &WriteRelay::sig_write485Deal, engine, &Task_Bms::task_set485Deal);
    connect(this, &WriteRelay::sig_writeCanDeal, engine, &Task_Bms::task_setCanDeal);
}

void WriteRelay::setArg(int ver, int startAddr, int len, uint8_t flag)
{
    const QByteArray bytes = copyOf(regBlockSlice(flag, startAddr, len), startAddr, len);
    if (!bytes.isEmpty())
        emit sig_writeRegisters(ver, startAddr, bytes, WriteBasis::current());
}

void WriteRelay::adj(int ver, int startAddr, int len, uint8_t flag)
{
    const QByteArray bytes = copyOf(adjItemSlice(flag, len), startAddr, len);
    if (!bytes.isEmpty())
        emit sig_writeCalibration(ver, startAddr, bytes);
}

void WriteRelay::set485Deal(int index)
{
    emit sig_write485Deal(index, WriteBasis::current());
}

void WriteRelay::setCanDeal(int index)
{
    emit sig_writeCanDeal(index, WriteBasis::current());
}
