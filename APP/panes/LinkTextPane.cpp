/*
 * Shows one of two pages in the pane: a merge grid stretched over it when the active document is
 * in link mode, otherwise a page with a button that turns link mode on. The view reads the mode
 * before its base class initialises, because the choice of page depends on that flag. A click on
 * the button travels by posted messages from page to parent and from the view to the main window.
 * Commands reaching the view are offered to the grid first.
 */
#include "APP/panes/LinkTextPane.h"

#include "APP/app/AppFrame.h"
#include "APP/app/VRNApp.h"
#include "document/VRNDoc.h"
#include "platform/ui/WinApi.h"

IMPLEMENT_DYNCREATE(CLinkTextPropView, CVRNPropertyView)

namespace {

constexpr UINT WM_VRN_HELP_QUERY = 0x806E;
constexpr UINT WM_VRN_HELP_TOPIC = 0x806F;

CVRNDoc* ActiveDoc() {
    CVRNApp* app = GetVRNApp();
    IAppFrame* frame = app ? app->GetAppFrame() : nullptr;
    return frame ? frame->GetLabelDocument() : nullptr;
}

// The handler keeps a reference to the page, so it must not outlive it. It returns 1 even when
// there is no main window to pass the topic to.
void MapHelpTopic(CWnd& page, WPARAM topic) {
    page.MapMessage(WM_VRN_HELP_QUERY, [&page, topic](WPARAM, LPARAM) -> LRESULT {
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_VRN_HELP_TOPIC, topic,
                              static_cast<LPARAM>(::GetDlgCtrlID(page.m_hWnd)));
        return 1;
    });
}

} // namespace

BOOL CLinkTextBasePropDialog::OnEraseBkgnd(CDC* dc) {
    return CVRNObjDialog::OnEraseBkgnd(dc);
}

// ---- the grid page ----------------------------------------------------------------------

CLinkTextPropDialog::CLinkTextPropDialog() : CLinkTextBasePropDialog(IDD, nullptr) {
    MapHelpTopic(*this, 2304);
}

CLinkTextPropDialog::~CLinkTextPropDialog() = default;

BOOL CLinkTextPropDialog::OnInitDialog() {
    CLinkTextBasePropDialog::OnInitDialog();
    CRect place;
    if (CWnd* holder = GetDlgItem(IDC_PLACEHOLDER)) {
        holder->GetWindowRect(&place);
        ScreenToClient(&place);
    } else {
        GetClientRect(&place);
    }
    m_grid = std::make_unique<TextLinkTableWnd>();
    // A failed creation drops the object, so HasGridWindow() turns false and later sizing and
    // command calls skip the grid.
    if (!m_grid->CreateGrid(this, place)) m_grid.reset();
    ShowScrollBar(SB_BOTH, FALSE);
    CRect client;
    GetClientRect(&client);
    // Called by hand because size messages that came before the grid existed could not move it;
    // this replaces the placeholder's rectangle with the full client area.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    return TRUE;
}

void CLinkTextPropDialog::OnSize(UINT type, int cx, int cy) {
    CLinkTextBasePropDialog::OnSize(type, cx, cy);
    // The grid stretches with the page.
    if (HasGridWindow()) m_grid->MoveWindow(0, 0, cx, cy);
}

BOOL CLinkTextPropDialog::OnEraseBkgnd(CDC*) {
    // The grid covers the page; erasing under it would only flicker.
    return TRUE;
}

void CLinkTextPropDialog::GetLayoutRect(RECT* out) {
    if (out) *out = RECT{0, 0, 0, 0};
}

void CLinkTextPropDialog::OnDestroy() {
    CLinkTextBasePropDialog::OnDestroy();
    // The grid's window must go before its C++ object is released, while the handle is still
    // valid.
    if (m_grid && m_grid->m_hWnd) m_grid->DestroyWindow();
    m_grid.reset();
}

// ---- the switch-on page -------------------------------------------------------------------

CLinkTextExPropDialog::CLinkTextExPropDialog() : CLinkTextBasePropDialog(IDD, nullptr) {
    MapHelpTopic(*this, 2048);
    // IDC_ENABLE is 2204, the same number as the view's ID_ENABLE_LINK, which is how the posted
    // click matches that command.
    MapControl(BN_CLICKED, IDC_ENABLE, [this] {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_COMMAND, IDC_ENABLE,
                                reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDC_ENABLE)));
    });
}

BOOL CLinkTextExPropDialog::OnInitDialog() {
    CLinkTextBasePropDialog::OnInitDialog();
    CVRNDoc* doc = ActiveDoc();
    if (CWnd* button = GetDlgItem(IDC_ENABLE)) button->EnableWindow(doc && doc->IsGridLayout());
    return TRUE;
}

// ---- the view -----------------------------------------------------------------------------

CLinkTextPropView::CLinkTextPropView() {
    MapCommand(ID_ENABLE_LINK, [] {
        // The frame runs the document's link-mode command; it makes this pane
        // anew, so the command must not run inside this view's own handler.
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_LINK_MODE, 0);
    });
    MapMessage(TextLinkTableWnd::WM_VRN_RELOAD, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

std::unique_ptr<CDialog> CLinkTextPropView::CreateDialogObject() {
    if (m_linkMode) return std::make_unique<CLinkTextPropDialog>();
    return std::make_unique<CLinkTextExPropDialog>();
}

void CLinkTextPropView::OnInitialUpdate() {
    CVRNDoc* doc = ActiveDoc();
    // Must be set before the base call below, since CreateDialogObject() picks the page from it.
    m_linkMode = doc && doc->IsLinkMode();
    CVRNPropertyView::OnInitialUpdate();
    // A scroll extent of one pixel leaves nothing to scroll, so the pane needs no scroll bars.
    SetScrollSizes(MM_TEXT, CSize(1, 1));
}

void CLinkTextPropView::OnSize(UINT type, int cx, int cy) {
    CVRNPropertyView::OnSize(type, cx, cy);
    // The grid page fills the pane whatever its template's size.
    if (CLinkTextBasePropDialog* page = GetPage(); page && page->HasGridWindow() && page->m_hWnd)
        page->MoveWindow(0, 0, cx, cy);
}

CLinkTextBasePropDialog* CLinkTextPropView::GetPage() {
    return dynamic_cast<CLinkTextBasePropDialog*>(m_dialog.get());
}

TextLinkTableWnd* CLinkTextPropView::GetActivePage() {
    CLinkTextBasePropDialog* page = GetPage();
    return page && page->HasGridWindow() ? page->GetGridWindow() : nullptr;
}

// The 1 in the high word marks the command as coming from an accelerator. Without a grid the
// command is dropped.
void CLinkTextPropView::ForwardCommand(UINT id) {
    if (TextLinkTableWnd* grid = GetActivePage())
        grid->SendMessage(WM_COMMAND, MAKEWPARAM(id, 1), 0);
}

BOOL CLinkTextPropView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    if (TextLinkTableWnd* grid = GetActivePage())
        if (grid->OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    return CVRNPropertyView::OnCmdMsg(nID, nCode, pExtra, info);
}
