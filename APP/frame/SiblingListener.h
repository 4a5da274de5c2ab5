#pragma once
// Where another program's registered window message arrives on this
// system: a local socket named after the message in the user's runtime
// folder, user-only, whose peers must run as this user. Each 16 bytes that
// arrive (wParam and lParam, 64-bit little-endian) become the registered
// message, posted to the window on the GUI thread.
#include <memory>
#include <string>

#include "platform/ui/WinApi.h"

class QLocalServer;

class CSiblingMessageListener {
public:
    CSiblingMessageListener();
    ~CSiblingMessageListener();
    CSiblingMessageListener(const CSiblingMessageListener&) = delete;
    CSiblingMessageListener& operator=(const CSiblingMessageListener&) = delete;

    // Listens on <runtime folder>/<name>; false when the socket can't be made.
    bool Listen(const std::string& name, HWND target, UINT message);
    const std::string& GetPath() const { return m_path; }
    // The folder the socket lives in: $XDG_RUNTIME_DIR, else Qt's own
    // per-user runtime folder.
    static std::string RuntimeFolder();

private:
    std::unique_ptr<QLocalServer> m_server;
    std::string m_path;
};
