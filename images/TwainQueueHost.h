#pragma once
// A window-free host for scanning: the source's posted messages go into an
// in-process queue that the client's modal loop reads; images and message
// boxes are handed to callbacks. Used where no window layer runs (probes,
// tests); it installs itself as the scanner's post hook while it lives.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "images/Twain.h"

class CTwainQueueHost : public CTwainHost {
public:
    explicit CTwainQueueHost(std::chrono::milliseconds wait = std::chrono::seconds(60));
    ~CTwainQueueHost() override;

    // Called for message 2024 with the image block (valid during the call).
    std::function<void(HGLOBAL image)> onImage;
    std::function<void(const std::string& text)> onMessageBox;

    void Post(const MSG& msg);
    // Every window state change, for traces.
    std::vector<std::string> trace;

    HWND GetMainWindow() override;
    BOOL EnableWindow(HWND window, BOOL enable) override;
    void SetFocus(HWND window) override;
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // FALSE after the wait passes without a message (as WM_QUIT would).
    BOOL GetMessage(MSG* msg) override;
    void TranslateMessage(const MSG*) override {}
    void DispatchMessage(const MSG* msg) override;
    void MessageBox(const std::string& text) override;

private:
    std::chrono::milliseconds m_wait;
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<MSG> m_queue;
};
