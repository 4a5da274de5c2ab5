/*
 * Implements a scrolling grid of items, held as plain pointers, that paints in slices so a slow
 * DrawItem doesn't hold up input. UpdateLayout derives the scroll range from item height, column
 * count and client size, and GetItemRect maps an index to its cell for drawing and invalidating
 * alike. Mouse clicks and movement keys end in SetCurSel, which notifies no one; the handler then
 * tells the parent through Notify. OnPaint draws until its time is used up, stores the remaining
 * cells, and a posted message invalidates them for the next paint.
 */
#include "framework/thumbs/ItemLB.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/LastError.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/PaintDC.h"

namespace {

std::function<DWORD()>& PaintClock() {
    static std::function<DWORD()> clock;
    return clock;
}

DWORD PaintNow() {
    return PaintClock() ? PaintClock()() : timeGetTime();
}

// Rounds up, so a partly filled row counts: 10 items in 4 columns make 3 rows.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : 0;
}

} // namespace

UINT CItemLB::GetBackActionMessage() {
    static const UINT message = RegisterWindowMessage("CItemLB::BackAction");
    return message;
}

UINT CItemLB::GetDeferredPaintMessage() {
    static const UINT message = RegisterWindowMessage("CItemLB::PaintDeferred");
    return message;
}

void CItemLB::SetPaintClock(std::function<DWORD()> clock) {
    PaintClock() = std::move(clock);
}

CItemLB::CItemLB() {
    MapOwnMessages();
}

CItemLB::~CItemLB() {
    // The items are deleted before the window goes, while the subclass still
    // knows how (its own destructor runs ResetContent too).
    if (m_hWnd) DestroyWindow();
}

void CItemLB::MapOwnMessages() {
    MapMessage(WM_SETFONT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_font = reinterpret_cast<HFONT>(wParam);
        return 0;
    });
    MapMessage(WM_GETFONT,
               [this](WPARAM, LPARAM) -> LRESULT { return reinterpret_cast<LRESULT>(m_font); });
    // m_redraw mirrors the window's state so the invalidating methods can skip work while drawing
    // is off; whoever turns it on again has to invalidate.
    MapMessage(WM_SETREDRAW, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_redraw = wParam != 0;
        return Default();
    });
    MapMessage(GetDeferredPaintMessage(), [this](WPARAM, LPARAM) -> LRESULT {
        PaintDeferred();
        return 0;
    });
    MapMessage(GetBackActionMessage(), [this](WPARAM, LPARAM) -> LRESULT {
        Notify(ILBN_BACK);
        return 0;
    });
}

BOOL CItemLB::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Without CS_DBLCLKS the window would get no double-click messages, and OnLButtonDblClk would
    // not run.
    const char* cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
    if (!CreateEx(0, cls, "", style | WS_VSCROLL, rect, parent, id)) return FALSE;
    UpdateLayout();
    return TRUE;
}

void CItemLB::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    ModifyStyle(0, WS_VSCROLL);
}

void CItemLB::SetPalette(CPalette* palette) {
    m_palette.m_hPalette = palette ? static_cast<HPALETTE>(palette->GetSafeHandle()) : nullptr;
}

// At least 1, since layout and hit testing divide by it. The scroll range follows only at the next
// UpdateLayout; the same goes for SetColumns.
void CItemLB::SetItemHeight(int height) {
    m_itemHeight = std::max(1, height);
}

void CItemLB::SetColumns(int columns) {
    m_columns = std::max(1, columns);
}

void CItemLB::SetAltLayout(BOOL alternative) {
    m_altLayout = alternative;
}

int CItemLB::AddItem(void* item) {
    m_items.push_back(item);
    const int index = GetCount() - 1;
    InvalidateItem(index);
    UpdateLayout();
    return index;
}

void CItemLB::InsertItem(int index, void* item) {
    index = std::clamp(index, 0, GetCount());
    m_items.insert(m_items.begin() + index, item);
    InvalidateItem(index);
    UpdateLayout();
}

// The pointer is out of m_items before DeleteItemData gets it, so that hook must use its argument,
// not GetItem(index). Selection and caret keep their index unless it falls off the end: with 5
// items and selection 4, deleting item 4 leaves 3, and emptying the list leaves selection -1 and
// caret 0.
void CItemLB::DeleteItem(int index) {
    if (index < 0 || index >= GetCount()) return;
    void* item = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    DeleteItemData(index, item);
    const int count = GetCount();
    if (m_selection >= count) m_selection = count - 1;
    if (m_caret >= count) m_caret = std::max(0, count - 1);
    if (m_pressed >= count) m_pressed = -1;
    InvalidateFrom(index);
    UpdateLayout();
}

void* CItemLB::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

void CItemLB::SetItem(int index, void* item) {
    if (index < 0 || index >= GetCount()) return;
    m_items[static_cast<size_t>(index)] = item;
    InvalidateItem(index);
}

// Deletes from the back, so no item shifts and each DeleteItemData gets the index the item had.
// Redraw is switched off and on only if it was on at the start, leaving a caller's own switch
// alone.
void CItemLB::ResetContent() {
    const BOOL wasOn = m_redraw && m_hWnd;
    if (wasOn) SendMessage(WM_SETREDRAW, FALSE, 0);
    for (int i = GetCount() - 1; i >= 0; --i)
        DeleteItem(i);
    if (wasOn) {
        SendMessage(WM_SETREDRAW, TRUE, 0);
        Invalidate();
    }
}

void CItemLB::GetViewRect(RECT* rect) const {
    *rect = RECT{0, 0, 0, 0};
    if (m_hWnd) GetClientRect(rect);
}

void CItemLB::GetItemRect(int index, RECT* rect) const {
    *rect = RECT{0, 0, 0, 0};
    if (index < 0 || index >= GetCount()) return;
    RECT view;
    GetViewRect(&view);
    const int columnWidth = (view.right - view.left) / m_columns;
    int row, column, top;
    if (m_altLayout) {
        const int perRow = std::max(1, (view.bottom - view.top) / m_itemHeight);
        column = index % perRow;
        row = index / perRow;
        top = view.top + row * m_itemHeight;
    } else {
        row = index / m_columns;
        column = index % m_columns;
        top = view.top + row * m_itemHeight - m_position * m_unit;
    }
    rect->left = view.left + column * columnWidth;
    rect->top = top;
    rect->right = rect->left + columnWidth;
    rect->bottom = top + m_itemHeight;
}

// Turns a client point into an index, or -1 when it hits no item. Column width is rounded down, so
// a strip at the right edge may belong to no cell: 100 pixels in 3 columns give 33 each, and x =
// 99 would be column 3, past the last.
int CItemLB::HitTest(int x, int y) const {
    RECT view;
    GetViewRect(&view);
    const int columnWidth = (view.right - view.left) / m_columns;
    if (columnWidth <= 0 || x < 0 || y + m_position * m_unit < 0) return -1;
    const int row = (y + m_position * m_unit) / m_itemHeight;
    const int column = x / columnWidth;
    if (column >= m_columns) return -1;
    const int index = row * m_columns + column;
    return index < GetCount() ? index : -1;
}

void CItemLB::InvalidateItem(int index) {
    if (!m_hWnd || !m_redraw) return;
    // An index out of range, such as -1 for no selection, gives an empty rectangle and so does
    // nothing; callers rely on that.
    RECT r;
    GetItemRect(index, &r);
    if (!IsRectEmpty(&r)) InvalidateRect(&r, TRUE);
}

void CItemLB::InvalidateFrom(int index) {
    if (!m_hWnd || !m_redraw) return;
    RECT view;
    GetViewRect(&view);
    RECT first;
    GetItemRect(std::max(0, index), &first);
    if (!IsRectEmpty(&first)) {
        // The row of the index from its cell on, and everything below it.
        RECT rest{first.left, first.top, view.right, first.bottom};
        InvalidateRect(&rest, TRUE);
        RECT below{view.left, first.bottom, view.right, view.bottom};
        InvalidateRect(&below, TRUE);
    } else {
        Invalidate();
    }
}

int CItemLB::GetFirstVisible() const {
    return (m_position * m_unit / m_itemHeight) * m_columns;
}

// One past the last visible index, counting a partly shown row: page 300 at position 250 with
// height 100 and 4 columns gives 6 rows and 24. It can exceed the item count, so OnPaint limits
// it.
int CItemLB::GetLastVisible() const {
    return CeilDiv((m_page + m_position) * m_unit, m_itemHeight) * m_columns;
}

// An index out of range clears the selection but leaves the caret where it was, because SetCaret
// ignores it. The new cell is invalidated after the scroll, since its rectangle depends on the
// position.
void CItemLB::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) index = -1;
    SetCaret(index);
    InvalidateItem(m_selection);
    m_selection = index;
    if (index >= 0) {
        ScrollIntoView(index);
        InvalidateItem(index);
    }
}

// Scrolls just far enough to show the whole row. With page 300, height 100, 4 columns and position
// 0, index 12 has its row at 300, so the position becomes 100 and the row sits at the bottom.
void CItemLB::ScrollIntoView(int index) {
    const int rowTop = (m_itemHeight / m_unit) * (index / m_columns);
    if (rowTop < m_position)
        Scroll(SB_THUMBPOSITION, rowTop);
    else if (rowTop >= m_position + m_page - m_itemHeight)
        Scroll(SB_THUMBPOSITION, rowTop + m_itemHeight - m_page);
}

void CItemLB::SetHotItem(int index) {
    InvalidateItem(m_pressed);
    m_pressed = index;
    InvalidateItem(index);
}

void CItemLB::SetCaret(int index) {
    if (index < 0 || index >= GetCount()) return;
    InvalidateItem(m_caret);
    m_caret = index;
    InvalidateItem(index);
}

// Has to run after each change of item count, columns, item height or window size. With a unit of
// 1, positions are pixels: 10 items in 4 columns at height 100 total 300, and a client height of
// 250 leaves 50 to scroll.
void CItemLB::UpdateLayout() {
    if (!m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    m_lineStep = m_itemHeight;
    m_unit = 1;
    m_clientHeight = client.bottom - client.top;
    m_page = m_clientHeight;
    m_total = m_itemHeight * CeilDiv(GetCount(), m_columns);
    m_maxPosition = std::max(0, m_total - m_clientHeight);
    if (m_position > m_maxPosition) {
        m_position = m_maxPosition;
        SetScrollPos(SB_VERT, m_position, TRUE);
    }
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = m_total;
    si.nPage = static_cast<UINT>(std::max(0, m_page));
    SetScrollInfo(SB_VERT, &si, TRUE);
}

void CItemLB::Scroll(UINT code, int position) {
    int next = m_position;
    switch (code) {
    case SB_LINEUP:
        next -= m_lineStep;
        break;
    case SB_LINEDOWN:
        next += m_lineStep;
        break;
    case SB_PAGEUP:
        next -= m_clientHeight;
        break;
    case SB_PAGEDOWN:
        next += m_clientHeight;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = position;
        break;
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        next = m_maxPosition;
        break;
    default:
        return;
    }
    next = std::clamp(next, 0, m_maxPosition);
    if (next == m_position) return;
    // Pending areas are painted while m_position still matches what is on screen; ScrollWindow
    // then shifts finished pixels, up when the position grows.
    UpdateWindow();
    const int old = m_position;
    m_position = next;
    SetScrollPos(SB_VERT, m_position, TRUE);
    ScrollWindow(0, (old - next) * m_unit);
}

void CItemLB::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    if (code == SB_THUMBTRACK) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(SB_VERT, &si, SIF_TRACKPOS);
        Scroll(code, si.nTrackPos ? si.nTrackPos : static_cast<int>(pos));
    } else {
        // OnMouseWheel relies on this: it moves the bar first and sends a message whose position
        // is 0.
        Scroll(code, GetScrollPos(SB_VERT));
    }
}

BOOL CItemLB::OnMouseWheel(UINT, short delta, CPoint) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(SB_VERT, &si, SIF_ALL);
    const int top = std::max(si.nMin, si.nMax - static_cast<int>(si.nPage));
    const int pos = std::clamp(GetScrollPos(SB_VERT) - delta, si.nMin, std::max(si.nMin, top));
    SetScrollPos(SB_VERT, pos, TRUE);
    SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    return TRUE;
}

BOOL CItemLB::OnKey(UINT key) {
    const int count = GetCount();
    const int rowsPerPage = m_itemHeight > 0 ? m_clientHeight / m_itemHeight : 0;
    int c = m_caret;
    switch (key) {
    case VK_BACK:
        SendMessage(GetBackActionMessage(), 0, 0);
        return TRUE;
    case VK_SPACE:
        if (c >= 0 && c < count) {
            SetCurSel(c);
            Notify(ILBN_SELCHANGE);
        }
        return TRUE;
    case VK_PRIOR:
        c = std::max(0, c - rowsPerPage * m_columns);
        break;
    case VK_HOME:
        c = 0;
        break;
    case VK_NEXT:
        c = std::min(count - 1, c + rowsPerPage * m_columns);
        break;
    case VK_END:
        c = count - 1;
        break;
    case VK_LEFT:
        c = std::max(0, c - 1);
        break;
    case VK_RIGHT:
        c = std::min(count - 1, c + 1);
        break;
    case VK_UP:
        if (c - m_columns >= 0) c -= m_columns;
        break;
    case VK_DOWN:
        c = std::min(count - 1, c + m_columns);
        break;
    default:
        return FALSE;
    }
    // The comparison is with the selection, not the caret, so a key that can't move the caret
    // still selects its item when nothing is selected. In an empty list the minimum above can give
    // -1, which the count test stops.
    if (c != m_selection && count > 0) {
        SetCurSel(c);
        Notify(ILBN_SELCHANGE);
    }
    return TRUE;
}

void CItemLB::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    OnKey(ch);
    CWnd::OnKeyDown(ch, repeat, flags);
}

UINT CItemLB::OnGetDlgCode() {
    // In a dialog these codes keep the arrow keys here instead of letting them move the focus.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// Sent the way a standard list box does, with id and code in wParam. SendMessage returns after the
// parent has handled it, so the items may have changed by then.
void CItemLB::Notify(UINT code) {
    CWnd* parent = GetParent();
    if (!parent) return;
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), code),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

void CItemLB::OnLButtonDown(UINT, CPoint pt) {
    SetHotItem(HitTest(pt.x, pt.y));
    SetFocus();
    SetCapture();
}

void CItemLB::OnLButtonUp(UINT, CPoint pt) {
    if (GetCapture() != this) return;
    const int hit = HitTest(pt.x, pt.y);
    // Only a release over the item that was pressed selects it. Both can be -1: a click on empty
    // space clears the selection and still notifies. The capture is released last because that
    // ends in OnCaptureChanged, which resets m_pressed.
    if (hit == m_pressed) {
        SetCurSel(hit);
        Notify(ILBN_SELCHANGE);
    }
    ReleaseCapture();
}

void CItemLB::OnLButtonDblClk(UINT, CPoint pt) {
    const int hit = HitTest(pt.x, pt.y);
    if (hit >= 0 && hit == m_selection) Notify(ILBN_DBLCLK);
}

void CItemLB::OnCaptureChanged(CWnd*) {
    SetHotItem(-1);
}

void CItemLB::RedrawCaretNow() {
    if (!m_hWnd || m_caret < 0 || m_caret >= GetCount()) return;
    CClientDC dc(this);
    HGDIOBJ oldFont = m_font ? dc.SelectObject(m_font) : nullptr;
    DrawItem(&dc, m_caret);
    if (oldFont) dc.SelectObject(oldFont);
}

void CItemLB::OnSetFocus(CWnd* old) {
    CWnd::OnSetFocus(old);
    RedrawCaretNow();
}

void CItemLB::OnKillFocus(CWnd* next) {
    CWnd::OnKillFocus(next);
    RedrawCaretNow();
}

void CItemLB::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    UpdateLayout();
}

BOOL CItemLB::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    return TRUE;
}

void CItemLB::GetItemState(int index, BOOL* focus, BOOL* selected, BOOL* pressed) const {
    const BOOL hasFocus = GetFocus() == this;
    if (index < 0) {
        *focus = hasFocus;
        *selected = FALSE;
        *pressed = FALSE;
        return;
    }
    *focus = hasFocus && index == m_caret;
    *selected = index == m_selection;
    *pressed = index == m_pressed;
}

void CItemLB::DrawItem(CDC* dc, int index) {
    RECT cell;
    GetItemRect(index, &cell);
    if (IsRectEmpty(&cell)) return;
    RECT inner = cell;
    InflateRect(&inner, -2, -2);
    // Hatch patterns repeat every 8 pixels; starting them at the cell's corner keeps the pattern
    // in place within the cell when it scrolls.
    dc->SetBrushOrg(cell.left % 8, cell.top % 8);
    CBrush hatch;
    hatch.CreateHatchBrush(HS_DIAGCROSS, dc->GetTextColor());
    dc->FillRect(&inner, &hatch);
    char text[24];
    std::snprintf(text, sizeof text, " %d ", index + 1);
    dc->DrawText(text, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CItemLB::OnPaint() {
    const DWORD start = PaintNow();
    {
        CPaintDC dc(this);
        Trace("begin", -1);
        m_palette.Select(&dc);
        const int oldStretch = dc.SetStretchBltMode(HALFTONE);
        HGDIOBJ oldFont = m_font ? dc.SelectObject(m_font) : nullptr;
        if (GetCount() == 0) {
            RECT client;
            GetClientRect(&client);
            client.left += 12;
            client.top += 4;
            client.right -= 12;
            dc.DrawText(GetWindowText(), &client, DT_WORDBREAK | DT_NOPREFIX);
        } else {
            const RECT& update = dc.m_ps.rcPaint;
            bool drawnOne = false;
            const int last = std::min(GetLastVisible(), GetCount());
            for (int i = GetFirstVisible(); i < last; ++i) {
                RECT cell, common;
                GetItemRect(i, &cell);
                if (!IsRectEmpty(&update) && !IntersectRect(&common, &cell, &update)) continue;
                // At least one cell is drawn in each paint, even when it alone uses up the time,
                // so a list of slow items still gets completed, one cell per paint at worst.
                if (drawnOne && PaintNow() - start >= kItemListPaintBudget) {
                    m_deferred.push_back(cell);
                    Trace("defer", i);
                    continue;
                }
                DrawItem(&dc, i);
                drawnOne = true;
                Trace("draw", i);
            }
        }
        dc.SetStretchBltMode(oldStretch);
        m_palette.Restore(&dc);
        if (oldFont) dc.SelectObject(oldFont);
        Trace("end", -1);
    }
    // The leftovers wait for later paints, after the messages that came in:
    // they are invalidated by a posted message, once this paint is over.
    if (!m_deferred.empty()) PostMessage(GetDeferredPaintMessage(), 0, 0);
}

void CItemLB::PaintDeferred() {
    // This only marks areas; the paint that follows may defer some again and post another message.
    // If two messages are waiting, the second finds the list empty.
    for (const RECT& r : m_deferred)
        InvalidateRect(&r, TRUE);
    m_deferred.clear();
}
