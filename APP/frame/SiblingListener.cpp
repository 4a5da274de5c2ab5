/*
 * Turns packets from a local socket into window messages. Listen builds the socket path from the
 * runtime folder and the name, clears a leftover socket, and connects Qt handlers that do the
 * remaining work, so its thread has to run a Qt event loop. A connection passes the user check
 * before its reads are connected; after that, complete packets are posted to the target window.
 */
#include "APP/frame/SiblingListener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <QtCore/QByteArray>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include "util/Log.h"

namespace {

// Only this user's programs may make the frame open documents.
bool PeerIsThisUser(const QLocalSocket* socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket->socketDescriptor());
    // The kernel supplies these credentials, not the sender. A missing descriptor (-1) or a failed
    // query counts as another user.
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == ::getuid();
}

constexpr qsizetype kPacket = 16;
// A sender has no reason to queue more than a few requests.
constexpr qsizetype kMaxPending = 64 * kPacket;

} // namespace

CSiblingMessageListener::CSiblingMessageListener() = default;
CSiblingMessageListener::~CSiblingMessageListener() {
    if (m_server) m_server->close();
}

std::string CSiblingMessageListener::RuntimeFolder() {
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) return dir;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

bool CSiblingMessageListener::Listen(const std::string& name, HWND target, UINT message) {
    const std::string folder = RuntimeFolder();
    // The name has to stay a single path component: "a/b" would put the socket in a subfolder
    // instead of the runtime folder.
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return false;
    m_path = folder + "/" + name;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // One program per user runs (the instance mutex): a socket left here is
    // a crashed run's.
    QLocalServer::removeServer(QString::fromStdString(m_path));
    if (!m_server->listen(QString::fromStdString(m_path))) {
        GetLog().WriteLine("sibling socket not made: " + m_path, 1);
        m_server.reset();
        return false;
    }
    // Readable and writable by this user only; a socket needs no more.
    ::chmod(m_path.c_str(), 0600);
    QLocalServer* server = m_server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, target, message] {
        // One signal can stand for several waiting connections, so the loop takes them until none
        // is left.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket,
                             &QLocalSocket::deleteLater);
            if (!PeerIsThisUser(socket)) {
                GetLog().WriteLine("sibling message from another user refused", 1);
                socket->abort();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, target, message] {
                // The limit is 64 * 16 = 1024 bytes; a sender above it loses the connection and
                // what it had queued.
                if (socket->bytesAvailable() > kMaxPending) {
                    socket->abort();
                    return;
                }
                // A stream keeps no packet borders: of 40 waiting bytes, two packets are posted
                // and 8 bytes stay buffered until more arrive.
                while (socket->bytesAvailable() >= kPacket) {
                    const QByteArray packet = socket->read(kPacket);
                    int64_t w = 0, l = 0;
                    std::memcpy(&w, packet.constData(), 8);
                    std::memcpy(&l, packet.constData() + 8, 8);
                    // The window may be gone by now; its packets are still read, so they do not
                    // pile up.
                    if (::IsWindow(target))
                        ::PostMessage(target, message, static_cast<WPARAM>(w),
                                      static_cast<LPARAM>(l));
                }
            });
        }
    });
    return true;
}
