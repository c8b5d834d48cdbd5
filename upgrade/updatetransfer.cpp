/*
 * Starts the GET requests to the update server and puts their failures into translated text. get()
 * sets the time-out, redirect and encoding rules and returns the running reply. Once the headers
 * are in, encoded() tells whether the body came compressed all the same; after an error,
 * failureText() words the cause. Both get() and failureText() use s_timeoutMs, so the text quotes
 * the current limit.
 */
#include "upgrade/updatetransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

int UpdateTransfer::s_timeoutMs = UpdateTransfer::kTimeoutMs;

QNetworkReply *UpdateTransfer::get(QNetworkAccessManager &manager, const QUrl &url)
{
    QNetworkRequest request(url);
    // Asked for by name: left unset, the network layer asks for gzip itself
    // and inflates each chunk whole before the read buffer's bound applies.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(s_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply *reply = manager.get(request);
    // The caller must read as data arrives: with 1 MiB unread the network layer takes no more from
    // the socket, and a longer answer could not finish.
    reply->setReadBufferSize(kReadBufferBytes);
    return reply;
}

bool UpdateTransfer::encoded(const QNetworkReply *reply)
{
    // A missing header reads as empty and counts as not encoded; " GZIP " becomes "gzip" and is
    // reported.
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity";
}

QString UpdateTransfer::encodedText()
{
    return tr("服务器发来压缩的应答，已拒绝");
}

QString UpdateTransfer::failureText(const QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return tr("服务器拒绝连接");
    case QNetworkReply::HostNotFoundError:
        return tr("找不到服务器");
    case QNetworkReply::RemoteHostClosedError:
        return tr("服务器中断了连接");
    // The transfer time-out is the one cancel the tool does not say itself.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // Dividing by 1000.0 keeps fractions: 20000 ms shows as 20, 1500 ms as 1.5.
        return tr("服务器 %1 秒内无应答").arg(s_timeoutMs / 1000.0);
    case QNetworkReply::SslHandshakeFailedError:
        return tr("无法与服务器建立安全连接");
    case QNetworkReply::TooManyRedirectsError:
        return tr("服务器重定向过多");
    case QNetworkReply::InsecureRedirectError:
        return tr("服务器要求从https转到http，已拒绝");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return tr("网络不通，无法连接服务器");
    default:
        break;
    }
    if (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError)
        return tr("无法通过代理服务器连接");
    // Without an HTTP answer the attribute converts to 0, so the text falls through to the Qt
    // error code.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return tr("服务器应答错误（HTTP %1）").arg(status);
    return tr("网络错误（代码 %1）").arg(int(error));
}
