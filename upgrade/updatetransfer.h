#ifndef UPDATETRANSFER_H
#define UPDATETRANSFER_H

#include <QCoreApplication>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// The rules every transfer from the update server follows, the check's and
// the download's alike: a time-out without data, at most kMaxRedirects
// redirects and never from https to http, the identity encoding, a bounded read buffer (the bytes
// wait in the network layer, not in our memory, until they are taken), and
// failures told in the tool's words.
class UpdateTransfer
{
    Q_DECLARE_TR_FUNCTIONS(UpdateTransfer)

public:
    static constexpr int kTimeoutMs = 20000;
    static constexpr int kMaxRedirects = 5;
    // What a reply holds at most before it is read: whatever a server sends,
    // the rest waits in the socket.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;

    // A GET with these rules, the reply owned by manager.
    static QNetworkReply *get(QNetworkAccessManager &manager, const QUrl &url);
    // True when the server encoded its answer (gzip, deflate) though the
    // request asked for none: its bytes are not what was asked for, and are
    // never inflated here. encodedText() says so in the tool's words.
    static bool encoded(const QNetworkReply *reply);
    static QString encodedText();
    // Why the reply failed, in the tool's words: Qt's own texts are English only.
    static QString failureText(const QNetworkReply *reply);

    // Tests shorten the time-out.
    static void setTimeout(int ms) { s_timeoutMs = ms; }
    static int timeout() { return s_timeoutMs; }

private:
    static int s_timeoutMs;
};

#endif
