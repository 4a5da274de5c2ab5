/*
 * Delays change reports with a timer on the attached control's own window. Restart captures the
 * text and starts the wait again; the timer arrives there as WM_TIMER, which has to be passed on
 * to OnTimer.
 */
#include "framework/controls/DelayCtrl.h"

void CDelayCtrl::AttachEdit(CWnd* control) {
    m_pCtrl = control;
    m_kind = KindEdit;
}

void CDelayCtrl::AttachCombo(CWnd* control) {
    m_pCtrl = control;
    m_kind = KindCombo;
}

void CDelayCtrl::Restart() {
    if (!IsBound()) return;
    HWND h = m_pCtrl->m_hWnd;
    ::KillTimer(h, m_timerId);
    m_timer = 0;
    if (!::GetParent(h)) return;
    m_text.clear();
    if (m_kind == KindCombo) {
        // While a combo box reports a new selection, its edit part still holds the old text, so
        // the selected list item is read instead.
        const LRESULT sel = ::SendMessage(h, CB_GETCURSEL, 0, 0);
        if (sel >= 0) {
            const LRESULT n = ::SendMessage(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
            if (n >= 0) {
                std::string s(static_cast<size_t>(n) + 1, '\0');
                ::SendMessage(h, CB_GETLBTEXT, static_cast<WPARAM>(sel),
                              reinterpret_cast<LPARAM>(s.data()));
                s.resize(static_cast<size_t>(n));
                m_text = s;
            }
        } else {
            m_text = GetWindowTextUtf8(h);
        }
    } else {
        m_text = GetWindowTextUtf8(h);
    }
    m_timer = ::SetTimer(h, m_timerId, m_delay, nullptr);
}

void CDelayCtrl::Cancel() {
    if (!IsBound()) return;
    ::KillTimer(m_pCtrl->m_hWnd, m_timerId);
    m_timer = 0;
}

void CDelayCtrl::OnTimer() {
    if (!IsBound()) return;
    // The parent may call back into this object during the send; the recursive lock lets the same
    // thread enter again.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    HWND h = m_pCtrl->m_hWnd;
    ::KillTimer(h, m_timerId);
    m_timer = 0;
    if (HWND parent = ::GetParent(h))
        ::SendMessage(parent, WM_VRN_DELAYED_CHANGE, m_timerId,
                      static_cast<LPARAM>(::GetDlgCtrlID(h)));
}
