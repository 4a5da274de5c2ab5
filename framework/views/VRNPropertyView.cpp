#include "framework/views/VRNPropertyView.h"

#include "framework/AppHelp.h"
#include "platform/gdi/DC.h"

IMPLEMENT_DYNCREATE(CVRNPropertyView, CScrollView)
IMPLEMENT_DYNCREATE(CEmptyView, CVRNPropertyView)

CVRNPropertyView::CVRNPropertyView() = default;

CVRNPropertyView::CVRNPropertyView(std::unique_ptr<CDialog> dialog) : m_dialog(std::move(dialog)) {}

CVRNPropertyView::~CVRNPropertyView() {
    // The dialog's window is a child of ours: it goes first.
    if (m_dialog && m_dialog->m_hWnd) m_dialog->DestroyWindow();
}

CDialog* CVRNPropertyView::GetDialog() {
    if (!m_dialog) m_dialog = CreateDialogObject();
    return m_dialog.get();
}

void CVRNPropertyView::SetObject(CView*, CObjBase* obj) {
    // The frame hands objects over without naming a source view.
    if (!m_dialog || !m_dialog->m_hWnd) return;
    if (auto* objDialog = dynamic_cast<CVRNObjDialog*>(m_dialog.get())) objDialog->SetObject(obj);
}

void CVRNPropertyView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    CDialog* dlg = GetDialog();
    if (!dlg) return;
    if (dlg->m_hWnd) dlg->DestroyWindow();
    if (dlg->Create(dlg->m_lpszTemplateName, this)) dlg->ShowWindow(SW_SHOW);
    LayoutDialog();
}

void CVRNPropertyView::LayoutDialog() {
    // A bar that comes or goes narrows or widens the client: once more with
    // what is left, so that the dialog is not laid wider than it.
    RECT before;
    GetClientRect(&before);
    LayoutDialogIn(before);
    RECT after;
    GetClientRect(&after);
    if (!EqualRect(&before, &after)) LayoutDialogIn(after);
}

void CVRNPropertyView::LayoutDialogIn(const RECT& client) {
    RECT area = client;
    CDialog* dlg = m_dialog.get();
    if (dlg && dlg->m_hWnd) {
        RECT wanted{0, 0, 0, 0};
        if (auto* vrn = dynamic_cast<CVRNDialog*>(dlg)) vrn->GetLayoutRect(&wanted);
        UnionRect(&area, &wanted, &client);
        const CPoint pos = GetDeviceScrollPosition();
        RECT placed = area;
        OffsetRect(&placed, -pos.x, -pos.y);
        dlg->MoveWindow(&placed, TRUE);
    }
    SetScrollSizes(MM_TEXT, SIZE{area.right - area.left, area.bottom - area.top},
                   SIZE{client.right - client.left, client.bottom - client.top});
}

BOOL CVRNPropertyView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // After a page turn the idle pass finds the page's room before the user
    // scrolls for a control below the old end.
    if (message == WM_IDLEUPDATECMDUI)
        if (auto* dialog = dynamic_cast<CVRNObjDialog*>(m_dialog.get());
            dialog && dialog->GrowLayoutRect())
            LayoutDialog();
    return CScrollView::OnWndMsg(message, wParam, lParam, result);
}

void CVRNPropertyView::OnSize(UINT type, int cx, int cy) {
    CScrollView::OnSize(type, cx, cy);
    LayoutDialog();
}

BOOL CVRNPropertyView::OnEraseBkgnd(CDC* dc) {
    if (dc && m_dialog && m_dialog->m_hWnd) {
        RECT r;
        m_dialog->GetWindowRect(&r);
        ScreenToClient(&r);
        dc->ExcludeClipRect(r.left, r.top, r.right, r.bottom);
    }
    return CScrollView::OnEraseBkgnd(dc);
}

BOOL CVRNPropertyView::OnHelpInfo(HELPINFO* info) {
    if (!m_dialog || !m_dialog->m_hWnd) return CScrollView::OnHelpInfo(info);
    return RunContextHelp(m_dialog->m_hWnd, info,
                          [this] { m_dialog->SendMessage(WM_COMMANDHELP, 0, 0); });
}

void CVRNPropertyView::OnSetFocus(CWnd* old) {
    CScrollView::OnSetFocus(old);
    if (m_dialog && m_dialog->m_hWnd) m_dialog->SetFocus();
}

void CEmptyView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, SIZE{0, 0});
}

BOOL CEmptyView::OnEraseBkgnd(CDC* dc) {
    if (!dc) return TRUE;
    RECT r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}
