/*
 * Calls the initialisation hook when WM_INITDIALOG arrives and stretches the hosted view to the
 * bar's new client size.
 */
#include "framework/bars/DlgBarView.h"

IMPLEMENT_DYNAMIC(CDlgBarView, CDialogBar)

CDlgBarView::CDlgBarView(CFrameWnd* owner) : m_pOwnerFrame(owner) {
    MapMessage(WM_INITDIALOG, [this](WPARAM, LPARAM) -> LRESULT {
        OnInitDialogBar();
        return 0;
    });
}

BOOL CDlgBarView::OnInitDialogBar() {
    return TRUE;
}

void CDlgBarView::OnSize(UINT type, int cx, int cy) {
    CDialogBar::OnSize(type, cx, cy);
    // The view may be unset or still without a window when sizes arrive.
    if (m_pView && m_pView->m_hWnd)
        m_pView->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}
