#ifndef SERIAL_FUNCTIONS_H
#define SERIAL_FUNCTIONS_H

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QEventLoop;
class QSerialPort;

// The rate a baud text stands for; any text that is not exactly one of the
// connection or upgrade rates gives 9600.
qint32 baudRateFromText(const QString &baud);

// The file a port name opens, as QSerialPort makes it on this system: a
// name that is no path ("ttyUSB0") is a device in /dev.
QString portLocation(const QString &portName);

// Sets the port up (8N1, no flow control) and opens it for reading and writing.
bool openSerial(QString portName, QString baud, QSerialPort *port);

// Names of all serial ports of the system, in enumeration order.
QStringList checkPort();

// Waits ms milliseconds while processing the calling thread's events.
void delayMs(int ms);
// The same wait, ended early once `done` holds; meanwhile `*waiting` (when
// given) is the running loop, which whoever makes `done` true may quit.
void waitEvents(int ms, const std::function<bool()> &done, QEventLoop **waiting);

// Whether the running request was asked to give up (a page took the bus over,
// or its thread was asked to end as the program closes): nothing more of it
// may go out.
bool requestAborted();
// Asks the running request to give up, whatever it is (the program ends).
void abortRunningRequest();

#endif
