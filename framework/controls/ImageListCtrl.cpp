/*
 * Shows a scrollable grid of equal cells on a list-view window, working from its own item count,
 * column count and cell size instead of list-view items. Setting either count derives the number
 * of rows and runs Relayout, which sets both scroll bars and may shrink the cells. Painting,
 * hit-testing and selection map items to cells through the column count and m_topRow, which
 * OnVScroll derives from the scroll position. A click moves the selection, repaints and then tells
 * the parent through WM_COMMAND.
 */
#include "framework/controls/ImageListCtrl.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"

#include <algorithm>

CVRNImageListCtrl::CVRNImageListCtrl() {
    // Handled by doing nothing, so the list view underneath never sees them.
    MapMessage(WM_MBUTTONDBLCLK, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

BOOL CVRNImageListCtrl::CreateChild(const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(WS_EX_CLIENTEDGE, "SysListView32", "",
                          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL, rect, parent,
                          id);
}

BOOL CVRNImageListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(WS_EX_CLIENTEDGE, "SysListView32", "", style, rect, parent, id);
}

void CVRNImageListCtrl::Enable(BOOL enable) {
    const BOOL was = IsWindowEnabled();
    EnableWindow(enable);
    if (was != IsWindowEnabled()) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CVRNImageListCtrl::ComputeRows() {
    // Rounds up so that a partly filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows. An empty list still has one row.
    m_rows = m_count <= m_columns ? 1 : (m_count + m_columns - 1) / m_columns;
}

void CVRNImageListCtrl::SetItemCount(int count) {
    if (count < 0) return;
    m_count = count;
    ComputeRows();
    // Relayout puts the vertical bar back to 0, so the top row returns to 0 with it.
    m_topRow = 0;
    Relayout();
}

void CVRNImageListCtrl::SetColumnCount(int count) {
    if (count <= 0) return;
    m_columns = count;
    ComputeRows();
    Relayout();
}

void CVRNImageListCtrl::Relayout() {
    if (!m_hWnd) return;
    // A pass sets the bars for the current cell size. Another follows only if the vertical bar
    // narrowed the client area enough to shrink the cells, because the smaller cells change the
    // ranges again; the limit of 64 guarantees an end.
    for (int pass = 0; pass < 64; ++pass) {
        RECT before;
        GetClientRect(&before);
        const int k = m_columns, w = m_cellWidth, h = m_cellHeight;
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        if (before.right < k * w) {
            si.nMax = k * w - w;
            si.nPage = static_cast<UINT>(w);
        } else {
            si.nPage = static_cast<UINT>(k * w);
        }
        SetScrollInfo(SB_HORZ, &si);
        m_hScroll = 0;
        RECT client;
        GetClientRect(&client);
        const int height = client.bottom;
        SCROLLINFO vi{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        const bool vertical = height < m_rows * h;
        if (vertical) {
            // The bar can reach at most nMax - nPage + 1. With 10 rows of 32 pixels in a height of
            // 100, three whole rows fit: nMax is 32 * 8 = 256, the furthest position 225, and 225
            // / 32 makes row 7 the last possible top row, which shows rows 7 to 9.
            vi.nMax = h * (m_rows - height / std::max(h, 1) + 1);
            vi.nPage = static_cast<UINT>(h);
        }
        SetScrollInfo(SB_VERT, &vi);
        m_vScroll = 0;
        if (!vertical) break;
        // The bar took room: the square cells shrink so that all columns fit.
        RECT after;
        GetClientRect(&after);
        // The lost width is shared among the columns: a bar of 17 pixels over 4 columns takes 4
        // from each cell. A loss smaller than the number of columns gives 0 and ends the loop.
        const int shrink = (before.right - after.right) / std::max(k, 1);
        if (shrink <= 0) break;
        m_cellWidth -= shrink;
        m_cellHeight -= shrink;
    }
    Invalidate(TRUE);
}

void CVRNImageListCtrl::FitCellsToWidth() {
    if (!m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    // Square cells of at least 4 pixels: a width of 200 with 3 columns gives 66. Relayout may
    // still reduce this to make room for the vertical bar.
    m_cellWidth = m_cellHeight = std::max(4, static_cast<int>(client.right) / m_columns);
    Relayout();
}

RECT CVRNImageListCtrl::CellRect(int item) const {
    // Item 9 in 4 columns with top row 1 is in column 1, shown row 2 - 1 = 1; with 32-pixel cells
    // that is (32, 32, 64, 64).
    const int c = item % m_columns, r = item / m_columns - m_topRow;
    return {c * m_cellWidth, r * m_cellHeight, (c + 1) * m_cellWidth, (r + 1) * m_cellHeight};
}

RECT CVRNImageListCtrl::GetCellInnerRect(const RECT& cell) {
    RECT r = cell;
    InflateRect(&r, -3, -3);
    return r;
}

int CVRNImageListCtrl::HitTest(POINT pt) const {
    RECT client;
    GetClientRect(&client);
    for (int item = m_columns * m_topRow; item < m_count; ++item) {
        const RECT r = CellRect(item);
        // Items run row by row, so once a cell starts below the client area the later ones do too.
        if (r.top >= client.bottom) break;
        if (PtInRect(&r, pt)) return item;
    }
    return -1;
}

// Returns 0 and changes nothing for a negative item unless m_noneAllowed is set; an item past the
// end becomes item 0. The parent is not notified, unlike after a click.
int CVRNImageListCtrl::SetCurSel(int item) {
    if (item < 0 && !m_noneAllowed) return 0;
    if (item >= m_count) item = 0;
    if (m_hWnd) {
        const int row = item < 0 ? 0 : item / m_columns;
        const int y = row * m_cellHeight;
        int lo = 0, hi = 0;
        ::GetScrollRange(m_hWnd, SB_VERT, &lo, &hi);
        // Scroll positions are pixels, so row 5 of 32-pixel cells asks for 160, held within the
        // bar's range. Scrolling comes before the CellRect calls because they depend on the new
        // m_topRow.
        const int pos = y < lo ? lo : y > hi ? hi : y;
        OnVScroll(SB_THUMBPOSITION, static_cast<UINT>(pos), nullptr);
        for (int i : {m_selection, item}) {
            if (i < 0) continue;
            const RECT r = CellRect(i);
            InvalidateRect(&r, TRUE);
        }
    }
    m_selection = item;
    if (m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
    return 1;
}

void CVRNImageListCtrl::DrawCellContent(CDC* dc, const RECT& cell, int item, int, int) {
    // The base class has content for item 0 alone, the "none" entry; other cells stay empty unless
    // a subclass draws them.
    if (item != 0) return;
    RECT r = cell;
    const COLORREF old = dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    const int mode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(LoadResourceString(IDS_NONE), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(mode);
    dc->SetTextColor(old);
}

void CVRNImageListCtrl::DrawCell(CDC* dc, const RECT& cell, int item, int flag, BOOL selected) {
    // With the null brush, Rectangle draws outlines without filling over what is already there.
    CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
    CPen thin(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    CPen* oldPen = dc->SelectObject(&thin);
    const RECT inner = GetCellInnerRect(cell);
    dc->Rectangle(&inner);
    DrawCellContent(dc, cell, item, flag, 0);
    if (selected) {
        CPen dotted(PS_DOT, 2, GetSysColor(COLOR_WINDOWTEXT));
        dc->SelectObject(&dotted);
        dc->Rectangle(&cell);
        // The pen must leave the DC before it goes out of scope, since GDI cannot delete a
        // selected object.
        dc->SelectObject(&thin);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CVRNImageListCtrl::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.IntersectClipRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    if (GetFont()) dc.SelectObject(CFont::FromHandle(GetFont()));
    // Starts at the first item of the top row, so rows scrolled off above cost nothing.
    int item = m_columns * m_topRow;
    for (int row = 0; row < m_rows && item < m_count; ++row) {
        const int top = row * m_cellHeight;
        if (top >= client.bottom) break;
        for (int c = 0; c < m_columns && item < m_count; ++c, ++item) {
            const RECT cell{c * m_cellWidth, top, (c + 1) * m_cellWidth, top + m_cellHeight};
            DrawCell(&dc, cell, item, 0, item == m_selection);
        }
    }
    if (!IsWindowEnabled()) {
        // Pales the cells: the button face ORed over everything.
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap face;
        face.CreateCompatibleBitmap(&dc, client.right, client.bottom);
        CBitmap* old = mem.SelectObject(&face);
        mem.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
        // OR can only set bits: black strokes take on the face colour while white stays white.
        dc.BitBlt(0, 0, client.right, client.bottom, &mem, 0, 0, SRCPAINT);
        // The bitmap is destroyed before the memory DC, being declared later, so it has to be
        // deselected first.
        mem.SelectObject(old);
    }
}

void CVRNImageListCtrl::OnLButtonDown(UINT, CPoint pt) {
    const int hit = HitTest(pt);
    // A click beside the cells or on the selected one sends no selection notice.
    if (hit < 0 || hit == m_selection) return;
    for (int i : {m_selection, hit}) {
        if (i < 0) continue;
        RECT r = CellRect(i);
        // The selection outline is 2 pixels wide and runs along the cell's edge, so it reaches
        // outside the cell.
        InflateRect(&r, 2, 2);
        InvalidateRect(&r, TRUE);
    }
    m_selection = hit;
    // Paints at once, so the new selection is visible before the parent's handler runs, however
    // long that takes.
    UpdateWindow();
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0), 0);
}

void CVRNImageListCtrl::OnLButtonUp(UINT, CPoint) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND,
                            MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), ILCN_RELEASED),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

// Line steps may overshoot the range, since SetScrollInfo limits the position and the callers read
// it back. Codes not listed, such as SB_ENDSCROLL, return the current position.
int CVRNImageListCtrl::ScrollTarget(int bar, UINT code, int line) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, &si);
    int pos = si.nPos;
    switch (code) {
    case SB_LINEUP:
        if (pos > si.nMin) pos -= line;
        break;
    case SB_LINEDOWN:
        if (pos < si.nMax) pos += line;
        break;
    case SB_PAGEUP:
        if (pos > si.nMin) pos = std::max(si.nMin, pos - static_cast<int>(si.nPage));
        break;
    case SB_PAGEDOWN:
        if (pos < si.nMax) pos = std::min(si.nMax, pos + static_cast<int>(si.nPage));
        break;
    case SB_TOP:
        pos = si.nMin;
        break;
    case SB_BOTTOM:
        pos = si.nMax;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = si.nTrackPos;
        break;
    default:
        break;
    }
    return pos;
}

void CVRNImageListCtrl::OnVScroll(UINT code, UINT thumb, CScrollBar* bar) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    GetScrollInfo(SB_VERT, &si);
    int pos = si.nPos;
    // The thumb position comes from the argument, which lets SetCurSel scroll to a position
    // without any dragging.
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
        pos = static_cast<int>(thumb);
    else
        pos = ScrollTarget(SB_VERT, code, m_cellHeight);
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nPos = pos;
    SetScrollInfo(SB_VERT, &si);
    m_vScroll = GetScrollPos(SB_VERT);
    const int previous = m_topRow;
    // Scrolling shows whole rows: position 70 with 32-pixel cells gives top row 2.
    m_topRow = m_cellHeight > 0 ? m_vScroll / m_cellHeight : 0;
    // Going from top row 2 to 5 gives dy = -96: the picture moves up 96 pixels and only the bottom
    // 96 are repainted. A jump of a full client height or more leaves nothing to reuse.
    const int dy = (previous - m_topRow) * m_cellHeight;
    if (dy != 0) {
        RECT client;
        GetClientRect(&client);
        if (std::abs(dy) >= client.bottom) {
            Invalidate(TRUE);
        } else {
            ScrollWindow(0, dy);
            RECT band = client;
            if (dy > 0)
                band.bottom = dy;
            else
                band.top = client.bottom + dy;
            InvalidateRect(&band, TRUE);
        }
    }
    CListCtrl::OnVScroll(code, thumb, bar);
}

void CVRNImageListCtrl::OnHScroll(UINT code, UINT thumb, CScrollBar* bar) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(SB_HORZ, &si);
    si.nPos = (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
                  ? static_cast<int>(thumb)
                  : ScrollTarget(SB_HORZ, code, m_cellWidth);
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    SetScrollInfo(SB_HORZ, &si);
    m_hScroll = GetScrollPos(SB_HORZ);
    Invalidate(TRUE);
    CListCtrl::OnHScroll(code, thumb, bar);
}
