/*
 * Ties a CDialog object to a window built from a dialog template. Both creation paths install a
 * hook that attaches the object while the window is being made, so that WM_INITDIALOG already
 * reaches OnInitDialog, which loads the controls through UpdateData. Messages without a handler go
 * on to the saved window procedure. OK stores the controls back and ends the dialog, Cancel ends
 * it without storing, and DoModal returns the end code.
 */
#include "platform/ui/dialogs/Dialog.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_lpszTemplateName(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

// A template set through m_lpDialogTemplate takes precedence over the id.
const DialogTemplate* CDialog::ResolveTemplate() const {
    return m_lpDialogTemplate ? m_lpDialogTemplate : FindDialogTemplate(m_lpszTemplateName);
}

// Without an explicit parent the main window is used, raised to its top-level window because that
// is the one to be disabled during the modal run.
HWND CDialog::PreModal() {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND h = SafeHwnd(parent);
    return h ? GetAncestorTopLevel(h) : nullptr;
}

namespace {
void AttachHook(CWnd* wnd) {
    // The window's own procedure is saved before being replaced; DefWindowProc needs it to pass
    // messages on.
    winlayer::SetCreateHook([wnd](HWND h) {
        wnd->Attach(h);
        wnd->m_pfnSuper = h->proc;
        h->proc = &CWnd::AfxWndProc;
    });
}
} // namespace

INT_PTR CDialog::DoModal() {
    const DialogTemplate* t = ResolveTemplate();
    if (!t) return -1;
    // The template is copied so the shared one stays unchanged. Without WS_VISIBLE, creation does
    // not show the dialog before the modal run begins.
    DialogTemplate hidden = *t;
    hidden.style &= ~WS_VISIBLE;
    AttachHook(this);
    HWND h = CreateDialogIndirectParam(AfxGetInstanceHandle(), &hidden, PreModal(), nullptr, 0);
    // Cleared at once, failure included, so that a window made later is not attached to this
    // object.
    winlayer::SetCreateHook(nullptr);
    if (!h) return -1;
    return winlayer::RunDialogModally(h, t->id);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_lpszTemplateName = templateId;
    if (!m_nIDHelp) m_nIDHelp = templateId;
    return CreateIndirect(FindDialogTemplate(templateId), parent);
}

BOOL CDialog::CreateIndirect(const DialogTemplate* t, CWnd* parent) {
    if (!t) return FALSE;
    // A null parent leaves one given to the constructor in force.
    if (parent) m_pParentWnd = parent;
    AttachHook(this);
    HWND h =
        CreateDialogIndirectParam(AfxGetInstanceHandle(), t, SafeHwnd(m_pParentWnd), nullptr, 0);
    winlayer::SetCreateHook(nullptr);
    return h != nullptr;
}

void CDialog::EndDialog(int result) {
    ::EndDialog(m_hWnd, result);
}

// An override that skips this base call leaves the controls without the members' values.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed exchange keeps the dialog open so the user can correct the input.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnSetFont(HFONT) {}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR)
        return ::IsDialogMessage(m_hWnd, msg);
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    // The message map has the first say, so a handler for IDOK or IDCANCEL there replaces OnOK or
    // OnCancel.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    if (nCode != CN_COMMAND && nCode != static_cast<int>(BN_CLICKED)) return FALSE;
    if (nID == IDOK || nID == IDCANCEL) {
        // With info given the caller only asks who would handle the command, so nothing is run.
        if (info) {
            info->target = this;
            return TRUE;
        }
        if (nID == IDOK)
            OnOK();
        else
            OnCancel();
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefDlgProc(m_hWnd, message, wParam, lParam);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_INITDIALOG) {
        // Handlers of the message map come first, as for any message.
        for (auto it = m_msgMap.rbegin(); it != m_msgMap.rend(); ++it) {
            if (it->message == message) {
                *result = it->fn(wParam, lParam);
                return TRUE;
            }
        }
        *result = OnInitDialog();
        return TRUE;
    }
    if (message == WM_SETFONT) {
        OnSetFont(reinterpret_cast<HFONT>(wParam));
        // FALSE lets the default handling of the font message go on after the notification.
        return FALSE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CDialog::NextDlgCtrl() const {
    HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE);
    if (next) ::SetFocus(next);
}

void CDialog::PrevDlgCtrl() const {
    HWND prev = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE);
    if (prev) ::SetFocus(prev);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (!control) return;
    ::SetFocus(control->m_hWnd);
    // Only controls that report DLGC_HASSETSEL get their text selected.
    if (::SendMessage(control->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessage(control->m_hWnd, EM_SETSEL, 0, -1);
}

void CDialog::SetDefID(UINT id) {
    SendMessage(DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(RECT* rect) const {
    ::MapDialogRect(m_hWnd, rect);
}
