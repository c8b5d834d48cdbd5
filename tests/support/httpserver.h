#ifndef HTTPSERVER_H
#define HTTPSERVER_H

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A loopback HTTP server (HTTPS once given a certificate) with canned answers
// per path, one request a connection, standing in for the update server.
class HttpServer : public QTcpServer
{
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location;  // redirect target
        int cutAt = -1;       // send only this many body bytes, announcing them all
        int delayMs = 0;
        int dripMs = 0;       // the body a byte at a time, this far apart
        qint64 announced = -1;  // the Content-Length sent: -1 the body's, -2 none
        // In place of the body: this many bytes sent chunked, without a
        // length, as fast as the client takes them (-1: without end).
        qint64 stream = 0;
        bool reset = false;  // the connection reset once the answer is sent
        QByteArray encoding{};  // the Content-Encoding announced, when given
    };
    // Bytes the server keeps queued for a streaming client at most.
    static constexpr qint64 kStreamQueueBytes = 256 * 1024;

    HttpServer();
    // Speaks HTTPS from now on, with this certificate and key.
    void useTls(const QSslCertificate &certificate, const QSslKey &key);
    QString base() const;

    QMap<QString, Answer> answers;
    QStringList requested;
    int connections = 0;   // open now
    qint64 streamed = 0;   // stream bytes handed to the sockets

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket *socket);
    void drip(QTcpSocket *socket, const QByteArray &head, const QByteArray &body, int ms);
    void stream(QTcpSocket *socket, const QByteArray &head, qint64 bytes);

    QMap<QTcpSocket *, QByteArray> pending;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

Q_DECLARE_METATYPE(HttpServer::Answer)

#endif
