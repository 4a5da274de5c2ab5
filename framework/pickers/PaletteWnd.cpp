/*
 * Pops up a grid of 256 colour cells and sends the chosen colour to the opener. Popup creates the
 * window, marks the initial colour's cell and shows it; from then on mouse and key handlers move
 * m_selection through DrawSelection, and Choose sends the result. Mouse picks take two steps: the
 * press selects and sets m_pressed, the release chooses. The ways out go through Close, which
 * destroys the window, so a handler must not touch members after calling Close or Choose.
 */
#include "framework/pickers/PaletteWnd.h"

#include "framework/pickers/ColorTable.h"
#include "framework/pickers/PickerGrid.h"
#include "framework/views/MemDC.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/controls/DrawControls.h"

namespace {
constexpr DWORD kPopupWindow = WS_POPUP | WS_BORDER | WS_SYSMENU;

} // namespace

// Cells measure 10 by 6 dialog units, so they follow the system font. With base units of 8 by 16
// pixels, a cell is 8 * 10 / 4 = 20 wide and 16 * 6 / 8 = 12 high.
CPaletteWnd::CPaletteWnd() {
    const LONG units = GetDialogBaseUnits();
    m_cellWidth = LOWORD(static_cast<DWORD>(units)) * 10 / 4;
    m_cellHeight = HIWORD(static_cast<DWORD>(units)) * 6 / 8;
    ColorChangedMessage();
}

CPaletteWnd* CPaletteWnd::Popup(int x, int y, COLORREF initial, CWnd* opener, int tag) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &::DefWindowProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
        wc.lpszClassName = "LumoraPaletteWnd";
        RegisterClass(&wc);
        registered = true;
    }
    auto* wnd = new CPaletteWnd;
    wnd->m_opener = opener;
    wnd->m_tag = tag;
    // The 10 by 10 size is only a placeholder, because PreCreateWindow replaces it with the size
    // of the whole grid.
    if (!wnd->CreateEx(0, "LumoraPaletteWnd", "PaletteWnd", kPopupWindow | WS_DLGFRAME,
                       RECT{x, y, x + 10, y + 10}, opener, 0)) {
        delete wnd;
        return nullptr;
    }
    // Set before the window is shown, so that the first paint already frames the initial colour.
    wnd->m_selection = FindColorTableEntry(initial);
    wnd->GrabPointerWhileShown();
    wnd->ShowWindow(SW_SHOW);
    wnd->UpdateWindow();
    return wnd;
}

BOOL CPaletteWnd::PreCreateWindow(CREATESTRUCT& cs) {
    m_background = GetSysColor(COLOR_BTNFACE);
    cs.style &= ~static_cast<LONG>(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
    cs.cx = 16 * m_cellWidth + 4 * GetSystemMetrics(SM_CXDLGFRAME) + 1;
    cs.cy = 16 * m_cellHeight + 4 * GetSystemMetrics(SM_CYDLGFRAME) + 1;
    if (!CMiniFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Added after the base call, so nothing the base does to the extended style can drop it.
    cs.dwExStyle |= WS_EX_DLGMODALFRAME;
    return TRUE;
}

int CPaletteWnd::OnCreate(CREATESTRUCT* cs) {
    if (CMiniFrameWnd::OnCreate(cs) == -1) return -1;
    CreateColorTablePalette(&m_palette);
    SetCapture();
    return 0;
}

void CPaletteWnd::OnDestroy() {
    m_palette.DeleteObject();
    CMiniFrameWnd::OnDestroy();
}

// Cells run row by row, 16 to a row. Index 37 is column 5, row 2, so with 20 by 12 cells it starts
// 100 pixels right of and 24 below the frame offset.
RECT CPaletteWnd::CellRect(int index) const {
    const int x = GetSystemMetrics(SM_CXDLGFRAME) + (index % 16) * m_cellWidth;
    const int y = GetSystemMetrics(SM_CYDLGFRAME) + (index / 16) * m_cellHeight;
    return {x, y, x + m_cellWidth, y + m_cellHeight};
}

int CPaletteWnd::HitTest(POINT pt) const {
    RECT client;
    GetClientRect(&client);
    if (!PtInRect(&client, pt)) return -1;
    for (int i = 0; i < kColorTableSize; ++i) {
        RECT r = CellRect(i);
        OffsetRect(&r, 2, 2);
        if (PtInRect(&r, pt)) return i;
    }
    return -1;
}

// Needs m_selection to still hold the old cell, since that is the frame it erases; it stores the
// new index itself. Callers must therefore not assign m_selection first. A negative value on
// either side means there is no frame to erase or draw.
void CPaletteWnd::DrawSelection(CDC* dc, int index) {
    const RECT previous = CellRect(std::max(m_selection, 0));
    const RECT next = CellRect(std::max(index, 0));
    DrawSelectionFrame(dc, m_background, m_selection >= 0 ? &previous : nullptr,
                       index >= 0 ? &next : nullptr);
    m_selection = index;
}

void CPaletteWnd::DrawCells(CDC* dc) {
    CPalette* frame = GetMainFramePalette();
    CPalette* oldTarget = frame ? dc->SelectPalette(frame, FALSE) : nullptr;
    if (frame) dc->RealizePalette();
    RECT client;
    GetClientRect(&client);
    {
        CMemDC mem(dc, client.right + 1, client.bottom + 1);
        CDC& m = mem.m_dc;
        m.FillSolidRect(0, 0, client.right + 1, client.bottom + 1, m_background);
        for (int i = 0; i < kColorTableSize; ++i) {
            DrawColorTableCell(&m, CellRect(i), i);
            if (i == m_selection) {
                // Clearing the selection for the moment makes DrawSelection skip the erase step
                // and only draw the frame; the call then puts the saved index back.
                const int keep = m_selection;
                m_selection = -1;
                DrawSelection(&m, keep);
            }
        }
    }
    // Runs after the block above has destroyed the memory DC, so the frame palette stays selected
    // for as long as that DC exists.
    if (frame) dc->SelectPalette(oldTarget, TRUE);
}

void CPaletteWnd::OnPaint() {
    CPaintDC dc(this);
    DrawCells(&dc);
}

// The values needed are copied to locals before the send, and the window handle is tested
// afterwards instead of a member, because this object may no longer exist by then.
void CPaletteWnd::Choose(int index) {
    CWnd* to = m_opener ? m_opener : GetParent();
    const LPARAM color = static_cast<LPARAM>(PaletteRelativeColor(index));
    const int tag = m_tag;
    HWND target = to ? to->m_hWnd : nullptr;
    HWND self = m_hWnd;
    if (target) ::SendMessage(target, ColorChangedMessage(), static_cast<WPARAM>(tag), color);
    // The receiver may have closed the popup (and so deleted this object).
    if (::IsWindow(self)) Close();
}

void CPaletteWnd::OnLButtonDown(UINT, CPoint pt) {
    const int hit = HitTest(pt);
    if (hit < 0) {
        Close();
        return;
    }
    CClientDC dc(this);
    DrawSelection(&dc, hit);
    Invalidate(FALSE);
    // The choice is made on the release, wherever it happens: the popup holds
    // the pointer until then.
    m_pressed = true;
}

void CPaletteWnd::OnLButtonUp(UINT, CPoint) {
    if (!m_pressed) return;
    m_pressed = false;
    Choose(m_selection);
}

void CPaletteWnd::OnRButtonDown(UINT, CPoint) {
    Close();
}

void CPaletteWnd::OnKillFocus(CWnd* next) {
    CMiniFrameWnd::OnKillFocus(next);
    // Losing the focus dismisses the popup, except between press and release, when closing would
    // lose the pending choice.
    if (!m_pressed) Close();
}

UINT CPaletteWnd::OnGetDlgCode() {
    // Claims all keys, so that a dialog's keyboard handling leaves the arrows, Enter and Escape to
    // OnKeyDown.
    return DLGC_WANTALLKEYS;
}

void CPaletteWnd::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_RETURN || ch == VK_SPACE) {
        Choose(m_selection);
        return;
    }
    if (ch == VK_ESCAPE) {
        Close();
        return;
    }
    const int step = GridKeyStep(ch, 16);
    if (!step) {
        CMiniFrameWnd::OnKeyDown(ch, repeat, flags);
        return;
    }
    const int next = GridKeyTarget(m_selection, step, kColorTableSize, 16);
    // A step off the grid leaves the selection alone: Down from 250 would give 266, past the last
    // index 255.
    if (next < 0) return;
    CClientDC dc(this);
    DrawSelection(&dc, next);
    Invalidate(FALSE);
}

void CPaletteWnd::Close() {
    if (m_hWnd && ::GetCapture() == m_hWnd) ReleaseCapture();
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}
