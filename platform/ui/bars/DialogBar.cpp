#include "platform/ui/bars/DialogBar.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/docview/FrameWnd.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() {
    SetBorders(0, 0, 0, 0);
}

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (!parent || !t) return FALSE;
    m_lpszTemplateName = templateId;
    m_dwStyle = style & CBRS_ALL;
    SetOwner(parent);
    // The template's style as a child; the window is shown once it is made.
    DialogTemplate child = *t;
    child.style = (child.style & ~WS_VISIBLE) | WS_CHILD;
    winlayer::SetCreateHook([this](HWND h) {
        Attach(h);
        m_pfnSuper = h->proc;
        h->proc = &CWnd::AfxWndProc;
    });
    HWND h = CreateDialogIndirectParam(AfxGetInstanceHandle(), &child, parent->m_hWnd, nullptr, 0);
    winlayer::SetCreateHook(nullptr);
    if (!h) return FALSE;
    RECT r;
    ::GetWindowRect(h, &r);
    m_sizeDefault = CSize(r.right - r.left, r.bottom - r.top);
    ::SetWindowLongPtr(h, GWLP_ID, static_cast<LONG_PTR>(id));
    ModifyStyle(0, WS_CLIPSIBLINGS);
    SetOwner(parent);
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    // Shown at size 0: the layout of its frame or band gives it its place.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    if (stretch) return horz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    UpdateDialogControls(target, disableIfNoHandler);
}

LRESULT CDialogBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefDlgProc(m_hWnd, message, wParam, lParam);
}

BOOL CDialogBar::PreTranslateMessage(MSG* msg) {
    // Tab and the arrows move between the bar's controls; other keys go on
    // to the frame (accelerators).
    if (msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_TAB || msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT ||
         msg->wParam == VK_UP || msg->wParam == VK_DOWN))
        return ::IsDialogMessage(m_hWnd, msg);
    return FALSE;
}
