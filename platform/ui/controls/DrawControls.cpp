/*
 * Paints edges, button faces, marks and disabled text or pictures as solid fills, single pixels
 * and text on the CDC found for an HDC. DrawEdge is the base: it lays an outer and then an inner
 * one-pixel ring into a working copy of the rectangle, shrinking it after each. DrawFrameControl
 * builds push buttons and boxes on DrawEdge and adds the mark itself. DrawState works apart from
 * them and puts back the text colour and background mode it changes. Requests they don't handle
 * return FALSE before anything is painted.
 */
#include "platform/ui/controls/DrawControls.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WinApi.h"

#include <algorithm>
#include <cstring>

namespace {

// One ring: top and left in one colour, bottom and right in the other.
void Ring(CDC* dc, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
    // The bottom and right strips are painted last, so the bottom-left and top-right corner pixels
    // take bottomRight's colour. An empty or inverted rectangle paints nothing.
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    if (flags & BF_TOP) dc->FillSolidRect(r.left, r.top, w, 1, topLeft);
    if (flags & BF_LEFT) dc->FillSolidRect(r.left, r.top, 1, h, topLeft);
    if (flags & BF_BOTTOM) dc->FillSolidRect(r.left, r.bottom - 1, w, 1, bottomRight);
    if (flags & BF_RIGHT) dc->FillSolidRect(r.right - 1, r.top, 1, h, bottomRight);
}

// Moves in just the sides that Ring painted for the same flags, so the next ring lies directly
// inside; a side left out keeps its place. With BF_RECT a 10x10 rectangle becomes 8x8.
void Shrink(RECT& r, UINT flags) {
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

} // namespace

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || !rect) return FALSE;
    // The rings work on a copy, so the caller's rectangle changes only when BF_ADJUST is given.
    RECT r = *rect;
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF frame = GetSysColor(COLOR_WINDOWTEXT);
    const UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    const UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    if (outer) {
        // BF_MONO wins over BF_FLAT when both are set: the frame colour is used instead of the
        // shadow.
        if (flags & (BF_MONO | BF_FLAT))
            Ring(dc, r, flags, (flags & BF_MONO) ? frame : shadow,
                 (flags & BF_MONO) ? frame : shadow);
        else if (outer & BDR_RAISEDOUTER)
            Ring(dc, r, flags, (flags & BF_SOFT) ? hilight : light, dark);
        else
            Ring(dc, r, flags, shadow, hilight);
        Shrink(r, flags);
    }
    if (inner) {
        if (flags & (BF_MONO | BF_FLAT))
            Ring(dc, r, flags, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
        else if (inner & BDR_RAISEDINNER)
            Ring(dc, r, flags, (flags & BF_SOFT) ? light : hilight, shadow);
        else
            Ring(dc, r, flags, dark, light);
        Shrink(r, flags);
    }
    // Shrinking can turn a small rectangle inside out: 3 pixels wide less two full rings is -1, so
    // the size is tested before the fill.
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        dc->FillSolidRect(&r, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state) {
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || !rect || type != DFC_BUTTON) return FALSE;
    RECT r = *rect;
    if (state & DFCS_BUTTONPUSH) {
        // A checked push button looks the same as one held down.
        const bool pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
        if (state & (DFCS_FLAT | DFCS_MONO))
            DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_MONO);
        else if (pushed)
            DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_SOFT);
        else
            DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
        return TRUE;
    }
    // Check boxes and radio buttons: a sunken square (or a ring of the same
    // edge for radios) with the window colour inside, and the mark.
    const int size = std::min(r.right - r.left, r.bottom - r.top);
    // The box is a square of the shorter side at the top left: a 20x13 rectangle gives a 13x13
    // box.
    RECT box{r.left, r.top, r.left + size, r.top + size};
    // BF_ADJUST leaves box as the interior, 13x13 becoming 9x9, and both the fill and the mark are
    // measured from that.
    DrawEdge(hdc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    dc->FillSolidRect(
        &box, GetSysColor((state & (DFCS_INACTIVE | DFCS_PUSHED)) ? COLOR_BTNFACE : COLOR_WINDOW));
    if (state & DFCS_CHECKED) {
        const COLORREF mark =
            GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        const int w = box.right - box.left, h = box.bottom - box.top;
        // The low four bits tell a radio button from a check box. Its mark is the middle third: in
        // a 9x9 interior, 3x3 pixels at offset 3.
        if ((state & 0x000F) == DFCS_BUTTONRADIO)
            dc->FillSolidRect(box.left + w / 3, box.top + h / 3, std::max(1, w / 3),
                              std::max(1, h / 3), mark);
        else
            for (int i = 0; i < w - 4 && i < h - 2; ++i) {
                // The tick is a row of 3-pixel-high columns that goes down for a third of its
                // width and then up. For a 9x9 interior, i runs from 0 to 4 and the tops lie at 3,
                // 4, 3, 2, 1.
                const int y = i < (w - 4) / 3 ? box.top + h / 2 + i - 1
                                              : box.top + h / 2 + (w - 4) / 3 * 2 - i - 1;
                dc->FillSolidRect(box.left + 2 + i, y, 1, 3, mark);
            }
    }
    return TRUE;
}

BOOL DrawState(HDC hdc, HBRUSH, void*, LPARAM lData, WPARAM wData, int x, int y, int cx, int cy,
               UINT flags) {
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc) return FALSE;
    const bool disabled = flags & DSS_DISABLED;
    const UINT kind = flags & 0x000F;
    if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
        const char* text = reinterpret_cast<const char*>(lData);
        if (!text) return FALSE;
        // A zero wData means the text ends at its null; otherwise exactly wData bytes are taken.
        const std::string s(text, wData ? static_cast<size_t>(wData) : std::strlen(text));
        const CSize extent = dc->GetTextExtent(s);
        RECT r{x, y, x + (cx ? cx : extent.cx), y + (cy ? cy : extent.cy)};
        const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | (kind == DST_TEXT ? DT_NOPREFIX : 0);
        const int mode = dc->SetBkMode(TRANSPARENT);
        const COLORREF old = dc->GetTextColor();
        if (disabled) {
            // The highlight copy is drawn first, one pixel down and right, so the shadow copy
            // drawn after it stays on top.
            RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
            dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
            dc->DrawText(s, &shifted, format);
            dc->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
        }
        dc->DrawText(s, &r, format);
        dc->SetTextColor(old);
        dc->SetBkMode(mode);
        return TRUE;
    }
    if (kind == DST_BITMAP) {
        CBitmap* bmp = CBitmap::FromHandle(reinterpret_cast<HBITMAP>(lData));
        BITMAP bm{};
        if (!bmp || !bmp->GetBitmap(&bm)) return FALSE;
        const int w = cx ? cx : bm.bmWidth, h = cy ? cy : bm.bmHeight;
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(bmp);
        if (!disabled) {
            dc->BitBlt(x, y, w, h, &mem, 0, 0, SRCCOPY);
        } else {
            // The dark pixels embossed: highlight one pixel down and right,
            // shadow on top; the light ones stay unpainted.
            const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
            for (int pass = 0; pass < 2; ++pass)
                for (int py = 0; py < h; ++py)
                    for (int px = 0; px < w; ++px) {
                        const COLORREF c = mem.GetPixel(px, py);
                        // The weights add up to 100, so luma stays within 0 to 255. Pure blue
                        // gives 28 and is painted as dark; pure green gives 150 and is left out.
                        const int luma =
                            (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
                        if (luma < 128)
                            dc->SetPixelV(x + px + (pass ? 0 : 1), y + py + (pass ? 0 : 1),
                                          pass ? sh : hi);
                    }
        }
        // The bitmap is taken out of the memory DC before that DC goes out of scope.
        mem.SelectObject(old);
        return TRUE;
    }
    return FALSE;
}
