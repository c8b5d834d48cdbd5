/*
 * Gathers what each loopback connection sends in pending until a blank line ends the request head,
 * then looks the path up in answers, where it must already stand to avoid a 404. The reply leaves
 * as a chunked stream, a byte at a time, or in one write after a delay. Socket signals and timers
 * drive all of it, so the server's thread must run an event loop.
 */
#include "tests/support/httpserver.h"

#include <QSslSocket>
#include <QTimer>
#include <memory>
#include <sys/socket.h>

HttpServer::HttpServer()
{
    listen(QHostAddress::LocalHost, 0);
}

// Read as each connection comes in: those accepted earlier stay plain, while base() turns to https
// at once.
void HttpServer::useTls(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
}

QString HttpServer::base() const
{
    return QString("%1://127.0.0.1:%2").arg(m_certificate.isNull() ? "http" : "https").arg(serverPort());
}

void HttpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    ++connections;
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        --connections;
        pending.remove(socket);
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
    if (!m_certificate.isNull()) {
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->startServerEncryption();
    }
}

void HttpServer::serve(QTcpSocket *socket)
{
    QByteArray &request = pending[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n"))
        return;
    // Copied out before the remove below, which ends the entry that request refers to.
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    pending.remove(socket);
    requested << path;
    const Answer answer = answers.value(path, Answer{404, "missing", {}, -1, 0});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nConnection: close\r\n";
    if (answer.stream != 0) {
        stream(socket, head + "Transfer-Encoding: chunked\r\n\r\n", answer.stream);
        return;
    }
    if (answer.announced != -2) {
        // Taken from the uncut body: 10 bytes with cutAt 4 announce 10 and send 4.
        const qint64 length = answer.announced == -1 ? answer.body.size() : answer.announced;
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    if (!answer.encoding.isEmpty())
        head += "Content-Encoding: " + answer.encoding + "\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    const QByteArray body = answer.cutAt >= 0 ? answer.body.left(answer.cutAt) : answer.body;
    if (answer.dripMs > 0) {
        drip(socket, head + "\r\n", body, answer.dripMs);
        return;
    }
    // With the socket as context, the delayed write is dropped if the socket is destroyed first.
    QTimer::singleShot(answer.delayMs, socket, [socket, head, body, reset = answer.reset] {
        socket->write(head + "\r\n" + body);
        if (!reset) {
            socket->disconnectFromHost();
            return;
        }
        // Closed at once with nothing lingering: the peer gets a reset.
        socket->flush();
        // Set before abort(), since it acts at close; the flush comes earlier still because
        // abort() discards what Qt has buffered.
        const linger now{1, 0};
        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        socket->abort();
    });
}

void HttpServer::drip(QTcpSocket *socket, const QByteArray &head, const QByteArray &body, int ms)
{
    socket->write(head);
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<int>(0);
    // Once the body is out the ticks write nothing, and the connection stays open until the peer
    // closes it.
    connect(timer, &QTimer::timeout, socket, [socket, body, sent] {
        if (*sent < body.size())
            socket->write(body.mid((*sent)++, 1));
    });
    timer->start(ms);
}

// Chunks are written only while little is queued: the server holds no more
// than kStreamQueueBytes, so what the client does not take stays unsent.
void HttpServer::stream(QTcpSocket *socket, const QByteArray &head, qint64 bytes)
{
    static const QByteArray data(64 * 1024, 'p');
    static const QByteArray chunk = QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    socket->write(head);
    auto left = std::make_shared<qint64>(bytes);
    const auto feed = [this, socket, left] {
        // A negative count is never reduced, so it streams without end; 100000 goes as chunks of
        // 65536 and 34464.
        while (*left != 0 && socket->bytesToWrite() < kStreamQueueBytes) {
            const qint64 size = *left < 0 ? data.size() : qMin<qint64>(*left, data.size());
            socket->write(size == data.size() ? chunk
                                               : QByteArray::number(size, 16) + "\r\n" + data.left(int(size)) + "\r\n");
            streamed += size;
            if (*left > 0)
                *left -= size;
        }
        // bytesWritten can fire again while the tail drains; the socket is then closing, so the
        // last chunk is written only once.
        if (*left == 0 && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QIODevice::bytesWritten, socket, feed);
    feed();
}
