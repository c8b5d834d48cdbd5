#ifndef WRITERELAY_H
#define WRITERELAY_H

#include <QByteArray>
#include <QObject>
#include <cstdint>

class Task_Bms;

// Lives in the GUI thread between the pages and the request engine: a page's
// write request (sig_setArg, Window_Adj's sig_adj, the protocol box's
// sig_set485Deal and sig_setCanDeal) becomes a request that carries its
// bytes, the slice of the register image copied the moment the page asks, so
// a later edit of the image cannot change what goes out, and the count of
// parameter changes it was made from (WriteBasis). A slice that does not lie
// inside its image is not sent.
class WriteRelay : public QObject
{
    Q_OBJECT
public:
    // Connects the relay's requests to the engine (queued into its thread).
    explicit WriteRelay(Task_Bms *engine, QObject *parent = nullptr);

public slots:
    void setArg(int ver, int startAddr, int len, uint8_t flag);
    void adj(int ver, int startAddr, int len, uint8_t flag);
    void set485Deal(int index);
    void setCanDeal(int index);

signals:
    void sig_writeRegisters(int ver, int startAddr, QByteArray bytes, quint64 madeAt);
    void sig_writeCalibration(int ver, int startAddr, QByteArray bytes);
    void sig_write485Deal(int index, quint64 madeAt);
    void sig_writeCanDeal(int index, quint64 madeAt);
};

#endif
