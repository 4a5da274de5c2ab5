/*
 * Runs a frame window around one active view: it creates the window and view, lays out the control
 * bars, keeps caption and message line current and routes commands. Creation goes from LoadFrame
 * through Create to OnCreate, which builds the view and then does the first layout. Commands try
 * the active view, then the frame, then the application, with g_routingFrame naming the frame in
 * charge meanwhile. Title, layout and menu work can wait in m_nIdleFlags until the idle message.
 * Closing asks about unsaved work first; PostNcDestroy then ends the program if this was the main
 * window.
 */
#include "platform/ui/docview/FrameWnd.h"

#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/bars/StatusBar.h"
#include "platform/ui/docview/View.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

namespace {

constexpr UINT kFrameClassStyle = CS_DBLCLKS;
constexpr UINT HID_BASE_RESOURCE = 0x00020000;
constexpr UINT VK_KANA = 0x15;

// The background is a system colour index plus one, the Win32 form that keeps index 0 distinct
// from a null brush.
const char* FrameClassName() {
    return AfxRegisterNamedClass(
        "AfxFrameOrView", kFrameClassStyle,
        reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
}

// A child with that id anywhere below a window, found breadth first.
HWND FindDescendant(HWND parent, int id) {
    if (!IsWindow(parent)) return nullptr;
    // Direct children are all checked before any subtree, so a bar of this window wins over one
    // with the same id deeper down. Below that the search goes child by child: a match anywhere
    // under the first child is found before a nearer one under the second.
    for (HWND c : parent->children) {
        if (c->id == id) return c;
    }
    for (HWND c : parent->children) {
        if (HWND found = FindDescendant(c, id)) return found;
    }
    return nullptr;
}

// Set by OnCmdMsg for the length of one routing pass or by SetRoutingFrame; the destructor clears
// it if it still points to the dying frame.
CFrameWnd* g_routingFrame = nullptr;

} // namespace

CFrameWnd* GetRoutingFrame() {
    return g_routingFrame;
}

CFrameWnd* GetParentFrame(const CWnd* wnd) {
    if (!wnd) return nullptr;
    // The search starts at the parent, so a frame passed in yields the frame around it, not
    // itself.
    for (CWnd* w = wnd->GetParent(); w; w = w->GetParent()) {
        if (auto* f = dynamic_cast<CFrameWnd*>(w)) return f;
    }
    return nullptr;
}

void AfxUpdateFrameIdle(CWnd* mainWnd) {
    if (!mainWnd || !IsWindow(mainWnd->m_hWnd) || !mainWnd->IsWindowVisible()) return;
    // The main window gets the message before its descendants, so a frame has settled its pending
    // title and layout by the time its bars and views are asked to update.
    mainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    mainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

// ---- construction ---------------------------------------------------------------
CFrameWnd::CFrameWnd() {
    MapCommandEx(ID_VIEW_TOOLBAR, [this](UINT id) { return OnBarCheck(id); });
    MapCommandEx(ID_VIEW_STATUS_BAR, [this](UINT id) { return OnBarCheck(id); });
    MapUpdateUI(ID_VIEW_TOOLBAR, [this](CCmdUI* ui) { OnUpdateControlBarMenu(ui); });
    MapUpdateUI(ID_VIEW_STATUS_BAR, [this](CCmdUI* ui) { OnUpdateControlBarMenu(ui); });
    // The lock keys' panes show their text while the lock is on.
    const std::pair<UINT, int> locks[] = {{ID_INDICATOR_CAPS, VK_CAPITAL},
                                          {ID_INDICATOR_NUM, VK_NUMLOCK},
                                          {ID_INDICATOR_SCRL, VK_SCROLL},
                                          {ID_INDICATOR_KANA, VK_KANA}};
    for (const auto& [id, key] : locks) {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        const int vk = key;
        // The low bit of GetKeyState is the toggle state; whether the key is held down is in the
        // high bit.
        MapUpdateUI(id, [vk](CCmdUI* ui) { ui->Enable((::GetKeyState(vk) & 1) != 0); });
    }
    MapCommand(ID_CONTEXT_HELP, [this] {
        SetHelpMode(true);
        SetMessageText(AFX_IDS_HELPMODEMESSAGE);
    });
    MapCommand(ID_HELP, [this] {
        // The focus and its parents may answer for themselves; otherwise the
        // frame's own topic opens.
        for (CWnd* w = CWnd::GetFocus(); w && IsChild(w); w = w->GetParent()) {
            // The first window to return nonzero ends the search. The walk stops at the frame,
            // which is not its own child, so the frame is asked separately afterwards.
            if (w->SendMessage(WM_COMMANDHELP, 0, 0)) return;
        }
        if (SendMessage(WM_COMMANDHELP, 0, 0)) return;
        // The topic number is the base plus the frame's resource id: id 128 gives 0x00020080.
        WinHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT);
    });
}

CFrameWnd::~CFrameWnd() {
    // OnDestroy sets the handle to null because the window takes its menu along, so this destroys
    // a menu only if that step never ran.
    if (m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
    if (g_routingFrame == this) g_routingFrame = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass || std::string(cs.lpszClass) == "AfxWnd") cs.lpszClass = FrameClassName();
    return TRUE;
}

BOOL CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect,
                       CWnd* parent, UINT menuId, DWORD exStyle, CCreateContext* context) {
    HMENU menu = nullptr;
    if (menuId) {
        // Loaded before the window exists, so a missing menu fails the call with nothing to undo.
        menu = ::LoadMenu(AfxGetResourceHandle(), menuId);
        if (!menu) return FALSE;
    }
    // Stored before CreateEx, because OnCreate runs inside that call and may already need the
    // title.
    m_strTitle = title ? title : "";
    // CW_USEDEFAULT in left alone makes position and size all default. Otherwise the edges become
    // a size: {10, 20, 310, 220} gives 300 by 200 at 10, 20.
    const bool useDefault = rect.left == CW_USEDEFAULT;
    const int x = useDefault ? CW_USEDEFAULT : rect.left;
    const int y = useDefault ? CW_USEDEFAULT : rect.top;
    const int cx = useDefault ? CW_USEDEFAULT : rect.right - rect.left;
    const int cy = useDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CWnd::CreateEx(exStyle, className ? className : FrameClassName(), title, style, x, y, cx,
                        cy, parent ? parent->m_hWnd : nullptr, menu, context)) {
        // A window owns the menu given to it; where none exists the menu must be destroyed here or
        // it would leak.
        if (menu && !IsWindow(m_hWnd)) ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

// One resource id serves the title string, the menu, the accelerator table and, through m_nIDHelp,
// the help topic.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    // The title is the string's first piece.
    std::string title = LoadResourceString(resourceId);
    title = title.substr(0, title.find('\n'));
    // Create fails on a menu id it cannot load, so a resource without a menu passes 0 instead.
    const bool hasMenu = FindMenuTemplate(resourceId) != nullptr;
    if (!Create(nullptr, title.c_str(), style, rectDefault, parent, hasMenu ? resourceId : 0, 0,
                context))
        return FALSE;
    m_strTitle = title;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    // A table that is already set is kept, so one chosen before LoadFrame wins over the resource's
    // own.
    if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(AfxGetResourceHandle(), resourceId);
    // Without a context nobody else gives the children their initial update.
    if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Runs before LoadFrame records the menu, and also serves a frame made through Create alone.
    if (!m_hMenuDefault) m_hMenuDefault = ::GetMenu(m_hWnd);
    auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
    // Returning -1 from here makes the window creation fail as a whole.
    if (!OnCreateClient(cs, context)) return -1;
    // Posted rather than sent, so the idle text arrives once messages are pumped, when a status
    // bar made later in a derived OnCreate already exists.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
    if (context && context->m_pNewViewClass) return CreateView(context) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    if (!context || !context->m_pNewViewClass) return nullptr;
    std::unique_ptr<CObject> object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object.get());
    if (!view) return nullptr;
    // An empty rectangle is enough: OnCreate calls RecalcLayout after the client is built, and
    // that sizes the first pane.
    RECT r{0, 0, 0, 0};
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, r, this, id, context))
        return nullptr; // the object goes with the unique_ptr
    // Ownership is given up only after the window exists. Were auto-delete set before Create, a
    // failed creation could have the view delete itself while the unique_ptr still held it.
    object.release();
    // From here the view deletes itself with its window.
    if (auto* v = dynamic_cast<CView*>(view)) v->m_bAutoDelete = TRUE;
    return view;
}

// ---- views and documents ----------------------------------------------------------
void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* old = m_pViewActive;
    if (view == old) return;
    m_pViewActive = nullptr; // no routing to a view in between
    // The old view hears of the change while no view is active, the new one only after it has
    // become active. With notify FALSE the pointer changes silently.
    if (notify && old) old->OnActivateView(FALSE, view, old);
    m_pViewActive = view;
    if (notify && view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
    CView* view = nullptr;
    if (!GetActiveView()) {
        // The first pane becomes the active view.
        if (HWND pane = FindDescendant(m_hWnd, AFX_IDW_PANE_FIRST))
            view = dynamic_cast<CView*>(FromHandlePermanent(pane));
        // Not notified yet: the view gets its OnActivateView below, after its initial update and
        // once the frame is shown.
        if (view) SetActiveView(view, FALSE);
    }
    if (makeVisible) {
        // Sent before ShowWindow, so the views have their initial contents when they first appear.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        ShowWindow(SW_SHOW);
        if (view) view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    // -1 leaves the choice to the frame: a minimized one is restored, any other is simply shown.
    if (cmdShow == -1) cmdShow = ::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW;
    ShowWindow(cmdShow);
    ::SetForegroundWindow(m_hWnd);
}

// ---- layout and bars -------------------------------------------------------------
void CFrameWnd::GetLayoutRect(RECT* rect) const {
    if (!rect) return;
    ::GetClientRect(m_hWnd, rect);
    // The client rectangle includes the menu bar here, so the top moves below it. The limit keeps
    // the height from going negative: a client height of 15 with a 20 high menu bar gives top 15,
    // an empty area.
    rect->top = std::min<LONG>(rect->bottom, rect->top + winlayer::MenuBarHeight(m_hWnd));
}

void CFrameWnd::RecalcLayout(BOOL) {
    // Moving the bars can send size messages that lead back here; the flag ends such nested calls
    // at once.
    if (m_bInRecalcLayout || !IsWindow(m_hWnd)) return;
    m_bInRecalcLayout = TRUE;
    RECT area;
    GetLayoutRect(&area);
    RECT border = m_rectBorder;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &border, &area);
    m_bInRecalcLayout = FALSE;
    // This pass has done any layout that was waiting, so only those bits go; a pending title or
    // menu update stays.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
}

void CFrameWnd::EnableDocking(DWORD dockStyle) {
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT*) {
    if (!bar) return;
    DWORD align = 0;
    // The id of a dock bar decides the side outright, without a look at the dock styles; any other
    // id leads to the search in the default case.
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
        align = CBRS_ALIGN_TOP;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        align = CBRS_ALIGN_BOTTOM;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        align = CBRS_ALIGN_LEFT;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        align = CBRS_ALIGN_RIGHT;
        break;
    default: {
        // The first side both the bar and the frame allow, top first.
        const DWORD allowed = bar->m_dwDockStyle & (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY);
        // A frame that never enabled docking has style 0 and counts as allowing every side. A bar
        // allowing left and bottom then lands at the bottom, which is tried before left.
        for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
            if (allowed & side) {
                align = side;
                break;
            }
        }
        break;
    }
    }
    // With no side in common, the bar keeps the alignment it already has.
    if (!align) align = bar->m_dwStyle & CBRS_ALIGN_ANY;
    // Only the alignment bits are replaced; the bar's other style bits survive.
    bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | align;
    bar->m_pDockSite = this;
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT id) {
    HWND h = FindDescendant(m_hWnd, static_cast<int>(id));
    return h ? dynamic_cast<CControlBar*>(FromHandlePermanent(h)) : nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
    if (!bar || !bar->m_hWnd) return;
    // SW_SHOWNA shows the bar without activating it, so the user's focus stays where it was.
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    if (delay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
    CControlBar* bar = GetControlBar(id);
    if (!bar) return FALSE;
    // Shows a hidden bar and hides a visible one, with the layout redone at once.
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
    if (CControlBar* bar = GetControlBar(ui->m_nID)) {
        ui->SetCheck(bar->IsVisible() ? 1 : 0);
        return;
    }
    // Without such a bar in this frame, another command target may still set the item's state.
    ui->ContinueRouting();
}

// ---- the message line ---------------------------------------------------------------
CWnd* CFrameWnd::GetMessageBar() {
    HWND h = FindDescendant(m_hWnd, AFX_IDW_STATUS_BAR);
    return h ? FromHandle(h) : nullptr;
}

void CFrameWnd::GetMessageString(UINT id, std::string& message) const {
    message = LoadResourceString(id);
    // Only the part before the first newline is shown: "Open a file\nOpen" gives "Open a file".
    // With no newline, npos keeps the whole string.
    message = message.substr(0, message.find('\n'));
}

void CFrameWnd::SetMessageText(const char* text) {
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

void CFrameWnd::SetMessageText(UINT id) {
    SendMessage(WM_SETMESSAGESTRING, id, 0);
}

// A text pointer in lParam wins over a string id in wParam, and with neither the line is emptied.
// The id is recorded even when there is no bar, and OnMenuSelect compares against it to skip a
// prompt already showing. The previous id is returned, so a caller can put it back.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    const UINT last = m_nIDLastMessage;
    if (CWnd* bar = GetMessageBar()) {
        std::string text;
        if (lParam)
            text = reinterpret_cast<const char*>(lParam);
        else if (wParam)
            GetMessageString(static_cast<UINT>(wParam), text);
        bar->SetWindowText(text.c_str());
    }
    m_nIDLastMessage = static_cast<UINT>(wParam);
    m_nIDTracking = static_cast<UINT>(wParam);
    return last;
}

void CFrameWnd::OnMenuSelect(UINT itemId, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && !menu) {
        // The menu closed: the idle text (or the help-mode text) comes back.
        m_nIDTracking = IsInHelpMode() ? AFX_IDS_HELPMODEMESSAGE : AFX_IDS_IDLEMESSAGE;
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
        return;
    }
    // System command ids are folded into a compact prompt range, dropping their low four bits:
    // 0xF060 becomes (0x60 >> 4) + 0xEF00 = 0xEF06. The accepted ids 0xF000 to 0xF1EF thus map to
    // 0xEF00 to 0xEF1E.
    if (itemId == 0 || (flags & (MF_SEPARATOR | MF_POPUP)))
        m_nIDTracking = 0; // nothing to say about separators and popups
    else if (itemId >= 0xF000 && itemId < 0xF1F0)
        m_nIDTracking = ((itemId - 0xF000) >> 4) + 0xEF00; // system commands' prompts
    else
        m_nIDTracking = itemId;
    // The platform shows the prompt when the menu loop goes idle; ours has no
    // idle inside the menu, so the prompt goes up at once.
    if (m_nIDTracking != m_nIDLastMessage) SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

// ---- title, menus, idle ---------------------------------------------------------------
void CFrameWnd::UpdateFrameTitleForDocument(const char* docName) {
    std::string text;
    if (docName && *docName) {
        // For frame title "Editor" and document "plan.txt", FWS_PREFIXTITLE gives "plan.txt -
        // Editor"; without it the caption is "Editor - plan.txt".
        text = (GetStyle() & FWS_PREFIXTITLE) ? std::string(docName) + " - " + m_strTitle
                                              : m_strTitle + " - " + docName;
    } else {
        text = m_strTitle;
    }
    // An unchanged caption is not set again, which spares a needless redraw.
    if (GetWindowText() != text) SetWindowText(text.c_str());
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    // Without FWS_ADDTOTITLE the caption is left entirely alone. With it, a null name falls back
    // to the bare frame title.
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    UpdateFrameTitleForDocument(addToTitle && doc ? doc->GetTitle().c_str() : nullptr);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout) RecalcLayout((m_nIdleFlags & idleNotify) != 0);
    if (m_nIdleFlags & idleMenu) ::DrawMenuBar(m_hWnd);
    m_nIdleFlags = 0;
}

HMENU CFrameWnd::GetMenuBar() const {
    return ::GetMenu(m_hWnd);
}

HACCEL CFrameWnd::GetDefaultAccelerator() {
    return m_hAccelTable;
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
    if (sysMenu || !popup) return;
    UpdateMenuItems(popup, this, m_bAutoMenuEnable);
    // A popup item takes the state of the first command inside it.
    HMENU m = popup->m_hMenu;
    const int count = ::GetMenuItemCount(m);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(m, i);
        if (!sub) continue;
        const UINT first = ::GetMenuItemID(sub, 0);
        // Id 0 is a separator; 0xFFFFFFFF means the first entry is itself a popup or the submenu
        // is empty. Neither has a command whose state could be taken.
        if (first == 0 || first == 0xFFFFFFFF) continue;
        // A popup item has no command id of its own, so the update is asked with the inner
        // command's id but the popup's position. The answer is read back from state and applied by
        // position, and only if a handler set it.
        CCmdUI state;
        state.m_nID = first;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_pMenu = popup;
        state.m_pSubMenu = CMenu::FromHandle(sub);
        state.DoUpdate(this, FALSE);
        if (state.m_bEnableChanged)
            ::EnableMenuItem(m, static_cast<UINT>(i),
                             MF_BYPOSITION | (state.m_enabled ? MF_ENABLED : MF_GRAYED));
    }
}

// ---- messages ----------------------------------------------------------------------
CFrameWnd* SetRoutingFrame(CFrameWnd* frame) {
    // The previous frame is returned so that the caller can restore it afterwards.
    CFrameWnd* before = g_routingFrame;
    g_routingFrame = frame;
    return before;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    // The frame is the routing frame while a command passes through it.
    struct Scope {
        // This initializer reads the old value before the constructor body overwrites it. The
        // destructor puts it back on every return path, so a command routed through another frame
        // in between gives the outer frame its place again.
        CFrameWnd* saved = g_routingFrame;
        explicit Scope(CFrameWnd* f) { g_routingFrame = f; }
        ~Scope() { g_routingFrame = saved; }
    } scope(this);
    // The first target to return TRUE ends the routing, so a view can override a frame command and
    // the frame one of the application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, info))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    // Only keyboard messages can be accelerators; for the rest FALSE lets normal dispatch go on.
    if (!msg || msg->message < WM_KEYDOWN || msg->message > WM_SYSCHAR) return FALSE;
    HACCEL table = GetDefaultAccelerator();
    return table && ::TranslateAccelerator(m_hWnd, table, msg);
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // An entry in the message map takes precedence: the built-in handling below is skipped and
    // CWnd::OnWndMsg deals with the message.
    const bool mapped = std::any_of(m_msgMap.begin(), m_msgMap.end(),
                                    [message](const MsgEntry& e) { return e.message == message; });
    if (!mapped) {
        switch (message) {
        case WM_SETMESSAGESTRING:
            *result = OnSetMessageString(wParam, lParam);
            return TRUE;
        case WM_MENUSELECT:
            OnMenuSelect(LOWORD_W(wParam), HIWORD_W(wParam), reinterpret_cast<HMENU>(lParam));
            *result = 0;
            return TRUE;
        case WM_IDLEUPDATECMDUI:
            OnIdleUpdateCmdUI();
            *result = 0;
            return TRUE;
        default:
            break;
        }
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no useful client area, so the bars keep their places until it is
    // restored.
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* old) {
    // The frame hands the focus on, so that typing reaches the active view.
    if (m_pViewActive && IsWindow(m_pViewActive->m_hWnd))
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(old);
}

void CFrameWnd::OnClose() {
    // No way out loses the user's work without asking: the document the
    // frame shows may refuse (the user cancelled, or a save failed), and the
    // main window showing none asks every document before the program ends.
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (!doc && app && app->m_pMainWnd == this && !app->SaveAllModified()) return;
    // Both questions must come before this call, since the destruction cannot be refused once it
    // has begun.
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    // The frame's own menu goes with the window, whichever menu shows now.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
    // Forgotten here because the window destroys its attached menu; otherwise the destructor would
    // destroy it a second time.
    m_hMenuDefault = nullptr;
    // The view's window goes down with the frame, so no later command or focus change may reach it
    // through this pointer.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() {
    CWinApp* app = AfxGetApp();
    if ((app && app->m_pMainWnd == this) || AfxGetMainWnd() == this) {
        // Cleared before the delete below, so the application is not left pointing to a dead
        // frame.
        if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Must stay the last statement, as no member may be touched afterwards. A frame not allocated
    // with new needs m_bAutoDelete off.
    if (m_bAutoDelete) delete this;
}
