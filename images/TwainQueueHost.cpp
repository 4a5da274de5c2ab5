/*
 * Messages posted by the scanner arrive through a hook, wait in a mutex-guarded queue and leave in
 * the order they came when the modal loop asks for the next one. Images and message boxes go to
 * the optional callbacks, and window changes are only recorded as words in trace.
 */
#include "images/TwainQueueHost.h"

#include "platform/scan/TwainManager.h"

namespace {
// A stand-in window handle: the parent the source posts to.
HWND const kQueueWindow = reinterpret_cast<HWND>(0x1000);
} // namespace

CTwainQueueHost::CTwainQueueHost(std::chrono::milliseconds wait) : m_wait(wait) {
    SetTwainPostHook([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        MSG msg{};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        Post(msg);
    });
}

CTwainQueueHost::~CTwainQueueHost() {
    SetTwainPostHook(nullptr);
}

void CTwainQueueHost::Post(const MSG& msg) {
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_queue.push_back(msg);
    }
    // Notified after the lock has ended, so the woken reader does not run straight into a mutex
    // still held here.
    m_ready.notify_one();
}

HWND CTwainQueueHost::GetMainWindow() {
    return kQueueWindow;
}

BOOL CTwainQueueHost::EnableWindow(HWND, BOOL enable) {
    trace.push_back(enable ? "enable" : "disable");
    return TRUE;
}

void CTwainQueueHost::SetFocus(HWND) {
    trace.push_back("focus");
}

LRESULT CTwainQueueHost::SendMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_TWAIN_IMAGE && onImage) onImage(reinterpret_cast<HGLOBAL>(wParam));
    return 0;
}

BOOL CTwainQueueHost::GetMessage(MSG* msg) {
    std::unique_lock<std::mutex> l(m_lock);
    // The predicate is tested under the lock, so a message posted before the wait began is taken
    // at once.
    if (!m_ready.wait_for(l, m_wait, [this] { return !m_queue.empty(); })) return FALSE;
    *msg = m_queue.front();
    m_queue.pop_front();
    return TRUE;
}

void CTwainQueueHost::DispatchMessage(const MSG* msg) {
    trace.push_back("dispatch " + std::to_string(msg->message));
}

void CTwainQueueHost::MessageBox(const std::string& text) {
    if (onMessageBox) onMessageBox(text);
}
