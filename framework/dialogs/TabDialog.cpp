/*
 * Hosts property pages behind a tab control inside a dialog and plays the property sheet's part
 * towards them. Pages can be added before the window exists; OnInitDialog then inserts their tabs
 * and LayoutPages sizes the tab control, while a page's own window is created when it is first
 * selected. A user's click and SelectTab both arrive in OnNotify as tab notifications, which
 * become PSN codes sent to the pages. A tab's index is also the page's index in m_pages, so both
 * must change together. When the template has no tab control, many handlers fall back to the base
 * dialog.
 */
#include "framework/dialogs/TabDialog.h"

#include "framework/WindowUtil.h"
#include "platform/ui/Resources.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTabDialog, CDialog)

CTabDialog::CTabDialog(UINT templateId, CWnd* parent, int startPage)
    : CDialog(templateId, parent), m_nStartPage(startPage) {
    if (templateId >= 0x10000) m_nIDHelp = 0;
    MapCommand(ID_APPLY_NOW, [this] { OnApplyNow(); });
    MapCommand(IDHELP, [this] { OnHelpButton(); });
    MapMessage(PSM_CHANGED, [this](WPARAM, LPARAM) {
        ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), TRUE);
        return LRESULT{0};
    });
    auto unchanged = [this](WPARAM, LPARAM) {
        ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), FALSE);
        return LRESULT{0};
    };
    MapMessage(PSM_UNCHANGED, unchanged);
    MapMessage(PSM_APPLY, unchanged);
    // From here on there is nothing left to cancel, so Cancel is disabled and OK is relabelled as
    // a close button.
    MapMessage(PSM_CANCELTOCLOSE, [this](WPARAM, LPARAM) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
        ::SetDlgItemText(m_hWnd, IDOK, "閉じる(&C)");
        return LRESULT{0};
    });
    MapMessage(PSM_GETTABCONTROL,
               [this](WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(TabHandle()); });
    MapMessage(PSM_PRESSBUTTON, [this](WPARAM w, LPARAM) {
        PressButton(static_cast<int>(w));
        return LRESULT{0};
    });
    // Asks the pages in tab order and stops at the first nonzero answer. Pages not yet created
    // cannot be asked.
    MapMessage(PSM_QUERYSIBLINGS, [this](WPARAM w, LPARAM l) {
        for (CPropertyPage* p : m_pages) {
            if (!p->m_hWnd) continue;
            if (LRESULT r = ::SendMessage(p->m_hWnd, PSM_QUERYSIBLINGS, w, l)) return r;
        }
        return LRESULT{0};
    });
    MapMessage(PSM_SETCURSEL, [this](WPARAM, LPARAM) {
        NMHDR nm{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), PSN_KILLACTIVE};
        return ::SendMessage(::GetParent(m_hWnd), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                             reinterpret_cast<LPARAM>(&nm));
    });
    MapMessage(WM_COMMANDHELP, [this](WPARAM w, LPARAM l) {
        CPropertyPage* p = GetActivePage();
        return p && p->m_hWnd ? ::SendMessage(p->m_hWnd, WM_COMMANDHELP, w, l) : LRESULT{0};
    });
}

// Only the pointers are dropped; the page objects are not deleted here.
CTabDialog::~CTabDialog() {
    m_pages.clear();
}

HWND CTabDialog::TabHandle() const {
    HWND tab = ::GetDlgItem(m_hWnd, static_cast<int>(m_nTabId));
    return IsWindow(tab) ? tab : nullptr;
}

// Attaches the wrapper on demand. If the tab window has changed since the last call, the wrapper
// is released from the old handle before it takes the new one.
CTabCtrl* CTabDialog::GetTabControl() {
    HWND tab = TabHandle();
    if (!tab) return nullptr;
    if (m_tab.m_hWnd != tab) {
        if (m_tab.m_hWnd) m_tab.UnsubclassWindow();
        if (!m_tab.SubclassWindow(tab)) return nullptr;
    }
    return &m_tab;
}

// Stores the pointer without taking ownership, so the page must live as long as it is listed. It
// is listed before InsertTab runs, because InsertTab finds the page by its index.
BOOL CTabDialog::AddPage(CPropertyPage* page) {
    if (!page) return FALSE;
    const DialogTemplate* t = page->GetPageTemplate();
    if (!t) return FALSE;
    page->UsePrivateTemplate(MakeChildPageTemplate(*t));
    m_pages.push_back(page);
    return InsertTab(GetPageCount() - 1);
}

BOOL CTabDialog::InsertTab(int index) {
    HWND tab = TabHandle();
    if (!tab) return TRUE; // the tabs come with the window
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    std::string caption;
    GetDialogTemplateCaption(caption, page->GetPageTemplate());
    // The image index -1 means a tab without a picture.
    TCITEM item{TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM, 0, 0, caption.data(), 0, -1, 0};
    return ::SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&item)) >= 0;
}

void CTabDialog::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    if (HWND tab = TabHandle()) ::SendMessage(tab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    m_pages.erase(m_pages.begin() + index);
}

// Before the tab control exists, the start page stands in for the active one. Afterwards the
// result can be -1 when no tab is selected.
int CTabDialog::GetActiveIndex() const {
    HWND tab = TabHandle();
    if (!tab) return m_nStartPage;
    return static_cast<int>(::SendMessage(tab, TCM_GETCURSEL, 0, 0));
}

CPropertyPage* CTabDialog::GetActivePage() const {
    const int i = GetActiveIndex();
    return i >= 0 && i < GetPageCount() ? m_pages[static_cast<size_t>(i)] : nullptr;
}

BOOL CTabDialog::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return FALSE;
    if (!TabHandle()) {
        m_nStartPage = index;
        return TRUE;
    }
    SelectTab(index);
    // The active page may refuse to be left, so success is read back from the tab control.
    return GetActiveIndex() == index;
}

BOOL CTabDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND tab = TabHandle();
    if (!tab) return TRUE;
    ::SendMessage(tab, TCM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < GetPageCount(); ++i) {
        if (!InsertTab(i)) break;
    }
    if (m_nStartPage >= 0 && m_nStartPage < GetPageCount())
        ::SendMessage(tab, TCM_SETCURSEL, static_cast<WPARAM>(m_nStartPage), 0);
    LayoutPages();
    return TRUE;
}

// Sizes the tab control to hold the widest and the tallest page: pages of 200 by 100 and 150 by
// 180 need an area of 200 by 180. Existing page windows are measured, while the others are worked
// out from their templates, whose dialog units MapDialogRect turns into pixels.
void CTabDialog::LayoutPages() {
    HWND tab = TabHandle();
    if (!tab) return;
    int w = 0, h = 0;
    for (CPropertyPage* p : m_pages) {
        if (p->m_hWnd) {
            RECT r;
            p->GetWindowRect(&r);
            w = std::max<int>(w, r.right - r.left);
            h = std::max<int>(h, r.bottom - r.top);
        } else if (const DialogTemplate* t = p->GetPageTemplate()) {
            RECT r{0, 0, t->cx, t->cy};
            MapDialogRect(&r);
            w = std::max<int>(w, r.right);
            h = std::max<int>(h, r.bottom);
        }
    }
    // With TRUE the message turns a page area into the outer rectangle of the control; with FALSE
    // it does the reverse.
    RECT tabRect{0, 0, w, h};
    ::SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabRect));
    RECT current;
    ::GetWindowRect(tab, &current);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&current), 2);
    // Growing the rectangle around 0,0 can push its corner below zero. The shift puts it back
    // where the control stands: with left at -4 and the control at 10, it moves by 14 and ends at
    // 10.
    OffsetRect(&tabRect, current.left - tabRect.left, current.top - tabRect.top);
    m_rcPage = tabRect;
    ::SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&m_rcPage));
    ::SetWindowPos(tab, nullptr, tabRect.left, tabRect.top, tabRect.right - tabRect.left,
                   tabRect.bottom - tabRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The tab's rows may change with its width: ask again for the page area.
    m_rcPage = tabRect;
    ::SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&m_rcPage));
    // Runs last because OnSelChange places the page by m_rcPage. Once a page is current, a further
    // layout does not select again.
    if (!m_pCurrentPage) OnSelChange();
}

// Setting the selection from code raises no notifications, so both are sent by hand around it, and
// the change takes the same path as a click. A nonzero answer to the first one leaves the old tab
// selected.
void CTabDialog::SelectTab(int index) {
    HWND tab = TabHandle();
    if (!tab) return;
    NMHDR nm{tab, m_nTabId, TCN_SELCHANGING};
    if (::SendMessage(m_hWnd, WM_NOTIFY, m_nTabId, reinterpret_cast<LPARAM>(&nm))) return;
    ::SendMessage(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    NMHDR done{tab, m_nTabId, TCN_SELCHANGE};
    ::SendMessage(m_hWnd, WM_NOTIFY, m_nTabId, reinterpret_cast<LPARAM>(&done));
}

BOOL CTabDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    HWND tab = TabHandle();
    if (nm && tab && nm->hwndFrom == tab) {
        if (nm->code == TCN_SELCHANGING) {
            *result = OnSelChanging();
            return TRUE;
        }
        if (nm->code == TCN_SELCHANGE) {
            OnSelChange();
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Nonzero keeps the user on the tab. A missing page or one without a window answers 0 and so does
// not hold up the change.
BOOL CTabDialog::OnSelChanging() {
    return static_cast<BOOL>(NotifyPage(GetActiveIndex(), PSN_KILLACTIVE));
}

// The tab control has already moved when this runs, so the active index is the new page and
// m_pCurrentPage still the old one.
void CTabDialog::OnSelChange() {
    const int index = GetActiveIndex();
    if (index < 0 || index >= GetPageCount()) return;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    if (m_pCurrentPage && m_pCurrentPage != page && m_pCurrentPage->m_hWnd)
        m_pCurrentPage->ShowWindow(SW_HIDE);
    if (!page->m_hWnd && !page->CreatePage(m_hWnd)) return;
    // The page hears that it is active before it is placed and shown, so it can bring its controls
    // up to date unseen.
    NotifyPage(index, PSN_SETACTIVE);
    page->SetWindowPos(nullptr, m_rcPage.left, m_rcPage.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    page->ShowWindow(SW_SHOWNA);
    m_pCurrentPage = page;
    // Without the flag, or when the page has no tab stop, the focus goes to the tab control.
    HWND first = m_bFocusFirstControl ? ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE) : nullptr;
    ::SetFocus(first ? first : TabHandle());
}

// Sends one PSN code to a page as a property sheet would, with the dialog as the sender. The
// structure can live on the stack because SendMessage returns only after the page has handled it.
// A bad index or a page without a window gives 0.
LRESULT CTabDialog::NotifyPage(int index, UINT code, LPARAM lParam) {
    if (index < 0 || index >= GetPageCount()) return 0;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    if (!page->m_hWnd) return 0;
    PSHNOTIFY n{};
    n.hdr = NMHDR{m_hWnd, 0, code};
    n.lParam = lParam;
    return ::SendMessage(page->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Pages the user has not opened have no window and are skipped. During PSN_APPLY,
// PSNRET_INVALID_NOCHANGEPAGE ends the round and brings that page to the front; otherwise the
// answer of the last page asked is returned.
LRESULT CTabDialog::NotifyAllPages(UINT code, LPARAM lParam) {
    LRESULT last = 0;
    for (int i = 0; i < GetPageCount(); ++i) {
        if (!m_pages[static_cast<size_t>(i)]->m_hWnd) continue;
        last = NotifyPage(i, code, lParam);
        if (code == PSN_APPLY && last == PSNRET_INVALID_NOCHANGEPAGE) {
            SetActivePage(i);
            return last;
        }
    }
    return last;
}

// The active page can veto with PSN_KILLACTIVE before anything is applied. After a successful
// apply it is activated again, as it was told it was being left.
void CTabDialog::OnApplyNow() {
    if (NotifyPage(GetActiveIndex(), PSN_KILLACTIVE) == 0 && NotifyAllPages(PSN_APPLY, 1) == 0)
        NotifyPage(GetActiveIndex(), PSN_SETACTIVE);
}

void CTabDialog::OnOK() {
    if (TabHandle() && GetActivePage()) {
        NotifyPage(GetActiveIndex(), PSN_KILLACTIVE);
        NotifyAllPages(PSN_APPLY, 1);
    }
    CDialog::OnOK();
}

void CTabDialog::OnCancel() {
    if (TabHandle() && GetActivePage()) {
        if (NotifyPage(GetActiveIndex(), PSN_QUERYCANCEL) == 0) NotifyAllPages(PSN_RESET, 0);
    }
    CDialog::OnCancel();
}

void CTabDialog::OnHelpButton() {
    if (!TabHandle()) {
        Default();
        return;
    }
    NotifyPage(GetActiveIndex(), PSN_HELP);
}

// An unknown button does nothing and still returns TRUE.
BOOL CTabDialog::PressButton(int button) {
    switch (button) {
    case PSBTN_OK:
        OnOK();
        break;
    case PSBTN_APPLYNOW:
        OnApplyNow();
        break;
    case PSBTN_CANCEL:
        OnCancel();
        break;
    case PSBTN_HELP:
        OnHelpButton();
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL CTabDialog::PreTranslateMessage(MSG* msg) {
    if (!TabHandle()) return CDialog::PreTranslateMessage(msg);
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    // Ctrl+Tab is taken before the base class sees it, where Tab would serve to move between
    // controls.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 &&
        GetPageCount() > 0) {
        const int n = GetPageCount();
        // Adding n - 1 steps back by one without a negative operand: with 4 pages, going back from
        // page 0 gives (0 + 3) % 4 = 3.
        const int step = GetKeyState(VK_SHIFT) < 0 ? n - 1 : 1;
        SelectTab((GetActiveIndex() + step) % n);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// Looks for the direct child of the dialog that contains the control and passes the command on to
// it. The dialog's own buttons lie inside no sibling, and menu commands carry no control handle,
// so both reach the base class.
BOOL CTabDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    if (TabHandle() && control) {
        // A page's control speaks to its page.
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (::IsChild(child, control))
                return static_cast<BOOL>(::SendMessage(child, WM_COMMAND, wParam, lParam));
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Removes the pages while the tab control still exists, from the last to the first so that the
// remaining indexes stay valid. The current page is forgotten first so that no pointer to a
// removed page is left. The list is empty afterwards, so pages must be added again before another
// run.
BOOL CTabDialog::DestroyWindow() {
    m_pCurrentPage = nullptr;
    for (int i = GetPageCount() - 1; i >= 0; --i)
        RemovePage(i);
    return CDialog::DestroyWindow();
}
