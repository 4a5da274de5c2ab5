/*
 * Hosts property pages in a tabbed sheet, modal or modeless. Create builds a dialog template
 * around the largest page, and WM_INITDIALOG then fills the tabs and shows the start page. A
 * page's window is made the first time the page is shown, and the sheet talks to it through
 * WM_NOTIFY codes whose results decide whether a page change, OK, Apply or Cancel goes ahead. Tab
 * clicks, Ctrl+Tab, buttons and PSM_ messages all end in ShowPage or PressButton. The active index
 * is the shared state, and it moves only after the new page has accepted activation.
 */
#include "platform/ui/dialogs/PropertySheet.h"

#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowInternal.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// Binds the object to the window from inside the creation call, so messages sent during creation,
// WM_INITDIALOG among them, can reach the C++ object. The window's previous procedure is kept in
// m_pfnSuper for default handling. Callers must clear the hook once creation returns.
void AttachOnCreate(CWnd* wnd) {
    winlayer::SetCreateHook([wnd](HWND h) {
        wnd->Attach(h);
        wnd->m_pfnSuper = h->proc;
        h->proc = &CWnd::AfxWndProc;
    });
}

// Limits a caption to 63 steps of Utf8Next, not 63 bytes, so a multibyte character is never cut in
// half: seventy three-byte characters come out as 63 characters, or 189 bytes. Null gives an empty
// string.
std::string CutCaption(const char* caption) {
    const std::string_view c = caption ? caption : "";
    size_t pos = 0;
    for (int n = 0; n < 63 && pos < c.size(); ++n)
        pos = Utf8Next(c, pos);
    return std::string(c.substr(0, pos));
}

} // namespace

// Makes a page template that owns its caption and item list, leaving the source untouched.
std::unique_ptr<PageTemplateCopy> MakeChildPageTemplate(const DialogTemplate& source) {
    auto copy = std::make_unique<PageTemplateCopy>();
    copy->tmpl = source;
    copy->caption = source.caption ? source.caption : "";
    copy->items.assign(source.items.begin(), source.items.end());
    // The caption pointer must refer to the copy's own string, so the PageTemplateCopy has to
    // outlive every use of tmpl.
    copy->tmpl.caption = copy->caption.c_str();
    copy->tmpl.items = copy->items;
    // Drops the frame and visibility bits from the upper half of the style. A popup with caption,
    // system menu and WS_VISIBLE has 0x90C8 there, and 0x90C8 & 0xE734 leaves 0x8000, which is
    // WS_POPUP; CreatePage removes that one later. The lower half, with the DS_ bits, is kept
    // whole.
    const DWORD high = (copy->tmpl.style >> 16) & 0xE734;
    copy->tmpl.style = (high << 16) | (copy->tmpl.style & 0xFFFF);
    copy->tmpl.exStyle |= WS_EX_CONTROLPARENT;
    return copy;
}

// ---- CPropertyPage --------------------------------------------------------------
CPropertyPage::CPropertyPage() = default;

// The dialog gets no parent here; CreatePage sets it once the sheet's window is known.
CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : CDialog(templateId, nullptr), m_nIDCaption(captionId) {}

// Each activation after the first reloads the controls from the members, so changes made by other
// pages show up. Returning FALSE refuses activation and keeps the previous page.
BOOL CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// Moves the control values into the members. FALSE, as when validation fails, keeps the user on
// this page and also stops OK and Apply.
BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() {
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}

// Turns the sheet's notifications into virtual calls. The results are inverted on the way: zero
// means the page agrees, and a nonzero value refuses. PSN_HELP has no case here and goes on to
// CDialog.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm) {
        switch (nm->code) {
        case PSN_SETACTIVE:
            *result = OnSetActive() ? 0 : -1;
            return TRUE;
        case PSN_KILLACTIVE:
            *result = OnKillActive() ? FALSE : TRUE;
            return TRUE;
        case PSN_APPLY:
            *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
            return TRUE;
        case PSN_RESET:
            OnReset();
            *result = 0;
            return TRUE;
        case PSN_QUERYCANCEL:
            *result = OnQueryCancel() ? FALSE : TRUE;
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Reports to the parent window, which answers by enabling or disabling its Apply button. Without a
// parent nothing is sent.
void CPropertyPage::SetModified(BOOL changed) {
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, changed ? PSM_CHANGED : PSM_UNCHANGED,
                      reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// A private copy takes precedence over the template found by ResolveTemplate. The result can be
// null, so callers check it.
const DialogTemplate* CPropertyPage::GetPageTemplate() const {
    if (m_private) return &m_private->tmpl;
    return ResolveTemplate();
}

// Takes ownership and frees any earlier copy, so pointers got from GetPageTemplate before this
// call become stale. A window that already exists is not rebuilt.
void CPropertyPage::UsePrivateTemplate(std::unique_ptr<PageTemplateCopy> copy) {
    m_private = std::move(copy);
}

// A caption string id given to the constructor wins over the template's own caption.
std::string CPropertyPage::GetCaption() const {
    if (m_nIDCaption) return CutCaption(LoadResourceString(m_nIDCaption).c_str());
    const DialogTemplate* t = GetPageTemplate();
    return CutCaption(t ? t->caption : "");
}

// Safe to repeat: an existing window gives TRUE without further work, and a page with neither
// window nor template gives FALSE.
BOOL CPropertyPage::CreatePage(HWND sheet) {
    const DialogTemplate* t = GetPageTemplate();
    if (!t || m_hWnd) return m_hWnd != nullptr;
    DialogTemplate child = *t;
    // The page must be a child of the sheet and start hidden, because ShowPage asks it for consent
    // and positions it before showing it.
    child.style = (child.style | WS_CHILD) & ~(WS_VISIBLE | WS_POPUP | WS_CAPTION);
    m_pParentWnd = CWnd::FromHandle(sheet);
    AttachOnCreate(this);
    HWND h = CreateDialogIndirectParam(AfxGetInstanceHandle(), &child, sheet, nullptr, 0);
    // Cleared on failure too; otherwise the next window created could be attached to this page.
    winlayer::SetCreateHook(nullptr);
    return h != nullptr;
}

// ---- CPropertySheet --------------------------------------------------------------
CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption ? caption : ""), m_pParentWnd(parent), m_nStartPage(selectPage) {}

CPropertySheet::~CPropertySheet() = default;

// Stores the pointer without taking ownership, so the page must outlive its stay in the sheet. On
// a live sheet only the tab is added; the page's window waits until it is first shown.
void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    m_pages.push_back(page);
    if (m_hWnd && m_tab.m_hWnd) m_tab.InsertItem(GetPageCount() - 1, page->GetCaption().c_str());
}

// Destroys the page's window but not the page object. An index out of range is ignored, which is
// also how the pointer overload handles an unknown page.
void CPropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    if (m_tab.m_hWnd) m_tab.DeleteItem(index);
    if (page->m_hWnd) page->DestroyWindow();
    m_pages.erase(m_pages.begin() + index);
    // Keeps m_active on the same page after the shift: with page 3 active, removing page 1 makes
    // it 2. Removing the active page leaves -1, meaning none is shown until the next switch.
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
    RemovePage(GetPageIndex(page));
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Before the window exists, the answer is the page that will be opened first.
int CPropertySheet::GetActiveIndex() const {
    return m_hWnd ? m_active : static_cast<int>(m_nStartPage);
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(GetActiveIndex());
}

CTabCtrl* CPropertySheet::GetTabControl() {
    return m_tab.m_hWnd ? &m_tab : nullptr;
}

// Builds the sheet's template and window. With m_modal set it adds the button row, so DoModal sets
// that flag before calling.
BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
    if (style == static_cast<DWORD>(-1))
        style = WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CONTEXTHELP | WS_VISIBLE;
    if (parent) m_pParentWnd = parent;
    // The sheet's own template: the tab control sized for the largest page.
    int cx = 100, cy = 60;
    // The first page that names a font decides the font of the whole sheet.
    const char* face = "";
    WORD size = 9;
    for (CPropertyPage* p : m_pages) {
        if (const DialogTemplate* t = p->GetPageTemplate()) {
            cx = std::max<int>(cx, t->cx);
            cy = std::max<int>(cy, t->cy);
            if (!*face && t->fontFace && *t->fontFace) {
                face = t->fontFace;
                size = t->fontSize;
            }
        }
    }
    // The buttons sit in a row at the bottom right, 4 units apart; a sheet
    // of narrow pages grows so that the whole row fits inside it.
    constexpr short kButton = 50, kGap = 4, kMargin = 4;
    int sheetCx = cx + 16;
    // The button row needs 4*50 + 3*4 + 2*4 = 220 units. A page 150 wide would give a sheet of
    // 166, so it grows to 220; a page 250 wide gives 266 and stays.
    if (m_modal) sheetCx = std::max(sheetCx, 4 * kButton + 3 * kGap + 2 * kMargin);
    // Emptied first so that a second Create does not add the controls twice.
    m_sheetItems.clear();
    m_sheetItems.push_back(DialogItemTemplate{AFX_IDC_TAB_CONTROL,
                                              "SysTabControl32",
                                              "",
                                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS,
                                              0,
                                              4,
                                              4,
                                              static_cast<short>(sheetCx - 8),
                                              static_cast<short>(cy + 20),
                                              {}});
    // The tab control ends at cy + 24, which leaves a 4-unit margin when there are no buttons.
    int height = cy + 28;
    if (m_modal) {
        const short y = static_cast<short>(cy + 30);
        struct Row {
            int id;
            const char* text;
            DWORD style;
        };
        const Row row[] = {{IDOK, "OK", BS_DEFPUSHBUTTON},
                           {IDCANCEL, "キャンセル", 0},
                           {ID_APPLY_NOW, "適用(&A)", WS_DISABLED},
                           {IDHELP, "ヘルプ", 0}};
        // Right-aligns the row: a sheet 220 wide starts it at 4, one 266 wide at 50, and the last
        // button always ends 4 units from the edge.
        int x = sheetCx - kMargin - 4 * kButton - 3 * kGap;
        for (const Row& b : row) {
            m_sheetItems.push_back({b.id,
                                    "Button",
                                    b.text,
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.style,
                                    0,
                                    static_cast<short>(x),
                                    y,
                                    kButton,
                                    14,
                                    {}});
            x += kButton + kGap;
        }
        height = cy + 50;
    }
    // The template points into m_strCaption, so the caption must be final by this point.
    m_sheetTemplate = DialogTemplate{0,
                                     m_strCaption.c_str(),
                                     face,
                                     size,
                                     style | DS_SETFONT,
                                     exStyle | WS_EX_CONTROLPARENT,
                                     0,
                                     0,
                                     static_cast<short>(sheetCx),
                                     static_cast<short>(height),
                                     m_sheetItems};
    AttachOnCreate(this);
    HWND h = CreateDialogIndirectParam(AfxGetInstanceHandle(), &m_sheetTemplate,
                                       SafeHwnd(m_pParentWnd), nullptr, 0);
    winlayer::SetCreateHook(nullptr);
    return h != nullptr;
}

// Returns the value given to EndDialog, or -1 when the window cannot be created. The owner is the
// top-level parent of the given window, or of the main window when none was given.
INT_PTR CPropertySheet::DoModal() {
    // Set before Create, which reads it for the button row, and cleared on both ways out.
    // PressButton also relies on it to decide whether to end the dialog.
    m_modal = true;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    m_pParentWnd = parent ? parent->GetTopLevelParent() : nullptr;
    if (!Create(m_pParentWnd, WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CONTEXTHELP,
                0)) {
        m_modal = false;
        return -1;
    }
    const INT_PTR r = winlayer::RunDialogModally(m_hWnd, 0);
    m_modal = false;
    return r;
}

BOOL CPropertySheet::OnInitDialog() {
    HWND tab = ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL);
    if (tab && !m_tab.m_hWnd) m_tab.SubclassWindow(tab);
    if (m_tab.m_hWnd) {
        // Rebuilds the tabs from m_pages so that tab positions and page indexes match.
        m_tab.DeleteAllItems();
        for (int i = 0; i < GetPageCount(); ++i)
            m_tab.InsertItem(i, m_pages[static_cast<size_t>(i)]->GetCaption().c_str());
    }
    int start = static_cast<int>(m_nStartPage);
    // A start page out of range falls back to the first. ShowPage is used directly because there
    // is no page to leave yet.
    if (start < 0 || start >= GetPageCount()) start = 0;
    if (GetPageCount()) ShowPage(start);
    return TRUE;
}

// Sends one notification and returns the page's answer. A page whose window was never created gets
// nothing and counts as agreeing with 0, so pages the user did not open take no part in apply,
// cancel or reset.
LRESULT CPropertySheet::SendToPage(CPropertyPage* page, UINT code, LPARAM lParam) {
    if (!page || !page->m_hWnd) return 0;
    PSHNOTIFY n{};
    n.hdr.hwndFrom = m_hWnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lParam;
    return ::SendMessage(page->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Takes the tab control's client area, shrinks it to the display area below the tabs, and converts
// it to sheet coordinates, since the page is a child of the sheet and not of the tab control.
void CPropertySheet::LayoutPage(CPropertyPage* page) {
    if (!page || !page->m_hWnd || !m_tab.m_hWnd) return;
    RECT r;
    m_tab.GetClientRect(&r);
    m_tab.AdjustRect(FALSE, &r);
    m_tab.MapWindowPoints(this, &r);
    page->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CPropertySheet::ShowPage(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page) return FALSE;
    if (!page->m_hWnd && !page->CreatePage(m_hWnd)) return FALSE;
    // Asked before the old page is hidden or m_active changes, so a refusal leaves the sheet as it
    // was.
    if (SendToPage(page, PSN_SETACTIVE) == -1) return FALSE;
    CPropertyPage* old = GetPage(m_active);
    if (old && old != page && old->m_hWnd) old->ShowWindow(SW_HIDE);
    m_active = index;
    if (m_tab.m_hWnd && m_tab.GetCurSel() != index) m_tab.SetCurSel(index);
    LayoutPage(page);
    if (m_tab.m_hWnd)
        ::SetWindowPos(page->m_hWnd, m_tab.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    page->ShowWindow(SW_SHOWNA);
    return TRUE;
}

// The current page must agree to leave before the new one is tried. Choosing the page that is
// already active sends no notification.
BOOL CPropertySheet::ChangePage(int index) {
    if (index == m_active) return TRUE;
    if (CPropertyPage* current = GetPage(m_active); current && SendToPage(current, PSN_KILLACTIVE))
        return FALSE;
    return ShowPage(index);
}

// Before the window exists this only records the start page; afterwards it is a full change that
// either page can refuse.
BOOL CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        m_nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return ChangePage(index);
}

// TRUE means the button was recognised, not that the action went through: a page's refusal also
// returns TRUE.
BOOL CPropertySheet::PressButton(int button) {
    switch (button) {
    case PSBTN_OK:
        if (CPropertyPage* p = GetActivePage(); p && SendToPage(p, PSN_KILLACTIVE)) return TRUE;
        for (CPropertyPage* p : m_pages) {
            // The first page to refuse is brought forward and the sheet stays open; pages before
            // it in the list have already applied. The lParam of 1 tells pages this is OK, while
            // Apply sends 0.
            if (SendToPage(p, PSN_APPLY, 1) == PSNRET_INVALID_NOCHANGEPAGE) {
                SetActivePage(p);
                return TRUE;
            }
        }
        // Only a modal sheet closes here; a modeless one stays open.
        if (m_modal) ::EndDialog(m_hWnd, IDOK);
        return TRUE;
    case PSBTN_APPLYNOW:
        if (CPropertyPage* p = GetActivePage(); p && SendToPage(p, PSN_KILLACTIVE)) return TRUE;
        for (CPropertyPage* p : m_pages)
            SendToPage(p, PSN_APPLY, 0);
        ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), FALSE);
        return TRUE;
    case PSBTN_CANCEL:
        // Only the active page can veto the cancel, but every page with a window is then told to
        // reset.
        if (CPropertyPage* p = GetActivePage(); p && SendToPage(p, PSN_QUERYCANCEL)) return TRUE;
        for (CPropertyPage* p : m_pages)
            SendToPage(p, PSN_RESET);
        if (m_modal) ::EndDialog(m_hWnd, IDCANCEL);
        return TRUE;
    case PSBTN_HELP:
        SendToPage(GetActivePage(), PSN_HELP);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPropertySheet::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Searched from the end, so the handler added last wins. A registered handler replaces the
    // built-in case below, including WM_INITDIALOG, which would then skip OnInitDialog.
    for (auto it = m_msgMap.rbegin(); it != m_msgMap.rend(); ++it) {
        if (it->message == message) {
            *result = it->fn(wParam, lParam);
            return TRUE;
        }
    }
    switch (message) {
    case WM_INITDIALOG:
        *result = OnInitDialog();
        return TRUE;
    case PSM_CHANGED:
        ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), TRUE);
        return TRUE;
    case PSM_UNCHANGED:
        ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), FALSE);
        return TRUE;
    case PSM_CANCELTOCLOSE:
        ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
        ::SetDlgItemText(m_hWnd, IDOK, "閉じる(&C)");
        return TRUE;
    case PSM_GETTABCONTROL:
        *result = reinterpret_cast<LRESULT>(m_tab.m_hWnd);
        return TRUE;
    case PSM_GETCURRENTPAGEHWND: {
        CPropertyPage* p = GetActivePage();
        *result = reinterpret_cast<LRESULT>(p ? p->m_hWnd : nullptr);
        return TRUE;
    }
    case PSM_SETCURSEL:
        *result = SetActivePage(static_cast<int>(wParam));
        return TRUE;
    case PSM_PRESSBUTTON:
        PressButton(static_cast<int>(wParam));
        return TRUE;
    // Asks the created pages in order and stops at the first nonzero answer; 0 means none replied.
    case PSM_QUERYSIBLINGS:
        for (CPropertyPage* p : m_pages) {
            if (!p->m_hWnd) continue;
            if (LRESULT r = ::SendMessage(p->m_hWnd, PSM_QUERYSIBLINGS, wParam, lParam)) {
                *result = r;
                return TRUE;
            }
        }
        *result = 0;
        return TRUE;
    default:
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm && m_tab.m_hWnd && nm->hwndFrom == m_tab.m_hWnd) {
        if (nm->code == TCN_SELCHANGING) {
            CPropertyPage* p = GetPage(m_active);
            *result = p ? SendToPage(p, PSN_KILLACTIVE) : 0;
            return TRUE;
        }
        if (nm->code == TCN_SELCHANGE) {
            // The old page already agreed during TCN_SELCHANGING, so ShowPage is called without
            // asking again. If the new page refuses, the tab selection is moved back to match
            // m_active.
            if (!ShowPage(m_tab.GetCurSel()) && m_active >= 0) m_tab.SetCurSel(m_active);
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam && HIWORD_W(wParam) == BN_CLICKED) {
        switch (LOWORD_W(wParam)) {
        case IDOK:
            return PressButton(PSBTN_OK);
        case IDCANCEL:
            return PressButton(PSBTN_CANCEL);
        case ID_APPLY_NOW:
            return PressButton(PSBTN_APPLYNOW);
        case IDHELP:
            return PressButton(PSBTN_HELP);
        default:
            break;
        }
    }
    // A zero lParam means no control sent the command. OK and Cancel still act as button presses,
    // which also serves a modeless sheet without buttons.
    if (!lParam && (LOWORD_W(wParam) == IDOK || LOWORD_W(wParam) == IDCANCEL))
        return PressButton(LOWORD_W(wParam) == IDOK ? PSBTN_OK : PSBTN_CANCEL);
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 &&
        GetPageCount() > 0) {
        const int n = GetPageCount();
        // Adding n - 1 steps back without going negative: with 3 pages and page 0 active,
        // Ctrl+Shift+Tab gives (0 + 2) % 3 = 2, and Ctrl+Tab from page 2 gives 0. The key is
        // consumed even if a page refuses the change.
        const int next = (GetActiveIndex() + (GetKeyState(VK_SHIFT) < 0 ? n - 1 : 1)) % n;
        SetActivePage(next);
        return TRUE;
    }
    // Only keyboard messages go to dialog navigation; others are left to normal dispatch.
    if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR) {
        HWND dialog = m_hWnd;
        // A child sheet navigates within its top-level dialog.
        while ((::GetWindowLongPtr(dialog, GWL_STYLE) & WS_CHILD) && ::GetParent(dialog))
            dialog = ::GetParent(dialog);
        return ::IsDialogMessage(dialog, msg);
    }
    return FALSE;
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Continues with the procedure saved when the window was attached, so standard dialog
    // behaviour stays underneath; without one, DefDlgProc provides it.
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefDlgProc(m_hWnd, message, wParam, lParam);
}
