#include "platform/net/HttpClient.h"

#include <cstdlib>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QList>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxyFactory>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslSocket>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::mutex g_tlsLock;
QList<QSslCertificate>& ExtraAuthorities() {
    static QList<QSslCertificate> list;
    return list;
}
std::atomic<int> g_transferTimeout{30000};
std::atomic<int> g_transferDeadline{600000};

// The bundle a user names with SSL_CERT_FILE, as OpenSSL's own programs
// honour it (an organisation's own authority, say); Qt reads only the
// system's folders. Trusted besides the system's, never instead of it.
const QList<QSslCertificate>& UserBundle() {
    static const QList<QSslCertificate> bundle = [] {
        const char* file = std::getenv("SSL_CERT_FILE");
        if (!file || !*file) return QList<QSslCertificate>();
        return QSslCertificate::fromPath(QString::fromLocal8Bit(file), QSsl::Pem);
    }();
    return bundle;
}

QSslConfiguration TlsConfiguration() {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    {
        std::lock_guard<std::mutex> lock(g_tlsLock);
        if (!ExtraAuthorities().isEmpty()) conf.addCaCertificates(ExtraAuthorities());
        if (!UserBundle().isEmpty()) conf.addCaCertificates(UserBundle());
    }
    // Stated here so that no default elsewhere can weaken it.
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return conf;
}

// Errors that stand for an HTTP status the server sent (404, 500, ...), as
// opposed to a transfer that failed.
bool IsStatusError(QNetworkReply::NetworkError e) {
    const int v = static_cast<int>(e);
    return (v >= 201 && v <= 299) || e == QNetworkReply::ProtocolInvalidOperationError ||
           (v >= 401 && v <= 499);
}

class Transfer {
public:
    Transfer(QNetworkReply* reply, CHttpBodySink& sink, HttpOutcome& out, int64_t maxBody)
        : m_reply(reply), m_sink(sink), m_out(out), m_maxBody(maxBody) {}

    // Hands the final response to the sink once; a redirect that is being
    // followed is not final.
    bool EnsureResponse() {
        if (m_responded) return m_accepted;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) return false;
        const int code = status.toInt();
        if (code >= 300 && code <= 399 && code != 304 && m_reply->hasRawHeader("Location")) {
            // Followed by the manager, or refused at the end; no body of ours.
            m_out.status = code;
            return false;
        }
        m_responded = true;
        m_out.status = code;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        m_out.contentLength = length.isValid() ? length.toLongLong() : -1;
        if (code >= 200 && code <= 299 && m_out.contentLength > m_maxBody) {
            // Refused before the sink opens anything.
            m_out.tooLarge = true;
            m_accepted = false;
            Stop();
            return false;
        }
        m_accepted = m_sink.OnResponse(code, m_out.contentLength);
        if (!m_accepted) Stop();
        return m_accepted;
    }

    void OnReadyRead() {
        if (m_out.stopped || m_out.cancelled) return;
        if (!EnsureResponse()) {
            // Bodies of redirects are not ours to keep.
            if (!m_responded) m_reply->readAll();
            return;
        }
        if (!m_reply->isOpen()) return;
        char buffer[16384];
        for (;;) {
            const qint64 n = m_reply->read(buffer, sizeof buffer);
            if (n <= 0) break;
            if (m_out.received + n > m_maxBody) {
                m_out.tooLarge = true;
                Stop();
                return;
            }
            if (!m_sink.OnData(buffer, static_cast<size_t>(n))) {
                Stop();
                return;
            }
            m_out.received += n;
        }
        PollCancel();
    }

    void PollCancel() {
        if (m_out.cancelled || m_out.stopped || m_reply->isFinished()) return;
        if (m_sink.IsCancelled()) {
            m_out.cancelled = true;
            QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    }

private:
    // Ends the transfer once the reply's own signal has returned; aborting
    // from inside it would report the end twice.
    void Stop() {
        m_out.stopped = true;
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QNetworkReply* m_reply;
    CHttpBodySink& m_sink;
    HttpOutcome& m_out;
    int64_t m_maxBody;
    bool m_responded = false;
    bool m_accepted = false;
};

bool IsChunked(const QNetworkReply& reply) {
    return reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

} // namespace

HttpOutcome HttpGetStream(const HttpRequest& request, CHttpBodySink& sink) {
    HttpOutcome out;
    if (!QCoreApplication::instance()) {
        out.transportError = true;
        out.error = "no application object for the network";
        return out;
    }
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(request.url), QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        out.transportError = true;
        out.error = "invalid address";
        return out;
    }
    static std::once_flag proxyOnce;
    std::call_once(proxyOnce, [] { QNetworkProxyFactory::setUseSystemConfiguration(true); });

    QNetworkAccessManager manager;
    // Redirects are followed here, one reply per hop: the toolkit's own
    // following can hand the redirect's headers to the final reply as well
    // when the hop is quick, and a merged "Content-Length: 0, 5" then makes
    // a whole body look short.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    const int maxRedirects = 10;

    QEventLoop loop;
    // However slowly the bytes drip in, and however many hops, the transfer
    // has an end.
    bool pastDeadline = false;
    std::unique_ptr<QNetworkReply> reply;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        pastDeadline = true;
        if (reply) reply->abort();
    });
    deadline.start(request.deadlineMs > 0 ? request.deadlineMs : g_transferDeadline.load());

    QUrl hop = url;
    for (int hops = 0;; ++hops) {
        QNetworkRequest req(hop);
        req.setRawHeader("User-Agent", QByteArray::fromStdString(request.userAgent));
        // The body is written as it comes; a compressed one would not match its length.
        req.setRawHeader("Accept-Encoding", "identity");
        if (!request.ifModifiedSince.empty())
            req.setRawHeader("If-Modified-Since",
                             QByteArray::fromStdString(request.ifModifiedSince));
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
        req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
        req.setTransferTimeout(g_transferTimeout.load());
        if (hop.scheme() == "https") req.setSslConfiguration(TlsConfiguration());

        out = HttpOutcome();
        reply.reset(manager.get(req));
        Transfer transfer(reply.get(), sink, out, std::max<int64_t>(0, request.maxBodyBytes));
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop,
                         [&] { transfer.OnReadyRead(); });
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] { transfer.PollCancel(); });
        poll.start();
        if (!reply->isFinished() && !pastDeadline) loop.exec(QEventLoop::ExcludeUserInputEvents);
        poll.stop();

        // What is left in the buffer, and a response that carried no body at all.
        transfer.OnReadyRead();
        if (!out.stopped && !out.cancelled) transfer.EnsureResponse();

        if (pastDeadline || out.stopped || out.cancelled || out.tooLarge) break;
        const bool redirect = out.status >= 300 && out.status <= 399 && out.status != 304 &&
                              reply->hasRawHeader("Location");
        if (!redirect) break;
        const QUrl next = hop.resolved(QUrl::fromEncoded(reply->rawHeader("Location"),
                                                         QUrl::TolerantMode));
        const QString nextScheme = next.scheme();
        // Never from https down to http, and only to the two schemes at all.
        const bool allowed = next.isValid() && !next.host().isEmpty() &&
                             (nextScheme == "https" ||
                              (nextScheme == "http" && hop.scheme() == "http"));
        if (!allowed) {
            out.transportError = true;
            out.error = "redirect not followed";
            break;
        }
        if (hops + 1 > maxRedirects) {
            out.transportError = true;
            out.error = "too many redirects";
            break;
        }
        hop = next;
    }
    deadline.stop();

    const QNetworkReply::NetworkError error = reply->error();
    if (out.transportError) {
        // A redirect refused above; its own words stand.
    } else if (pastDeadline) {
        out.transportError = true;
        out.error = "transfer deadline passed";
    } else if (out.tooLarge) {
        out.transportError = true;
        out.error = "body over " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (error != QNetworkReply::NoError && !out.cancelled && !out.stopped) {
        const bool statusError =
            IsStatusError(error) &&
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (!statusError) {
            out.transportError = true;
            out.error = reply->errorString().toStdString();
        }
    }
    // A body without a declared length and without chunked framing ends
    // only with the connection, and a cut connection (or TLS without its
    // closing alert) looks the same: never taken as complete.
    const bool closeDelimited = out.contentLength < 0 && out.received > 0 && !IsChunked(*reply);
    if (!out.transportError && !out.cancelled && !out.stopped && closeDelimited) {
        out.transportError = true;
        out.error = "body without a declared length ended by the connection";
    }
    out.complete = !out.transportError && !out.cancelled && !out.stopped && out.status != 0 &&
                   (out.contentLength < 0 || out.received == out.contentLength);
    if (!out.complete && out.error.empty()) {
        if (out.cancelled)
            out.error = "cancelled";
        else if (out.stopped)
            out.error = "stopped by the receiver";
        else if (out.status != 0)
            out.error = "body shorter than its Content-Length";
        else
            out.error = "no response";
    }
    return out;
}

bool AddTrustedCaCertificates(const std::string& pemFile) {
    const QList<QSslCertificate> certs =
        QSslCertificate::fromPath(QString::fromStdString(pemFile), QSsl::Pem);
    if (certs.isEmpty()) return false;
    std::lock_guard<std::mutex> lock(g_tlsLock);
    ExtraAuthorities().append(certs);
    return true;
}

void SetHttpTransferTimeout(int milliseconds) {
    g_transferTimeout.store(milliseconds > 0 ? milliseconds : 30000);
}

void SetHttpTransferDeadline(int milliseconds) {
    g_transferDeadline.store(milliseconds > 0 ? milliseconds : 600000);
}

int GetHttpTransferDeadline() {
    return g_transferDeadline.load();
}

int GetHttpTransferTimeout() {
    return g_transferTimeout.load();
}
