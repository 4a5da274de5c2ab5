/*
 * Shows the colour table as a grid sized to the view's client area and keeps one selected entry. A
 * layout pass derives the cell size, the vertical offset and the scroll extent, and painting and
 * hit testing both go through the cell rectangles that result, so the layout must be computed
 * before either is useful. A click moves the selection and then tells the parent, which can ask
 * for the selected colour.
 */
#include "framework/pickers/ColorTableView.h"

#include "framework/pickers/ColorTable.h"
#include "framework/pickers/PickerGrid.h"
#include "framework/views/MemDC.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"

IMPLEMENT_DYNCREATE(CColorTableView, CScrollView)

CColorTableView::CColorTableView() : m_background(GetSysColor(COLOR_BTNFACE)) {
    MapMessage(WM_SYSCOLORCHANGE, [this](WPARAM, LPARAM) -> LRESULT {
        // Setting the scroll sizes can show or hide a scroll bar and so change the client area.
        // The second pass lays the cells out for the area left by the first.
        RecalcLayout();
        RecalcLayout();
        return 0;
    });
}

void CColorTableView::RecalcLayout() {
    RECT client;
    GetClientRect(&client);
    const int fx = GetSystemMetrics(SM_CXDLGFRAME), fy = GetSystemMetrics(SM_CYDLGFRAME);
    // Ten dialog units a cell, narrowed where the view is too narrow for
    // the sixteen columns: every colour stays in sight without scrolling
    // sideways. A cell keeps room for its swatch inside its sunken edge.
    m_cellWidth = MulDiv(10, LOWORD(static_cast<DWORD>(GetDialogBaseUnits())), 4);
    // With base units 8 pixels wide a cell starts at 20 pixels. A client 300 wide with a 3-pixel
    // frame leaves 294 / 16 = 18, so cells shrink to 18. A result below 6 is not used, and the
    // view scrolls sideways instead.
    const int fitting = (static_cast<int>(client.right - client.left) - 2 * fx) / m_columns;
    if (fitting >= 6 && fitting < m_cellWidth) m_cellWidth = fitting;
    const int h = std::max(0, static_cast<int>(client.bottom - client.top) - 2 * fy);
    m_cellHeight = h / m_rows;
    // Half the height left over by the division goes above the grid: 250 pixels give rows of 15, a
    // remainder of 10 and an offset of 5.
    m_offset = (h - m_rows * m_cellHeight) / 2;
    const RECT last = CellRect(m_columns * m_rows - 1);
    SetScrollSizes(MM_TEXT,
                   SIZE{last.right + fx, std::max(0, static_cast<int>(client.bottom) - fy)});
}

void CColorTableView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    CreateColorTablePalette(&m_palette);
    RecalcLayout();
    RecalcLayout();
}

RECT CColorTableView::CellRect(int index) const {
    const int x = GetSystemMetrics(SM_CXDLGFRAME) + (index % m_columns) * m_cellWidth;
    const int y = GetSystemMetrics(SM_CYDLGFRAME) + m_offset + (index / m_columns) * m_cellHeight;
    return {x, y, x + m_cellWidth, y + m_cellHeight};
}

int CColorTableView::HitTest(POINT pt) const {
    for (int i = 0; i < kColorTableSize; ++i) {
        const RECT r = CellRect(i);
        if (PtInRect(&r, pt)) return i;
    }
    return -1;
}

COLORREF CColorTableView::GetSelColor() const {
    // With nothing selected the index is -1, and the result is 0.
    return PaletteRelativeColor(m_selection);
}

void CColorTableView::DrawSelection(CDC* dc, int index) {
    const RECT previous = CellRect(std::max(m_selection, 0));
    const RECT next = CellRect(std::max(index, 0));
    DrawSelectionFrame(dc, m_background, m_selection >= 0 ? &previous : nullptr,
                       index >= 0 ? &next : nullptr);
    m_selection = index;
}

// Selects the first entry with this colour and scrolls sideways to it within the scroll range. A
// colour not in the table clears the selection and leaves the scroll position alone.
void CColorTableView::SelectColor(COLORREF color) {
    const int index = FindColorTableEntry(color);
    if (index >= 0) {
        int lo = 0, hi = 0;
        ::GetScrollRange(m_hWnd, SB_HORZ, &lo, &hi);
        const int left = CellRect(index).left;
        int x = left;
        if (left < lo || left <= GetSystemMetrics(SM_CYDLGFRAME))
            x = lo;
        else if (left > hi)
            x = hi;
        ScrollToPosition(POINT{x, GetScrollPosition().y});
    }
    m_selection = index;
    Invalidate(FALSE);
}

void CColorTableView::OnDraw(CDC* dc) {
    CPalette* frame = GetMainFramePalette();
    // The frame's palette has to be selected and realized before any drawing for palette-relative
    // colours to map through it.
    CPalette* oldTarget = frame ? dc->SelectPalette(frame, FALSE) : nullptr;
    if (frame) dc->RealizePalette();
    {
        // The inner scope destroys the memory DC while the frame's palette is still selected in
        // the target; the old palette goes back only afterwards.
        CMemDC mem(dc, m_totalLog.cx, m_totalLog.cy + 2);
        CDC& m = mem.m_dc;
        m.FillSolidRect(0, 0, m_totalLog.cx, m_totalLog.cy + 2, m_background);
        const int keep = m_selection;
        // Cleared so that DrawSelection finds no earlier frame to remove from the fresh
        // background.
        m_selection = -1;
        for (int i = 0; i < kColorTableSize; ++i) {
            DrawColorTableCell(&m, CellRect(i), i);
            if (i == keep) DrawSelection(&m, keep);
        }
        m_selection = keep;
    }
    if (frame) dc->SelectPalette(oldTarget, TRUE);
}

void CColorTableView::OnLButtonDown(UINT flags, CPoint pt) {
    const CPoint scroll = GetScrollPosition();
    const POINT logical{pt.x + scroll.x, pt.y + scroll.y};
    const int hit = HitTest(logical);
    if (hit >= 0)
        MoveGridSelection(this, m_selection, hit, scroll, [this](int i) { return CellRect(i); });
    // Sent even when the click misses every cell, so the parent must expect an unchanged
    // selection.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), CTVN_CLICKED),
                            reinterpret_cast<LPARAM>(m_hWnd));
    CScrollView::OnLButtonDown(flags, pt);
}
