#ifndef READWATCH_H
#define READWATCH_H

class QSerialPort;

// QSerialPort (Qt 5.15, Unix) watches its line with a QSocketNotifier of type
// Read, a child of the port. Wakes that watch with `errnum` in errno and no
// bytes behind the wake, as when another reader of the line took them: the
// port tells an error. With `hidden` the watch is out of the port's children
// meanwhile, where the tool looks for it, as if Qt kept it elsewhere. In the
// port's thread; false when the port has no watch awake.
bool wakeReadWatch(QSerialPort *port, int errnum, bool hidden);

#endif
