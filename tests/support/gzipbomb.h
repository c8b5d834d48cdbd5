#ifndef GZIPBOMB_H
#define GZIPBOMB_H

#include <QByteArray>

// A gzip stream (RFC 1952) of `bytes` zero bytes, compressed in steps: a
// small answer that inflates to a very large one.
QByteArray gzipOfZeros(qint64 bytes);

#endif
