/*
 * Feeds one zeroed 1 MiB buffer to zlib over and over, so memory use follows the compressed size,
 * not the size asked for.
 */
#include "tests/support/gzipbomb.h"

#include <zlib.h>

QByteArray gzipOfZeros(qint64 bytes)
{
    z_stream stream{};
    // 15 bits of window, plus 16: a gzip header and trailer around the data.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray input(1024 * 1024, '\0');
    QByteArray output(64 * 1024, Qt::Uninitialized);
    QByteArray gzip;
    qint64 left = bytes;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 step = qMin<qint64>(left, input.size());
        left -= step;
        // Z_FINISH goes with the last step, which ends the stream with its trailer: 2.5 MiB runs
        // as steps of 1, 1 and 0.5 MiB, and 0 bytes as one empty step.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(input.data());
        stream.avail_in = uInt(step);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(output.data());
            stream.avail_out = uInt(output.size());
            deflate(&stream, flush);
            gzip.append(output.constData(), output.size() - int(stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return gzip;
}
