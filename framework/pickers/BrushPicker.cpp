/*
 * Draws the 36 fill patterns as a grid of cells and lets the user choose one, either in a
 * scrolling view or in a modal drop-down panel, and paints two small previews. The view and the
 * panel each compute their own cell rectangles, and the shared grid painter and both hit tests
 * read only those, so drawing and clicking follow the same layout. The view reports a click to its
 * parent at once and stays open. The panel holds the mouse capture, selects on press and ends on
 * release, leaving the choice in its selection for the opener to read. Cell 0 stands for no fill
 * and carries a text label.
 */
#include "framework/pickers/BrushPicker.h"

#include "framework/pickers/LineWidthPicker.h"
#include "framework/pickers/PickerGrid.h"
#include "framework/views/MemDC.h"
#include "objects/drawing/Gradation.h"
#include "objects/drawing/PatternBitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontTypes.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/controls/DrawControls.h"

IMPLEMENT_DYNCREATE(CBrushTableView, CScrollView)

namespace {
constexpr UINT kNoneString = 12040;

// Centres the label in r using the window's own font with a changed character width. DrawText
// centres by itself, but DrawState is given a top-left position, so the disabled branch measures
// the text and works the position out.
void DrawNoneLabel(CDC* dc, HWND wnd, const RECT& r, int fontWidth, bool disabled) {
    LOGFONT lf;
    GetWindowLogFont(wnd, &lf);
    lf.lfWidth = fontWidth;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc->SelectObject(&font);
    const std::string none = LoadResourceString(kNoneString);
    const int mode = dc->SetBkMode(TRANSPARENT);
    if (!disabled) {
        RECT copy = r;
        dc->DrawText(none, &copy, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        // Measured while the new font is selected, otherwise the extent would belong to the old
        // font and the text would sit off centre.
        const CSize ext = dc->GetTextExtent(none);
        DrawState(dc->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(none.c_str()), 0,
                  (r.left + r.right - ext.cx) / 2, (r.top + r.bottom - ext.cy) / 2, 0, 0,
                  DST_TEXT | DSS_DISABLED);
    }
    dc->SetBkMode(mode);
    // The font must leave the DC before the local CFont is destroyed at the end of the scope.
    dc->SelectObject(old);
}

// Every cell with its sunken edge, the none label and the selection frame,
// for the grid view and the panel alike.
template <class Grid>
void DrawPatternGrid(CDC* dc, const Grid& grid, HWND wnd, bool noneGreyed, int inset) {
    for (int i = 0; i < kFillPatternCount; ++i) {
        const RECT c = grid.CellRect(i);
        // With a cell 32 pixels wide and an inset of 2, the swatch runs from left + 2 to left + 31
        // and its sunken edge from left + 1 to left + 32, so the edge still ends within the cell.
        const RECT swatch{c.left + inset, c.top + inset, c.left + inset + grid.m_cellWidth - 3,
                          c.top + inset + grid.m_cellHeight - 3};
        DrawPatternCell(dc, swatch, i);
        RECT edge{swatch.left - 1, swatch.top - 1, swatch.right + 1, swatch.bottom + 1};
        DrawEdge(dc->m_hDC, &edge, EDGE_SUNKEN, BF_RECT);
        if (i == 0)
            DrawNoneLabel(dc, wnd, noneGreyed ? swatch : edge, grid.m_cellWidth / 5, noneGreyed);
    }
}

} // namespace

// An id for which no pattern brush can be made falls back to solid white. All DC state changed
// here is put back, so cells can be drawn one after another on the same DC.
void DrawPatternCell(CDC* dc, const RECT& rect, int id) {
    CBrush brush;
    if (!CreatePatternBrushFromId(&brush, id)) brush.CreateSolidBrush(RGB(255, 255, 255));
    // A monochrome pattern brush takes its two colours from the DC's text and background colours.
    // The high byte 0x02 marks both as palette-relative.
    const COLORREF oldText = dc->SetTextColor(0x02000000);
    const COLORREF oldBack = dc->SetBkColor(0x02FFFFFF);
    // The origin applies to the next brush selected, so this has to come before SelectObject. A
    // left edge of 37 gives 5, which starts a pattern repeating every 8 pixels at the cell's
    // corner.
    const CPoint oldOrg = dc->SetBrushOrg(rect.left % 8, rect.top % 8);
    CBrush* old = dc->SelectObject(&brush);
    dc->Rectangle(&rect);
    dc->SelectObject(old);
    dc->SetBrushOrg(oldOrg);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
}

// ---- the grid view -----------------------------------------------------------------
CBrushTableView::CBrushTableView() {
    // A base unit is 4 dialog units wide and 8 high, so a cell measures 16 by 10 dialog units.
    // Base units of 8 by 16 pixels give a cell of 32 by 20 pixels.
    const auto units = static_cast<DWORD>(GetDialogBaseUnits());
    m_cellWidth = LOWORD(units) * 4;
    m_cellHeight = HIWORD(units) * 10 / 8;
}

// Cells run row by row in logical coordinates, not shifted by the scroll position. With six
// columns, cell 8 is column 2 of row 1.
RECT CBrushTableView::CellRect(int cell) const {
    const int x = GetSystemMetrics(SM_CXDLGFRAME) + (cell % m_columns) * m_cellWidth;
    const int y = GetSystemMetrics(SM_CYDLGFRAME) + (cell / m_columns) * m_cellHeight;
    return {x, y, x + m_cellWidth, y + m_cellHeight};
}

void CBrushTableView::SetSizesFromCell(int cell) {
    const RECT r = CellRect(cell);
    SetScrollSizes(MM_TEXT, SIZE{r.right + 2, r.bottom + 2});
}

void CBrushTableView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    SetSizesFromCell(m_columns * m_rows - 1);
    RECT client;
    GetClientRect(&client);
    if (client.bottom < CellRect(m_columns * m_rows - 1).bottom) {
        // Too short for six rows: seven columns of five rows.
        m_columns = 7;
        m_rows = 5;
        SetSizesFromCell(6 + 4 * 7);
    }
    m_background = GetSysColor(COLOR_BTNFACE);
}

// Takes a logical point, so callers add the scroll position first. PtInRect leaves out the right
// and bottom edges, so a point on the border of two cells belongs to just one. The margin around
// the grid gives -1.
int CBrushTableView::HitTest(POINT pt) const {
    for (int i = 0; i < kFillPatternCount; ++i) {
        const RECT r = CellRect(i);
        if (PtInRect(&r, pt)) return i;
    }
    return -1;
}

void CBrushTableView::SetCurSel(int cell) {
    if (cell < 0 || cell >= kFillPatternCount) return;
    m_selection = cell;
    int lo = 0, hi = 0;
    ::GetScrollRange(m_hWnd, SB_HORZ, &lo, &hi);
    // std::clamp needs a lower bound no greater than the upper one, which std::max ensures. The
    // vertical position stays as it was.
    ScrollToPosition(POINT{std::clamp(static_cast<int>(CellRect(cell).left), lo, std::max(lo, hi)),
                           GetScrollPosition().y});
}

void CBrushTableView::OnDraw(CDC* dc) {
    CMemDC mem(dc, m_totalLog.cx, m_totalLog.cy + 2);
    CDC& m = mem.m_dc;
    m.FillSolidRect(0, 0, m_totalLog.cx, m_totalLog.cy + 2, m_background);
    DrawPatternGrid(&m, *this, m_hWnd, false, 2);
    if (m_selection >= 0) {
        // The background has just been filled, so there is no earlier frame to remove and null is
        // passed for it.
        const RECT r = CellRect(m_selection);
        DrawSelectionFrame(&m, m_background, nullptr, &r);
    }
}

void CBrushTableView::OnLButtonDown(UINT flags, CPoint pt) {
    const CPoint scroll = GetScrollPosition();
    const int hit = HitTest(POINT{pt.x + scroll.x, pt.y + scroll.y});
    if (hit >= 0) {
        MoveGridSelection(this, m_selection, hit, scroll, [this](int i) { return CellRect(i); });
        // SendMessage returns only after the parent has handled the click. Clicking the cell that
        // is already selected notifies the parent too; clicking the margin does not.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND,
                                MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), BTVN_CLICKED),
                                reinterpret_cast<LPARAM>(m_hWnd));
    }
    CScrollView::OnLButtonDown(flags, pt);
}

// ---- the panel ---------------------------------------------------------------------
CFillPtnDlg::CFillPtnDlg(CWnd* parent) : CDialog(IDD_FILL_PATTERN, parent) {
    const auto units = static_cast<DWORD>(GetDialogBaseUnits());
    m_cellWidth = LOWORD(units) * 4;
    m_cellHeight = HIWORD(units) * 10 / 8;
    // The panel depends on the capture to see clicks outside itself, so it takes it again whenever
    // it is activated.
    MapMessage(WM_ACTIVATE, [this](WPARAM w, LPARAM) { return RecapturePanelOnActivate(this, w); });
}

// An id outside 0 to 35 clears the selection, and GetPattern then reports 0: SetPattern(40) stores
// -1 and reads back as no fill.
void CFillPtnDlg::SetPattern(int id) {
    m_selection = id >= 0 && id < kFillPatternCount ? id : -1;
}

void CFillPtnDlg::Finish(int code) {
    // Releasing the capture sends WM_CAPTURECHANGED before the call returns. OnLButtonUp therefore
    // clears m_pressed first, or OnCaptureChanged would finish the dialog a second time.
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    m_result = code;
    EndDialog(code);
}

void CFillPtnDlg::OnOK() {
    Finish(IDOK);
}
void CFillPtnDlg::OnCancel() {
    Finish(IDCANCEL);
}

UINT CFillPtnDlg::OnGetDlgCode() {
    // Asks the dialog manager to leave Enter, Escape and the arrow keys to OnKeyDown instead of
    // handling them itself.
    return CDialog::OnGetDlgCode() | DLGC_WANTALLKEYS;
}

BOOL CFillPtnDlg::OnInitDialog() {
    SetCapture();
    CDialog::OnInitDialog();
    // Twelve columns by three rows hold the 36 cells. Cells of 32 by 20 pixels and a 3-pixel frame
    // make a window of 397 by 73.
    const int w = 12 * m_cellWidth + 4 * GetSystemMetrics(SM_CXDLGFRAME) + 1;
    const int h = 3 * m_cellHeight + 4 * GetSystemMetrics(SM_CYDLGFRAME) + 1;
    PlaceDropDownPanel(this, m_x, m_y, w, h);
    m_background = GetSysColor(COLOR_BTNFACE);
    return TRUE;
}

RECT CFillPtnDlg::CellRect(int cell) const {
    // One pixel further right and down than the view, for the selection frame.
    const int x = GetSystemMetrics(SM_CXDLGFRAME) + 1 + (cell % 12) * m_cellWidth;
    const int y = GetSystemMetrics(SM_CYDLGFRAME) + 1 + (cell / 12) * m_cellHeight;
    return {x, y, x + m_cellWidth, y + m_cellHeight};
}

int CFillPtnDlg::HitTest(POINT pt) const {
    RECT client;
    GetClientRect(&client);
    // While the mouse is captured, points outside the window arrive as well; they count as a miss.
    if (!PtInRect(&client, pt)) return -1;
    for (int i = 0; i < kFillPatternCount; ++i) {
        RECT r = CellRect(i);
        OffsetRect(&r, 2, 2);
        if (PtInRect(&r, pt)) return i;
    }
    return -1;
}

// Moves the frame from the current cell to the given one and records it. The clamping to 0 only
// keeps CellRect's argument valid; for a negative index the null pointer is what counts.
void CFillPtnDlg::DrawSelection(CDC* dc, int cell) {
    const RECT prev = CellRect(std::max(m_selection, 0));
    const RECT next = CellRect(std::max(cell, 0));
    DrawSelectionFrame(dc, m_background, m_selection >= 0 ? &prev : nullptr,
                       cell >= 0 ? &next : nullptr);
    m_selection = cell;
}

void CFillPtnDlg::OnPaint() {
    CPaintDC target(this);
    RECT client;
    GetClientRect(&client);
    CMemDC mem(&target, client.right + 1, client.bottom + 1);
    CDC& dc = mem.m_dc;
    dc.FillSolidRect(0, 0, client.right + 1, client.bottom + 1, m_background);
    DrawPatternGrid(&dc, *this, m_hWnd, !m_noneAllowed, 1);
    // The fresh background holds no frame, so the selection is cleared for DrawSelection to remove
    // nothing, and DrawSelection then stores the kept value again.
    const int keep = m_selection;
    m_selection = -1;
    DrawSelection(&dc, keep);
}

void CFillPtnDlg::OnLButtonDown(UINT, CPoint pt) {
    const int hit = HitTest(pt);
    if (hit < 0) {
        Finish(IDCANCEL);
        return;
    }
    // A press on the greyed none cell is swallowed: the panel stays open and the selection is
    // unchanged.
    if (hit == 0 && !m_noneAllowed) return;
    {
        CClientDC dc(this);
        DrawSelection(&dc, hit);
    }
    Invalidate(FALSE);
    m_pressed = true;
}

void CFillPtnDlg::OnLButtonUp(UINT, CPoint) {
    // A release without an accepted press is ignored, for example after a click on the greyed none
    // cell.
    if (!m_pressed) return;
    m_pressed = false;
    Finish(IDOK);
}

void CFillPtnDlg::OnCaptureChanged(CWnd* wnd) {
    // Losing the capture while the button is down counts as accepting, since the press has already
    // stored the selection.
    if (m_pressed) {
        m_pressed = false;
        Finish(IDOK);
        return;
    }
    CDialog::OnCaptureChanged(wnd);
}

void CFillPtnDlg::OnRButtonDown(UINT, CPoint) {
    Finish(IDCANCEL);
}

void CFillPtnDlg::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_RETURN || ch == VK_SPACE) {
        Finish(IDOK);
        return;
    }
    if (ch == VK_ESCAPE) {
        Finish(IDCANCEL);
        return;
    }
    const int step = GridKeyStep(ch, 12);
    // A step of zero means the key does not move the selection, so it goes to the base class. A
    // negative target below means there is no cell to move to.
    if (!step) {
        CDialog::OnKeyDown(ch, repeat, flags);
        return;
    }
    const int next = GridKeyTarget(m_selection, step, kFillPatternCount, 12);
    if (next < 0) return;
    CClientDC dc(this);
    DrawSelection(&dc, next);
    Invalidate(FALSE);
}

// ---- the previews ------------------------------------------------------------------
void CStaticBrushKind::SetKind(int id) {
    m_kind = id;
    Invalidate(TRUE);
}

void CStaticBrushKind::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    RECT edge = r;
    DrawEdge(dc.m_hDC, &edge, EDGE_ETCHED, BF_RECT);
    // Only an enabled control with a kind of 0 or more shows a sample; otherwise the inside is
    // filled with the button face colour.
    if (IsWindowEnabled() && m_kind >= 0) {
        InflateRect(&r, -3, -3);
        if (m_kind == 0) {
            LOGFONT lf;
            GetWindowLogFont(m_hWnd, &lf);
            lf.lfHeight = r.bottom - r.top;
            CFont font;
            font.CreateFontIndirect(&lf);
            CFont* old = dc.SelectObject(&font);
            dc.SetTextColor(RGB(0, 0, 0));
            dc.SetBkMode(TRANSPARENT);
            dc.DrawText(LoadResourceString(kNoneString), &r, DT_CENTER);
            dc.SelectObject(old);
        } else {
            DrawPatternCell(&dc, r, m_kind);
        }
        return;
    }
    InflateRect(&r, -1, -1);
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
}

void CStaticGrad::SetColors(COLORREF first, COLORREF second) {
    m_first = first;
    m_second = second;
    // RDW_UPDATENOW repaints before returning. SetStyle does not repaint, so calling it first lets
    // one repaint show both changes.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CStaticGrad::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    if (m_kind == 0) {
        // The mask drops the high byte, which may carry the palette-relative mark, and leaves
        // plain red, green and blue.
        dc.FillSolidRect(&r, m_first & 0xFFFFFF);
        return;
    }
    CDMDObjGradation gradation;
    gradation.Draw(&dc, r, m_first, m_second, m_kind, m_param);
}
