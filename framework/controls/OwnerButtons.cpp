/*
 * Paints three kinds of push button from the DRAWITEMSTRUCT that Windows passes for each redraw,
 * starting from the shared frame of DrawPushFrame. The colour bar and the arrow are drawn straight
 * from the item state. The guide bar button also depends on its latched state, its optional
 * bitmaps and a hover flag; changes to the latch and the flag invalidate the button so that
 * DrawItem runs again.
 */
#include "framework/controls/OwnerButtons.h"

#include "framework/views/MemDC.h"
#include "images/DibDevice.h"
#include "platform/gdi/DC.h"
#include "platform/ui/controls/DrawControls.h"

// DrawFrameControl takes a writable rectangle, so it gets a copy.
void DrawPushFrame(HDC dc, const RECT& rect, bool pushed) {
    RECT r = rect;
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? UINT{DFCS_PUSHED} : 0u));
}

namespace {
bool Disabled(const DRAWITEMSTRUCT* dis) {
    return dis->itemState & (ODS_GRAYED | ODS_DISABLED);
}
// Counts as pressed only when this redraw was caused by a change of the selected state; a full
// redraw does not qualify.
bool PressedNow(const DRAWITEMSTRUCT* dis) {
    return (dis->itemAction & ODA_SELECT) && (dis->itemState & ODS_SELECTED);
}
} // namespace

// ---- colour bar ------------------------------------------------------------------
void CButtonColorBar::SetColor(const COLORREF* color) {
    // The grey is only a filler for a null colour: the button is then disabled, and DrawItem stops
    // before the bar.
    m_color = color ? *color : RGB(192, 192, 192);
    EnableWindow(color != nullptr);
    Invalidate(TRUE);
}

void CButtonColorBar::DrawItem(DRAWITEMSTRUCT* dis) {
    const bool disabled = Disabled(dis);
    DrawPushFrame(dis->hDC, dis->rcItem, PressedNow(dis) && !disabled);
    if (disabled) return;
    RECT bar = dis->rcItem;
    // A 40 by 20 button leaves a bar of 30 by 12 inside the frame.
    InflateRect(&bar, -5, -4);
    // Palette-relative values are drawn as their RGB on a true-colour device.
    CDC::FromHandle(dis->hDC)->FillSolidRect(&bar, m_color & 0xFFFFFF);
}

// ---- drop-down arrow ---------------------------------------------------------------
void CButtonDropList::DrawItem(DRAWITEMSTRUCT* dis) {
    const bool disabled = Disabled(dis);
    DrawPushFrame(dis->hDC, dis->rcItem, PressedNow(dis) && !disabled);
    RECT r = dis->rcItem;
    InflateRect(&r, -1, -1);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const COLORREF c = GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
    CDC* dc = CDC::FromHandle(dis->hDC);
    CPen pen(PS_SOLID, 1, c);
    CBrush brush(c);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // For a button from (0,0) to (16,20) the centre is (8,10), giving the corners (6,9), (10,9)
    // and (8,11).
    const POINT tri[3] = {{cx - 2, cy - 1}, {cx + 2, cy - 1}, {cx, cy + 1}};
    dc->Polygon(tri, 3);
    // The old pen and brush go back before the local ones are destroyed, since GDI objects must
    // not be deleted while selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// ---- guide bar button ----------------------------------------------------------------
CButtonGuideBar::CButtonGuideBar() = default;

void CButtonGuideBar::SetState(int state) {
    if (state == m_latched) return;
    m_latched = state;
    Invalidate(TRUE);
}

void CButtonGuideBar::DrawItem(DRAWITEMSTRUCT* dis) {
    // Unlike PressedNow, this also accepts full redraws, so the look survives an Invalidate; a
    // latched button looks pushed whatever the mouse does.
    const bool pushed =
        ((dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && (dis->itemState & ODS_SELECTED)) ||
        m_latched != 0;
    const bool disabled = dis->itemState & ODS_DISABLED;
    HBITMAP bitmap = static_cast<HBITMAP>(GetBitmap());
    if (disabled && m_disabled) bitmap = m_disabled;
    // Tested last, so the pushed picture wins over the disabled one.
    if (pushed && m_pushed) bitmap = m_pushed;
    const RECT item = dis->rcItem;
    const int w = item.right - item.left, h = item.bottom - item.top;
    CDC* target = CDC::FromHandle(dis->hDC);
    CMemDC mem(target, w, h);
    CDC& dc = mem.m_dc;
    // The background is filled here because OnEraseBkgnd leaves erasing out.
    dc.FillSolidRect(0, 0, w, h, GetSysColor(COLOR_BTNFACE));
    // With a pushed bitmap set, the pictures alone show the state and no frame is drawn.
    if (!m_pushed) DrawPushFrame(dc.m_hDC, RECT{0, 0, w, h}, pushed);
    if (CBitmap* bmp = bitmap ? CBitmap::FromHandle(bitmap) : nullptr) {
        BITMAP bm{};
        if (bmp->GetBitmap(&bm)) {
            m_bitmapWidth = bm.bmWidth;
            m_bitmapHeight = bm.bmHeight;
            // A bitmap larger than the button gets a negative origin, for example (20 - 24) / 2 =
            // -2, and the clip below cuts off what sticks out.
            const int x = (w - bm.bmWidth) / 2, y = (h - bm.bmHeight) / 2;
            dc.IntersectClipRect(0, 0, w, h);
            DrawTransparentBitmap(&dc, RECT{x, y, x + bm.bmWidth, y + bm.bmHeight}, bmp,
                                  RGB(255, 0, 255), nullptr);
            dc.SelectClipRgn(nullptr);
        }
    }
    if (m_pushed && m_hover) {
        RECT etched{3, 3, w - 3, h - 3};
        DrawEdge(dc.m_hDC, &etched, EDGE_ETCHED, BF_RECT);
    }
}

// Only the first move starts the timer and repaints; OnTimer notices when the cursor has left.
void CButtonGuideBar::OnMouseMove(UINT flags, CPoint pt) {
    if (!m_hover) {
        SetTimer(kHoverTimer, 100, nullptr);
        m_hover = 1;
        Invalidate(TRUE);
    }
    CButton::OnMouseMove(flags, pt);
}

void CButtonGuideBar::OnTimer(UINT_PTR id) {
    if (id != kHoverTimer) {
        CButton::OnTimer(id);
        return;
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    // The timer keeps running for as long as the cursor is over this button.
    if (::WindowFromPoint(cursor) == m_hWnd) return;
    m_hover = 0;
    KillTimer(kHoverTimer);
    Invalidate(TRUE);
}
