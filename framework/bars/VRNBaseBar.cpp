#include "framework/bars/VRNBaseBar.h"

IMPLEMENT_DYNCREATE(CVRNBaseBar, CWnd)

CVRNBaseBar::CVRNBaseBar() = default;

int CVRNBaseBar::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Without its container the bar still works as a plain window.
    m_wndReBar.Create(this, kReBarCtrlStyle, kReBarStyle, AFX_IDW_REBAR);
    return 0;
}

void CVRNBaseBar::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (!m_wndReBar.m_hWnd) return;
    m_wndReBar.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    RepositionBars(1, 1, kLeftOverId);
}

void CVRNBaseBar::OnDestroy() {
    CWnd::OnDestroy();
    if (m_wndReBar.m_hWnd) m_wndReBar.DestroyWindow();
}

void CVRNBaseBar::PostNcDestroy() {
    // The object goes only after the window's last message.
    delete this;
}
