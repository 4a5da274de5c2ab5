/*
 * Offers line widths and line types for choosing. Widths are held in tenths of a point and mapped
 * to the rows of a small table, with one extra row for no line and one for a width typed by the
 * user. The modal panel captures the mouse, stores the width on press and ends on release, while
 * the extra row for other widths opens a second dialog with a spin control. The preview static and
 * the panel share the row drawing, and the combo box paints each line type as a sample stroke.
 */
#include "framework/pickers/LineWidthPicker.h"

#include "framework/pickers/PickerGrid.h"
#include "framework/views/MemDC.h"
#include "objects/drawing/LinePattern.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/controls/DrawControls.h"
#include "platform/ui/dialogs/DataExchange.h"

#include <cstdio>

namespace {
// WM_ACTIVATE states.
constexpr UINT kActive = 1;
constexpr UINT kClickActive = 2;
// Tenths of a point: the labels divide by 10, and the pixel conversion uses 720 units to the inch.
constexpr int kWidths[8] = {3, 5, 8, 10, 15, 20, 30, 40};
constexpr const char* kOther = "その他...";
constexpr UINT kNoneString = 12040;

std::string RowLabel(int row) {
    char buf[16];
    // The field is four characters wide, so a width of 3 becomes " 0.3" with a leading space and
    // the labels have equal length.
    std::snprintf(buf, sizeof buf, "%4.1f", kWidths[row] / 10.0);
    return buf;
}

// The window's font at another height, selected for the scope.
class ScopedHeightFont {
public:
    ScopedHeightFont(CDC* dc, HWND wnd, int height) : m_dc(dc) {
        LOGFONT lf;
        GetWindowLogFont(wnd, &lf);
        lf.lfHeight = height;
        // m_old stays null if the font cannot be created, and the destructor then leaves the DC
        // alone.
        if (m_font.CreateFontIndirect(&lf)) m_old = dc->SelectObject(&m_font);
    }
    // The body runs before the members are destroyed, so the font is deselected before it is
    // deleted. The DC must outlive this object, so it is declared first.
    ~ScopedHeightFont() {
        if (m_old) m_dc->SelectObject(m_old);
    }

private:
    CDC* m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
};

void DrawCentred(CDC* dc, const RECT& r, const std::string& text) {
    RECT copy = r;
    dc->DrawText(text, &copy, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
} // namespace

// The no-line row gives 0. Rows without a width of their own, such as the one for other widths,
// give -1.
int LineWidthOfRow(int row) {
    if (row >= 0 && row < 8) return kWidths[row];
    return row == kNoLineRow ? 0 : -1;
}

// Compares exact values only: 15 finds its row, 0 the no-line row, and 12 falls to the row for
// other widths.
int LineWidthRow(int width) {
    for (int row = 0; row < 8; ++row)
        if (kWidths[row] == width) return row;
    return width == 0 ? kNoLineRow : kOtherWidthRow;
}

int LineWidthToPixels(int width) {
    CScreenDC screen;
    // At 96 dots per inch a width of 30 gives 4 pixels, and 3 gives 0.4, which becomes 0.
    return MulDiv(width, screen.GetDeviceCaps(LOGPIXELSY), 720);
}

void DrawLineWidthRow(CDC* dc, const RECT& cell, int row, int margin, int labelShift) {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    RECT label = cell;
    label.left += labelShift;
    dc->DrawText(RowLabel(row), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const int left = cell.left + 3 * tm.tmAveCharWidth + margin;
    const int right = cell.right - margin;
    const int cy = (cell.top + cell.bottom) / 2;
    // The one-pixel line is drawn for every width, so a width that comes to 0 pixels is still
    // visible.
    dc->FillSolidRect(left, cy, std::max(0, right - left), 1, RGB(0, 0, 0));
    const int px = LineWidthToPixels(kWidths[row]);
    if (px <= 0) return;
    CBrush black(RGB(0, 0, 0));
    CPen frame(PS_INSIDEFRAME, 1, RGB(0, 0, 0));
    CBrush* oldBrush = dc->SelectObject(&black);
    CPen* oldPen = dc->SelectObject(&frame);
    // Centres the bar on the line: 4 pixels run from cy - 2 up to, but not including, cy + 2.
    const int top = cy - px / 2;
    dc->Rectangle(left, top, right, top + px);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// ---- the preview static ---------------------------------------------------------------
void CLineStatic::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    dc.SetBkColor(RGB(255, 255, 255));
    // Created after the DC and destroyed before it, as the font has to be deselected while the DC
    // still exists.
    ScopedHeightFont font(&dc, m_hWnd, client.bottom - 2);
    if (m_row == kNoLineRow)
        DrawCentred(&dc, client, LoadResourceString(kNoneString));
    else if (m_row == kOtherWidthRow)
        DrawCentred(&dc, client, kOther);
    else if (m_row >= 0 && m_row < 8)
        DrawLineWidthRow(&dc, client, m_row, 6, 0);
}

// ---- the panel ---------------------------------------------------------------------------
CPenWidthDlg::CPenWidthDlg(CWnd* parent) : CDialog(IDD_PEN_WIDTH, parent) {
    const auto units = static_cast<DWORD>(GetDialogBaseUnits());
    // A cell is 24 by 10 dialog units, or 48 by 20 pixels for base units of 8 by 16.
    m_cellWidth = LOWORD(units) * 6;
    m_cellHeight = HIWORD(units) * 10 / 8;
    MapMessage(WM_ACTIVATE, [this](WPARAM w, LPARAM) { return RecapturePanelOnActivate(this, w); });
}

// Used by both drop-down panels. Deactivation is ignored; on activation the panel takes the
// capture back if another window, or none, has it. Without the capture, a click outside would not
// reach the panel and could not close it.
LRESULT RecapturePanelOnActivate(CWnd* panel, WPARAM wParam) {
    const UINT state = LOWORD_W(wParam);
    if ((state == kActive || state == kClickActive) && ::GetCapture() != panel->m_hWnd)
        panel->SetCapture();
    return 0;
}

// Keeps the exact width beside its row, so a width missing from the table survives and can be
// offered as the starting value in the thickness dialog.
void CPenWidthDlg::SetLineWidth(int width) {
    m_width = width;
    m_row = LineWidthRow(width);
}

// Does not release the capture itself, unlike the pattern panel's Finish; callers that may still
// hold it release it first.
void CPenWidthDlg::Finish(int code) {
    m_result = code;
    EndDialog(code);
}

BOOL CPenWidthDlg::OnInitDialog() {
    SetCapture();
    CDialog::OnInitDialog();
    // Five columns by two lines. Cells of 48 by 20 pixels and a 3-pixel frame make a window of 253
    // by 53.
    const int w = 5 * m_cellWidth + 4 * GetSystemMetrics(SM_CXDLGFRAME) + 1;
    const int h = 2 * m_cellHeight + 4 * GetSystemMetrics(SM_CYDLGFRAME) + 1;
    PlaceDropDownPanel(this, m_x, m_y, w, h);
    return TRUE;
}

RECT CPenWidthDlg::CellRect(int row) const {
    const int x = GetSystemMetrics(SM_CXDLGFRAME) + (row % 5) * m_cellWidth;
    const int y = GetSystemMetrics(SM_CYDLGFRAME) + (row / 5) * m_cellHeight;
    return {x, y, x + m_cellWidth, y + m_cellHeight};
}

int CPenWidthDlg::HitTest(POINT pt) const {
    RECT client;
    GetClientRect(&client);
    if (!PtInRect(&client, pt)) return -1;
    for (int row = 0; row < kLineWidthRows; ++row) {
        const RECT r = CellRect(row);
        if (PtInRect(&r, pt)) return row;
    }
    return -1;
}

// Restores the old cell by painting over its frame in the button face colour and raising its edge
// again, then gives the new cell a black frame and a sunken edge. A row outside the grid skips its
// half, so -1 can mean none on either side.
void CPenWidthDlg::DrawSelection(CDC* dc, int row) {
    if (m_row >= 0 && m_row < kLineWidthRows) {
        RECT old = CellRect(m_row);
        dc->FrameRect(&old, CBrush::FromHandle(GetSysColorBrush(COLOR_BTNFACE)));
        DrawEdge(dc->m_hDC, &old, EDGE_RAISED, BF_RECT);
    }
    if (row >= 0 && row < kLineWidthRows) {
        RECT r = CellRect(row);
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&black);
        // With the null brush only the outline is drawn, so the cell's label and sample stay
        // intact.
        CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
        dc->Rectangle(&r);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
        DrawEdge(dc->m_hDC, &r, EDGE_SUNKEN, BF_RECT);
    }
    m_row = row;
}

void CPenWidthDlg::DrawCells(CDC* target) {
    RECT client;
    GetClientRect(&client);
    CMemDC mem(target, client.right + 1, client.bottom + 1);
    CDC& dc = mem.m_dc;
    dc.FillSolidRect(0, 0, client.right + 1, client.bottom + 1, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    ScopedHeightFont font(&dc, m_hWnd, m_cellHeight - 10);
    TEXTMETRIC tm{};
    // Read after the font is selected, because the label shift depends on that font's average
    // character width.
    dc.GetTextMetrics(&tm);
    for (int row = 0; row < kLineWidthRows; ++row) {
        RECT r = CellRect(row);
        DrawEdge(dc.m_hDC, &r, EDGE_RAISED, BF_RECT);
        if (row == kNoLineRow) {
            const std::string none = LoadResourceString(kNoneString);
            if (m_noneAllowed) {
                DrawCentred(&dc, r, none);
            } else {
                const CSize ext = dc.GetTextExtent(none);
                DrawState(dc.m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(none.c_str()), 0,
                          (r.left + r.right - ext.cx) / 2, (r.top + r.bottom - ext.cy) / 2, 0, 0,
                          DST_TEXT | DSS_DISABLED);
            }
        } else if (row == kOtherWidthRow) {
            DrawCentred(&dc, r, kOther);
        } else {
            DrawLineWidthRow(&dc, r, row, 4, tm.tmAveCharWidth / 2);
        }
    }
    const int selected = m_row;
    // The cells have just been drawn raised, so there is no old selection to restore;
    // DrawSelection puts the row back.
    m_row = -1;
    DrawSelection(&dc, selected);
}

void CPenWidthDlg::OnPaint() {
    CPaintDC dc(this);
    DrawCells(&dc);
}

void CPenWidthDlg::OnLButtonDown(UINT, CPoint pt) {
    const int row = HitTest(pt);
    if (row < 0) {
        if (::GetCapture() == m_hWnd) ReleaseCapture();
        Finish(IDCANCEL);
        return;
    }
    if (row == kNoLineRow && !m_noneAllowed) return;
    if (row == kOtherWidthRow) {
        COMLineThickDlg other(nullptr);
        other.SetWidth(m_width);
        // The panel ends with IDOK whatever this dialog returns; cancelling it just leaves m_width
        // at its earlier value.
        if (other.DoModal() == IDOK) m_width = other.m_width;
        if (::GetCapture() == m_hWnd) ReleaseCapture();
        Finish(IDOK);
        return;
    }
    // The width is stored on the press, so both the release and a lost capture can simply accept
    // it.
    m_width = LineWidthOfRow(row);
    {
        CClientDC dc(this);
        DrawSelection(&dc, row);
    }
    Invalidate(FALSE);
    // The panel keeps the pointer: the release ends it wherever it happens.
    m_pressed = true;
}

void CPenWidthDlg::OnLButtonUp(UINT, CPoint) {
    if (!m_pressed) return;
    // Cleared before the capture is released, because ReleaseCapture triggers OnCaptureChanged,
    // which would otherwise finish the panel as well.
    m_pressed = false;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    Finish(IDOK);
}

void CPenWidthDlg::OnCaptureChanged(CWnd* wnd) {
    if (m_pressed) {
        m_pressed = false;
        Finish(IDOK);
        return;
    }
    CDialog::OnCaptureChanged(wnd);
}

// A right click within the window, borders included, does nothing; one outside cancels. The point
// is converted to screen coordinates because GetWindowRect uses them.
void CPenWidthDlg::OnRButtonDown(UINT, CPoint pt) {
    POINT screen = pt;
    ClientToScreen(&screen);
    RECT window;
    GetWindowRect(&window);
    if (PtInRect(&window, screen)) return;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    Finish(IDCANCEL);
}

// ---- the thickness dialog ---------------------------------------------------------------
COMLineThickDlg::COMLineThickDlg(CWnd* parent) : CVRNDialog(IDD_LINE_THICKNESS, parent) {}

void COMLineThickDlg::DoDataExchange(CDataExchange* dx) {
    CVRNDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LINE_THICKNESS, m_edit);
    DDX_Control(dx, IDC_LINE_THICKNESS_SPIN, m_spin);
}

BOOL COMLineThickDlg::OnInitDialog() {
    CVRNDialog::OnInitDialog();
    UpdateData(FALSE);
    // The range is set before the position because the control limits a position to its range. The
    // values 1 to 100 mean 0.1 to 10.0 points, so a width of 0 opens as 1.
    m_spin.SetRange(1, 100);
    m_spin.SetPos(m_width);
    return TRUE;
}

void COMLineThickDlg::OnOK() {
    // The position is in the low word, since the high word can carry an error flag. It is read
    // before the base class closes the dialog.
    m_width = static_cast<int16_t>(LOWORD(static_cast<DWORD>(m_spin.GetPos())));
    CVRNDialog::OnOK();
}

// ---- the line-type combo box ------------------------------------------------------------
void CComboLinePattern::DrawItem(DRAWITEMSTRUCT* dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    RECT r = dis->rcItem;
    r.left += 2;
    r.right -= 2;
    // Saves the DC so that RestoreDC at the end removes the clipping and any other change.
    dc->SaveDC();
    dc->IntersectClipRect(&r);
    // An owner-drawn combo box uses an item id of -1 when there is no item; the cast makes it
    // negative and no line is drawn.
    if (static_cast<int>(dis->itemID) >= 0) {
        const int type = static_cast<int>(dis->itemID);
        const int y = (r.top + r.bottom) / 2;
        // Types 6 and 7 start 8 or 12 pixels further left, outside the clip rectangle, so their
        // visible part begins partway into the pattern.
        const int from = r.left - (type == 6 ? 8 : type == 7 ? 12 : 0);
        CPen pen;
        CreateLinePen(&pen, 3, static_cast<unsigned>(type), RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&pen);
        SLinePattern pattern;
        BuildLinePattern(&pattern, 0, 2, static_cast<unsigned>(type), FALSE);
        dc->BeginPath();
        {
            // The inner scope ends the writer before EndPath, so whatever it still adds on
            // destruction belongs to the path.
            CLinePatternWriter writer(dc, pattern);
            writer.MoveTo(from, y);
            writer.LineTo(r.right, y);
        }
        dc->EndPath();
        dc->StrokePath();
        dc->SelectObject(oldPen);
    }
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        // The frame is drawn for unselected items too: the window colour wipes out the black frame
        // left by an earlier selection.
        CBrush frame(dis->itemState & ODS_SELECTED ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOW));
        dc->FrameRect(&r, &frame);
    }
    dc->RestoreDC(-1);
}

void CComboLinePattern::MeasureItem(MEASUREITEMSTRUCT* mis) {
    RECT client{};
    // Measuring can happen before the window is attached; the zeroed rectangle then gives a width
    // of 0.
    if (m_hWnd) GetClientRect(&client);
    mis->itemHeight = 16;
    mis->itemWidth = static_cast<UINT>(client.right);
}
