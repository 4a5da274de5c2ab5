#pragma once
// The delayed change report of edits and combo boxes: 700 ms after the user
// stops typing, the control's parent receives one message 0x8068 (wParam the
// record's timer id, lParam the control id) instead of a report per keystroke.
#include "platform/ui/Wnd.h"

#include <mutex>
#include <string>

// Sent to the parent 700 ms after the last edit of a delayed control; lParam
// is the control id.
constexpr UINT WM_VRN_DELAYED_CHANGE = 0x8068;

class CDelayCtrl {
public:
    enum Kind { KindCombo = 0, KindEdit = 1 };
    // Any fixed id serves: it names the timer and travels in wParam.
    static constexpr UINT_PTR kTimerId = 0x7E68;

    CDelayCtrl() = default;
    virtual ~CDelayCtrl() = default;
    CDelayCtrl(const CDelayCtrl&) = delete;
    CDelayCtrl& operator=(const CDelayCtrl&) = delete;

    void AttachEdit(CWnd* control);
    void AttachCombo(CWnd* control);
    // Kills a pending timer, keeps the current text and sets the timer again.
    void Restart();
    void Cancel();
    // The timer fired: kill it and report to the parent (synchronously).
    void OnTimer();

    bool IsBound() const { return m_pCtrl != nullptr && m_pCtrl->m_hWnd != nullptr; }
    bool IsPending() const { return m_timer != 0; }
    const std::string& KeptText() const { return m_text; }

    CWnd* m_pCtrl = nullptr;
    int m_kind = KindEdit;
    UINT_PTR m_timerId = kTimerId;
    UINT_PTR m_timer = 0;
    std::string m_text;
    UINT m_delay = 700;

private:
    std::recursive_mutex m_lock;
};
