/*
 * Fetches one address with an HTTP GET and hands the body to a sink as the bytes arrive.
 * HttpGetStream splits the address, opens a fresh socket for each hop and waits in an event loop
 * of its own, while Exchange reads the response and decides when it has ended. A redirect starts
 * the next hop; any other end leaves the loop, and the outcome is then settled in one place. The
 * added certificate authorities and the two time limits are shared by all transfers, the first
 * under a lock and the others as atomics.
 */
#include "platform/net/HttpClient.h"

#include <cstdlib>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QList>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslSocket>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Guards the added authorities, which one thread may extend while another prepares a connection.
std::mutex g_tlsLock;
// Built at its first use. Callers hold g_tlsLock while they use the list.
QList<QSslCertificate>& ExtraAuthorities() {
    static QList<QSslCertificate> list;
    return list;
}
// Longest wait without data, in milliseconds, against the whole transfer's limit below. Both are
// read when a timer is set, so a change does not reach a timer already running.
std::atomic<int> g_transferTimeout{30000};
std::atomic<int> g_transferDeadline{600000};

// The bundle a user names with SSL_CERT_FILE, as OpenSSL's own programs
// honour it (an organisation's own authority, say); Qt reads only the
// system's folders. Trusted besides the system's, never instead of it.
const QList<QSslCertificate>& UserBundle() {
    // Read once, at the first secure connection; a later change of the variable is not noticed. An
    // unset or empty variable gives an empty list.
    static const QList<QSslCertificate> bundle = [] {
        const char* file = std::getenv("SSL_CERT_FILE");
        if (!file || !*file) return QList<QSslCertificate>();
        return QSslCertificate::fromPath(QString::fromLocal8Bit(file), QSsl::Pem);
    }();
    return bundle;
}

QSslConfiguration TlsConfiguration() {
    // Works on a copy, so the default for the rest of the program stays as it is.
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

// Where a request goes: the address as the caller wrote it, split. The
// request's target is sent exactly as written (escapes kept, in their own
// case), which a parsed and normalised address would not keep.
struct Target {
    QByteArray scheme; // "http" or "https"
    QString host;      // without brackets
    quint16 port = 0;
    QByteArray authority; // for the Host header and a proxy's absolute form
    QByteArray path;      // path and query, "/" at least; no fragment
};

// Fills the parts of an address, or returns false; out may then be half filled and must not be
// used. An address ending in /a%2fb?x=1#top gives the path /a%2fb?x=1, with its escape untouched.
bool ParseTarget(const QByteArray& address, Target& out) {
    // An encoded address is printable ASCII; anything else is no address.
    for (const char c : address) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F) return false;
    }
    const qsizetype sep = address.indexOf("://");
    // Zero would mean an empty scheme, and -1 that there is none.
    if (sep <= 0) return false;
    out.scheme = address.left(sep).toLower();
    if (out.scheme != "http" && out.scheme != "https") return false;
    const qsizetype start = sep + 3;
    qsizetype end = start;
    // The server's part ends at the first of these three, so a query may follow the host without a
    // slash.
    while (end < address.size() && address[end] != '/' && address[end] != '?' &&
           address[end] != '#')
        ++end;
    QByteArray authority = address.mid(start, end - start);
    // Credentials in an address are never sent.
    if (const qsizetype at = authority.lastIndexOf('@'); at >= 0) authority.remove(0, at + 1);
    // Only the scheme and server go through QUrl, which checks them; the path is kept apart so
    // that it is not rewritten.
    const QUrl url = QUrl::fromEncoded(out.scheme + "://" + authority, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    out.host = url.host();
    // The default port applies when none is written. Port 0 is refused.
    const int port = url.port(out.scheme == "https" ? 443 : 80);
    if (port <= 0 || port > 65535) return false;
    out.port = static_cast<quint16>(port);
    out.authority = url.authority(QUrl::FullyEncoded).toLatin1();
    QByteArray path = address.mid(end);
    if (const qsizetype hash = path.indexOf('#'); hash >= 0) path.truncate(hash);
    // An address without a path asks for /, and one where ?a=1 follows the host directly asks for
    // /?a=1.
    if (!path.startsWith('/')) path.prepend('/');
    out.path = path;
    return true;
}

// The next hop of a redirect: an absolute address as it stands, a path on
// the same server as written; other forms resolved against the hop.
QByteArray RedirectAddress(const Target& from, const QByteArray& location) {
    const QByteArray loc = location.trimmed();
    const qsizetype sep = loc.indexOf("://");
    const qsizetype firstSlash = loc.indexOf('/');
    if (sep > 0 && (firstSlash < 0 || sep < firstSlash)) return loc;
    // Two slashes name another server but keep the scheme of this hop.
    if (loc.startsWith("//")) return from.scheme + ":" + loc;
    if (loc.startsWith('/')) return from.scheme + "://" + from.authority + loc;
    const QUrl base = QUrl::fromEncoded(from.scheme + "://" + from.authority + from.path);
    return base.resolved(QUrl::fromEncoded(loc, QUrl::TolerantMode)).toEncoded();
}

// Line breaks become spaces, so a value cannot end its header line and begin another.
QByteArray HeaderValue(const std::string& text) {
    QByteArray v = QByteArray::fromStdString(text);
    v.replace('\r', ' ');
    v.replace('\n', ' ');
    return v;
}

// One request and its response over a connection of its own, read as the
// bytes arrive: the status line, the headers, then the body by its
// Content-Length, in chunks, or up to the connection's end.
class Exchange {
public:
    // Done says that reading is over, not that the body is whole; HttpOutcome's complete tells
    // that. Failed also covers a body over the limit and a stop by the sink.
    enum class End { Running, Done, Redirect, Failed };

    Exchange(QSslSocket& socket, CHttpBodySink& sink, HttpOutcome& out, int64_t maxBody)
        : m_socket(socket), m_sink(sink), m_out(out), m_maxBody(maxBody) {}

    End State() const { return m_end; }
    const QByteArray& Location() const { return m_location; }

    void OnBytes() {
        if (m_end != End::Running) return;
        m_buffer += m_socket.readAll();
        Advance();
    }
    // The connection ended: what it ended is decided here.
    void OnClosed() {
        if (m_end != End::Running) return;
        // The last bytes may still wait in the socket, so they are read and parsed before the end
        // is judged.
        m_buffer += m_socket.readAll();
        Advance();
        if (m_end != End::Running) return;
        if (m_phase == Phase::Body && m_mode == Mode::UntilClose) {
            m_out.complete = true;
            // HttpGetStream turns this end into an error when any body bytes came; an empty body
            // stays complete.
            m_closeDelimited = true;
            m_end = End::Done;
        } else if (m_phase == Phase::Head) {
            Fail(m_out.status ? "connection closed in the headers" : "no response");
        } else {
            // Short of its length or of its last chunk: incomplete.
            m_end = End::Done;
        }
    }
    // The first end decides: a later error, such as one from closing the socket, does not replace
    // it.
    void Fail(const std::string& error) {
        if (m_end != End::Running) return;
        m_out.transportError = true;
        m_out.error = error;
        m_end = End::Failed;
    }
    // The sink asked to end, which is kept apart from a transport error.
    void Stop() {
        m_out.stopped = true;
        m_end = End::Failed;
    }
    bool CloseDelimited() const { return m_closeDelimited; }

private:
    enum class Phase { Head, Body };
    enum class Mode { Length, Chunked, UntilClose };
    // Limit for a head whose end has not come yet, 65536 bytes, so a server cannot fill memory
    // with endless headers.
    static constexpr qsizetype kMaxHead = 64 * 1024;

    // One arrival may hold the headers and several chunks, so reading goes on while steps succeed.
    // ReadHead and ReadBody return true when more may be done with the buffer, and false when they
    // need more bytes or the exchange has ended.
    void Advance() {
        while (m_end == End::Running) {
            if (m_phase == Phase::Head) {
                if (!ReadHead()) return;
            } else if (!ReadBody()) {
                return;
            }
        }
    }

    // Waits until the blank line after the headers is in the buffer, then takes the head off and
    // leaves the first body bytes. A blank line made of bare line feeds is accepted too.
    bool ReadHead() {
        qsizetype end = m_buffer.indexOf("\r\n\r\n");
        qsizetype skip = 4;
        if (end < 0) {
            end = m_buffer.indexOf("\n\n");
            skip = 2;
        }
        if (end < 0) {
            if (m_buffer.size() > kMaxHead) Fail("response headers too long");
            return false;
        }
        const QByteArray head = m_buffer.left(end);
        m_buffer.remove(0, end + skip);
        QList<QByteArray> lines = head.split('\n');
        for (QByteArray& line : lines)
            if (line.endsWith('\r')) line.chop(1);
        // HTTP/1.1 200 OK splits into three parts, the second being the code. value() gives an
        // empty item for a missing one, so a short line fails the check below.
        const QList<QByteArray> status = lines.value(0).split(' ');
        bool ok = false;
        const int code = status.value(1).toInt(&ok);
        if (!status.value(0).startsWith("HTTP/") || !ok || code < 100 || code > 999) {
            Fail("not an HTTP response");
            return false;
        }
        // Stays -1 when no length is declared, which is different from a declared 0.
        int64_t length = -1;
        bool chunked = false;
        // An interim answer read before this one must not leave its Location behind.
        m_location.clear();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            if (name == "content-length") {
                // Digits only, so a sign is refused, and toLongLong clears the flag when the
                // number is too large. Repeated headers must agree: 10 and 10 pass, 10 and 12
                // fail.
                bool digits = !value.isEmpty();
                for (const char c : value)
                    digits = digits && c >= '0' && c <= '9';
                const int64_t n = digits ? value.toLongLong(&digits) : -1;
                if (!digits || (length >= 0 && n != length)) {
                    Fail("bad Content-Length");
                    return false;
                }
                length = n;
            } else if (name == "transfer-encoding") {
                chunked = chunked || value.toLower().contains("chunked");
            } else if (name == "location") {
                m_location = value;
            }
        }
        // An interim answer; the real one follows.
        if (code < 200) return true;
        m_out.status = code;
        // A redirect's body is not read and the sink does not hear of it. Without a Location, a
        // 3xx answer is delivered like any other, and 304 is an answer in its own right.
        if (code >= 300 && code <= 399 && code != 304 && !m_location.isEmpty()) {
            m_end = End::Redirect;
            return false;
        }
        // These answers have no body even if they declare a length. Without chunked framing,
        // Length mode with 0 bytes left then completes them at once.
        const bool bodiless = code == 204 || code == 304;
        m_mode = chunked                   ? Mode::Chunked
                 : length >= 0 || bodiless ? Mode::Length
                                           : Mode::UntilClose;
        m_remaining = bodiless ? 0 : length;
        m_out.contentLength = chunked ? -1 : length;
        // The early refusal is for 2xx answers. Other answers with a long declared length are held
        // to the limit by Deliver as their bytes come.
        if (code >= 200 && code <= 299 && m_out.contentLength > m_maxBody) {
            // Refused before the sink opens anything.
            m_out.tooLarge = true;
            m_end = End::Failed;
            return false;
        }
        // Called at most once in a transfer, before any OnData, as redirects do not get this far.
        if (!m_sink.OnResponse(code, m_out.contentLength)) {
            Stop();
            return false;
        }
        m_phase = Phase::Body;
        return true;
    }

    // Passes one piece on and counts it. The limit is checked before the sink sees the piece: with
    // a limit of 100 and 80 received, a piece of 30 is refused whole and received stays 80. A body
    // of exactly 100 passes.
    bool Deliver(const char* data, qsizetype size) {
        if (size <= 0) return true;
        if (m_out.received + size > m_maxBody) {
            m_out.tooLarge = true;
            m_end = End::Failed;
            return false;
        }
        if (!m_sink.OnData(data, static_cast<size_t>(size))) {
            Stop();
            return false;
        }
        m_out.received += size;
        return true;
    }

    // Returns true only after reading a chunk's size line, since the chunk's data may already be
    // in the buffer.
    bool ReadBody() {
        if (m_mode == Mode::UntilClose) {
            const bool ok = Deliver(m_buffer.constData(), m_buffer.size());
            // The result is not needed, because a failed Deliver has already set the end, which
            // stops Advance.
            m_buffer.clear();
            (void)ok;
            return false;
        }
        if (m_mode == Mode::Length) {
            // With 10 bytes left and 4 in the buffer, 4 are delivered and 6 remain. Bytes past the
            // declared length are not delivered.
            const qsizetype n = static_cast<qsizetype>(
                std::min<int64_t>(m_remaining, static_cast<int64_t>(m_buffer.size())));
            if (!Deliver(m_buffer.constData(), n)) return false;
            m_buffer.remove(0, n);
            m_remaining -= n;
            if (m_remaining == 0) {
                m_out.complete = true;
                m_end = End::Done;
            }
            return false;
        }
        // Chunked: a size line, the chunk and its line end, up to the last
        // chunk of size 0; its trailer is not waited for.
        if (m_remaining > 0) {
            // A chunk is passed on in the pieces in which it arrives, so a large one need not fit
            // in memory.
            const qsizetype n = static_cast<qsizetype>(
                std::min<int64_t>(m_remaining, static_cast<int64_t>(m_buffer.size())));
            if (!Deliver(m_buffer.constData(), n)) return false;
            m_buffer.remove(0, n);
            m_remaining -= n;
            if (m_remaining > 0) return false;
            m_chunkEnd = true;
        }
        if (m_chunkEnd) {
            // The two bytes may arrive apart, so nothing is judged until both are there.
            if (m_buffer.size() < 2) return false;
            if (!m_buffer.startsWith("\r\n")) {
                Fail("bad chunk");
                return false;
            }
            m_buffer.remove(0, 2);
            m_chunkEnd = false;
        }
        const qsizetype eol = m_buffer.indexOf("\r\n");
        if (eol < 0) {
            // Ends the exchange when no line end comes within a reasonable length.
            if (m_buffer.size() > 1024) Fail("bad chunk size");
            return false;
        }
        QByteArray size = m_buffer.left(eol);
        // Extensions after a semicolon are dropped: 1A;x=y is read as hexadecimal 1A, or 26 bytes.
        if (const qsizetype ext = size.indexOf(';'); ext >= 0) size.truncate(ext);
        bool ok = false;
        const int64_t n = size.trimmed().toLongLong(&ok, 16);
        if (!ok || n < 0) {
            Fail("bad chunk size");
            return false;
        }
        m_buffer.remove(0, eol + 2);
        if (n == 0) {
            // A connection that closes before this last chunk leaves complete unset, so a cut body
            // is recognised.
            m_out.complete = true;
            m_end = End::Done;
            return false;
        }
        m_remaining = n;
        return true;
    }

    QSslSocket& m_socket;
    CHttpBodySink& m_sink;
    HttpOutcome& m_out;
    int64_t m_maxBody;
    // Bytes received but not yet used: an unfinished head, an unfinished size line or body data
    // still to deliver.
    QByteArray m_buffer;
    QByteArray m_location;
    Phase m_phase = Phase::Head;
    Mode m_mode = Mode::Length;
    // Bytes still to come, of the whole body in Length mode or of the current chunk in Chunked
    // mode.
    int64_t m_remaining = 0;
    // Set when a chunk's data is through and its line end is still awaited.
    bool m_chunkEnd = false;
    bool m_closeDelimited = false;
    End m_end = End::Running;
};

// The system's proxy for the address, as a socket takes it.
QNetworkProxy ProxyFor(const Target& target) {
    // The proxy settings are asked about the server alone, without the request's path or query.
    const QUrl url = QUrl::fromEncoded(target.scheme + "://" + target.authority + "/");
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    return proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
}

} // namespace

// Blocks until the transfer ends, while the sink is called from inside. Every way out reports
// through the returned outcome: a status, the bytes received, and an error text whenever the
// response is not complete.
HttpOutcome HttpGetStream(const HttpRequest& request, CHttpBodySink& sink) {
    HttpOutcome out;
    // Qt's event loop, timers and sockets need the application object.
    if (!QCoreApplication::instance()) {
        out.transportError = true;
        out.error = "no application object for the network";
        return out;
    }
    Target target;
    if (!ParseTarget(QByteArray::fromStdString(request.url), target)) {
        out.transportError = true;
        out.error = "invalid address";
        return out;
    }
    static std::once_flag proxyOnce;
    std::call_once(proxyOnce, [] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
    const int maxRedirects = 10;
    // A negative limit counts as 0, which lets only an empty body through.
    const int64_t maxBody = std::max<int64_t>(0, request.maxBodyBytes);

    QEventLoop loop;
    // However slowly the bytes drip in, and however many hops, the transfer
    // has an end.
    bool pastDeadline = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        pastDeadline = true;
        loop.quit();
    });
    // Started once, before the first hop, so redirects share the time. The request's own limit
    // goes before the common one.
    deadline.start(request.deadlineMs > 0 ? request.deadlineMs : g_transferDeadline.load());

    bool closeDelimited = false;
    for (int hops = 0;; ++hops) {
        // Each hop begins with a clean outcome, so a redirect's status does not remain in the
        // final one.
        out = HttpOutcome();
        QSslSocket socket;
        Exchange exchange(socket, sink, out, maxBody);
        const bool secure = target.scheme == "https";
        QNetworkProxy proxy = ProxyFor(target);
        // A plain request through a web proxy names the whole address; every
        // other way through a proxy is a tunnel the socket makes itself.
        const bool absoluteForm = !secure && proxy.type() == QNetworkProxy::HttpProxy;
        QByteArray head = "GET " +
                          (absoluteForm ? target.scheme + "://" + target.authority : QByteArray()) +
                          target.path + " HTTP/1.1\r\nHost: " + target.authority + "\r\n";
        head += "User-Agent: " + HeaderValue(request.userAgent) + "\r\n";
        // The body is written as it comes; a compressed one would not match its length.
        head += "Accept-Encoding: identity\r\n";
        // Every request goes to the server, past any cache on the way.
        head += "Cache-Control: no-cache\r\nPragma: no-cache\r\n";
        if (!request.ifModifiedSince.empty())
            head += "If-Modified-Since: " + HeaderValue(request.ifModifiedSince) + "\r\n";
        if (absoluteForm && !proxy.user().isEmpty())
            head += "Proxy-Authorization: Basic " +
                    (proxy.user() + ":" + proxy.password()).toUtf8().toBase64() + "\r\n";
        // Each hop has a connection of its own, so the server is asked to close it after the
        // answer.
        head += "Connection: close\r\n\r\n";

        // Restarted when the request is sent and when bytes arrive. It also runs while connecting,
        // so an unreachable server ends the wait.
        QTimer idle;
        idle.setSingleShot(true);
        idle.setInterval(g_transferTimeout.load());
        QTimer poll;
        // The sink is asked every 50 ms, so a cancel is noticed even while no data comes.
        poll.setInterval(50);
        auto finish = [&] {
            if (exchange.State() != Exchange::End::Running) loop.quit();
        };
        QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
            exchange.Fail("no data for " + std::to_string(idle.interval() / 1000) + " s");
            loop.quit();
        });
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (exchange.State() == Exchange::End::Running && sink.IsCancelled()) {
                out.cancelled = true;
                loop.quit();
            }
        });
        // Runs once the connection is ready: after connecting for http, but only after the TLS
        // handshake for https.
        auto send = [&] {
            idle.start();
            socket.write(head);
        };
        QObject::connect(&socket, &QSslSocket::readyRead, &loop, [&] {
            idle.start();
            exchange.OnBytes();
            finish();
        });
        QObject::connect(&socket, &QSslSocket::disconnected, &loop, [&] {
            exchange.OnClosed();
            finish();
        });
        QObject::connect(&socket, &QSslSocket::errorOccurred, &loop,
                         [&](QAbstractSocket::SocketError e) {
                             // The server closing the connection is a normal end here, so Exchange
                             // decides whether the response was whole.
                             if (e == QAbstractSocket::RemoteHostClosedError) {
                                 exchange.OnClosed();
                             } else {
                                 exchange.Fail(socket.errorString().toStdString());
                             }
                             loop.quit();
                         });
        if (absoluteForm) {
            socket.setProxy(QNetworkProxy::NoProxy);
            QObject::connect(&socket, &QSslSocket::connected, &loop, send);
            socket.connectToHost(proxy.hostName(), proxy.port());
        } else {
            // The default type would leave the choice to the application's proxy setting, so it is
            // replaced by a direct connection.
            socket.setProxy(proxy.type() == QNetworkProxy::DefaultProxy
                                ? QNetworkProxy(QNetworkProxy::NoProxy)
                                : proxy);
            if (secure) {
                // Must be set before connecting, as the handshake uses it.
                socket.setSslConfiguration(TlsConfiguration());
                QObject::connect(&socket, &QSslSocket::encrypted, &loop, send);
                socket.connectToHostEncrypted(target.host, target.port);
            } else {
                QObject::connect(&socket, &QSslSocket::connected, &loop, send);
                socket.connectToHost(target.host, target.port);
            }
        }
        idle.start();
        poll.start();
        // A quit before exec has no effect, so the loop is not entered when the exchange has
        // already ended. User input is left waiting, so a click cannot start other work in the
        // middle of the transfer.
        if (!pastDeadline && exchange.State() == Exchange::End::Running)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        poll.stop();
        idle.stop();
        // Comes before abort, whose signals would otherwise reach the handlers and could change
        // the result.
        socket.disconnect(&loop);
        socket.abort();
        closeDelimited = exchange.CloseDelimited();

        // A redirect alone leads to another round.
        if (pastDeadline || out.cancelled || exchange.State() != Exchange::End::Redirect) break;
        Target next;
        if (!ParseTarget(RedirectAddress(target, exchange.Location()), next) ||
            (secure && next.scheme != "https")) {
            // Never from https down to http, and only to the two schemes at all.
            out.transportError = true;
            out.error = "redirect not followed";
            break;
        }
        // hops is 0 for the first request, so 10 redirects are followed and the 11th is an error,
        // at most 11 requests in all.
        if (hops + 1 > maxRedirects) {
            out.transportError = true;
            out.error = "too many redirects";
            break;
        }
        target = next;
    }
    deadline.stop();

    // The first matching cause gives the error: one already recorded, then the deadline, then the
    // size limit.
    if (out.transportError) {
        // Its own words stand.
    } else if (pastDeadline) {
        out.transportError = true;
        out.complete = false;
        out.error = "transfer deadline passed";
    } else if (out.tooLarge) {
        out.transportError = true;
        out.error = "body over " + std::to_string(request.maxBodyBytes) + " bytes";
    }
    // A body without a declared length and without chunked framing ends
    // only with the connection, and a cut connection (or TLS without its
    // closing alert) looks the same: never taken as complete.
    if (!out.transportError && !out.cancelled && !out.stopped && closeDelimited &&
        out.received > 0) {
        out.transportError = true;
        out.error = "body without a declared length ended by the connection";
    }
    // Means that the whole response arrived, not that it was a success: a 404 with its full page
    // is complete too.
    out.complete =
        out.complete && !out.transportError && !out.cancelled && !out.stopped && out.status != 0;
    // Gives words to the ends that have none so far. Cancelling and stopping do not set
    // transportError, so a caller can tell them from a network failure.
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

// Returns false and adds nothing when the file yields no certificate. The added ones apply to
// connections prepared afterwards, since TlsConfiguration reads the list anew for each.
bool AddTrustedCaCertificates(const std::string& pemFile) {
    const QList<QSslCertificate> certs =
        QSslCertificate::fromPath(QString::fromStdString(pemFile), QSsl::Pem);
    if (certs.isEmpty()) return false;
    // Taken after the file is read, so a slow disk does not hold up other transfers.
    std::lock_guard<std::mutex> lock(g_tlsLock);
    ExtraAuthorities().append(certs);
    return true;
}

// Zero or less brings back the 30 seconds; there is no way to switch the limit off.
void SetHttpTransferTimeout(int milliseconds) {
    g_transferTimeout.store(milliseconds > 0 ? milliseconds : 30000);
}

// Zero or less brings back the 10 minutes. It serves requests that give no deadlineMs of their
// own.
void SetHttpTransferDeadline(int milliseconds) {
    g_transferDeadline.store(milliseconds > 0 ? milliseconds : 600000);
}

int GetHttpTransferDeadline() {
    return g_transferDeadline.load();
}

int GetHttpTransferTimeout() {
    return g_transferTimeout.load();
}
